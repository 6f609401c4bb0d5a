#include "support/AtspiDriver.h"

#include "support/TaskWait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <atspi/atspi.h>
#include <functional>

namespace velto::test::atspi {

namespace {

QString taken(gchar* text) {
    const QString value = QString::fromUtf8(text ? text : "");
    g_free(text);
    return value;
}

// X key symbols of the keys a walk presses by name; a single Latin-1 character is its own symbol.
std::optional<long> keySymbol(const QString& name) {
    static const std::pair<const char*, long> named[] = {
        {"Return", 0xff0d}, {"Escape", 0xff1b}, {"Tab", 0xff09}, {"BackSpace", 0xff08}, {"Delete", 0xffff},
        {"space", 0x20},    {"Home", 0xff50},   {"End", 0xff57}, {"Up", 0xff52},        {"Down", 0xff54},
        {"Left", 0xff51},   {"Right", 0xff53},  {"F10", 0xffc7}, {"Alt_L", 0xffe9},
    };
    for (const auto& [keyName, symbol] : named)
        if (name == QLatin1String(keyName)) return symbol;
    if (name.size() == 1 && name.at(0).unicode() < 0x100) return long(name.at(0).toLower().unicode());
    return std::nullopt;
}

QRect screenArea();

std::optional<unsigned> modifierBit(const QString& name) {
    if (name == QLatin1String("Shift")) return 1u << 0;
    if (name == QLatin1String("Control")) return 1u << 2;
    if (name == QLatin1String("Alt") || name == QLatin1String("Mod1")) return 1u << 3;
    if (name == QLatin1String("Super") || name == QLatin1String("Mod4")) return 1u << 6;
    return std::nullopt;
}

// One modifier key's name, or several joined by "+" ("Control+Shift+Super").
std::optional<unsigned> modifierMask(const QString& names) {
    unsigned mask = 0;
    for (const QString& name : names.split(QLatin1Char('+'))) {
        const auto bit = modifierBit(name);
        if (!bit) return std::nullopt;
        mask |= *bit;
    }
    return mask;
}

}  // namespace

// ---- The bus

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
int g_timeoutMs = 2000;

// The accessibility bus, whose address the session bus gives.
QDBusConnection& a11yBus() {
    static QDBusConnection bus = [] {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 10000);
        const QString address = reply.arguments().value(0).toString();
        return QDBusConnection::connectToBus(address, QStringLiteral("velto-test-a11y"));
    }();
    return bus;
}

QDBusMessage call(const Element& element, const QString& interface, const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(element.service(), element.path(), interface, method);
    message.setArguments(arguments);
    return message;
}

QDBusMessage property(const Element& element, const QString& interface, const QString& name) {
    return call(element, kProperties, QStringLiteral("Get"), {interface, name});
}

QDBusMessage ask(const QDBusMessage& message) { return a11yBus().call(message, QDBus::Block, g_timeoutMs); }

bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

QVariant first(const QDBusMessage& reply) {
    if (!ok(reply) || reply.arguments().isEmpty()) return {};
    QVariant value = reply.arguments().first();
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

std::vector<Element> elementsIn(const QVariant& value) {
    std::vector<Element> found;
    if (!value.canConvert<QDBusArgument>()) return found;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        found.emplace_back(service, path.path());
    }
    argument.endArray();
    return found;
}

quint64 statesIn(const QVariant& value) {
    QList<uint> words;
    if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> words;
    else words = value.value<QList<uint>>();
    return (words.size() > 0 ? quint64(words[0]) : 0) | (words.size() > 1 ? quint64(words[1]) << 32 : 0);
}

bool holdsState(quint64 states, int state) { return state >= 0 && state < 64 && (states >> state) & 1; }
bool showingIn(quint64 states) { return holdsState(states, ATSPI_STATE_SHOWING) && holdsState(states, ATSPI_STATE_VISIBLE); }

}  // namespace

// ---- Element

int Element::role() const {
    const QVariant value = first(ask(call(*this, kAccessible, QStringLiteral("GetRole"))));
    return value.isValid() ? int(value.toUInt()) : int(ATSPI_ROLE_INVALID);
}

QString Element::roleName() const { return taken(atspi_role_get_name(AtspiRole(role()))); }

QString Element::name() const { return first(ask(property(*this, kAccessible, QStringLiteral("Name")))).toString(); }

QString Element::description() const {
    return first(ask(property(*this, kAccessible, QStringLiteral("Description")))).toString();
}

QString Element::text() const {
    const QDBusMessage reply =
        ask(call(*this, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {QVariant(0), QVariant(-1)}));
    if (ok(reply)) return first(reply).toString();
    return name();
}

bool Element::hasState(int state) const {
    const QDBusMessage reply = ask(call(*this, kAccessible, QStringLiteral("GetState")));
    return ok(reply) && holdsState(statesIn(first(reply)), state);
}

bool Element::isShowing() const {
    const QDBusMessage reply = ask(call(*this, kAccessible, QStringLiteral("GetState")));
    return ok(reply) && showingIn(statesIn(first(reply)));
}

bool Element::isEnabled() const { return hasState(ATSPI_STATE_ENABLED) || hasState(ATSPI_STATE_SENSITIVE); }

std::vector<Element> Element::children() const {
    return elementsIn(first(ask(call(*this, kAccessible, QStringLiteral("GetChildren")))));
}

std::optional<QRect> Element::screenExtents() const {
    const QDBusMessage reply = ask(call(*this, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                                        {QVariant::fromValue(uint(ATSPI_COORD_TYPE_SCREEN))}));
    const QVariant value = first(reply);
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

QStringList Element::actionNames() const {
    QStringList names;
    const QVariant value = first(ask(call(*this, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"))));
    if (!value.canConvert<QDBusArgument>()) return names;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name, description, keys;
        argument.beginStructure();
        argument >> name >> description >> keys;
        argument.endStructure();
        names << name;
    }
    argument.endArray();
    return names;
}

bool Element::doAction(int index) const {
    return first(ask(call(*this, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {QVariant(index)}))).toBool();
}

QString Element::describe() const {
    if (!*this) return QStringLiteral("(none)");
    QString line = roleName() + QStringLiteral(" \"") + name() + QLatin1Char('"');
    if (const auto box = screenExtents())
        line += QStringLiteral(" at %1,%2 %3x%4").arg(box->x()).arg(box->y()).arg(box->width()).arg(box->height());
    return line;
}

// ---- Match

Match Match::named(const QString& name) {
    Match match;
    match.name = name;
    return match;
}

Match Match::button(const QString& name) {
    Match match = named(name);
    match.role = ATSPI_ROLE_PUSH_BUTTON;
    // A choice of a group (a section, a category) is pressed as a button is.
    match.alsoRoles = {ATSPI_ROLE_TOGGLE_BUTTON, ATSPI_ROLE_LINK, ATSPI_ROLE_RADIO_BUTTON};
    return match;
}

Match Match::field(const QString& name) {
    Match match = named(name);
    match.role = ATSPI_ROLE_ENTRY;
    match.alsoRoles = {ATSPI_ROLE_TEXT, ATSPI_ROLE_PASSWORD_TEXT};
    return match;
}

Match Match::containing(const QString& part) {
    Match match = named(part);
    match.nameContains = true;
    match.caseSensitive = false;
    return match;
}

Match Match::withRole(int role) {
    Match match;
    match.role = role;
    return match;
}

Match Match::within(const Match& container) const {
    Match limited = *this;
    limited.inside = std::make_shared<const Match>(container);
    return limited;
}

bool Match::roleMatches(int actual) const {
    if (!role) return true;
    if (actual == *role) return true;
    for (int other : alsoRoles)
        if (actual == other) return true;
    return false;
}

bool Match::matches(const Seen& seen) const {
    if (role && !roleMatches(seen.role)) return false;
    if (!name.isEmpty()) {
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (nameContains ? !seen.name.contains(name, cs) : seen.name.compare(name, cs) != 0) return false;
    }
    if (showingOnly && !seen.showing) return false;
    if (where && !where(seen)) return false;
    return true;
}

bool Match::matches(const Element& element) const {
    if (!element) return false;
    const QString actual = element.name();
    return matches(Seen{element, element.role(), actual, element.isShowing()});
}

QString Match::describe() const {
    if (!what.isEmpty()) return what;
    QString text = role ? taken(atspi_role_get_name(AtspiRole(*role))) : QStringLiteral("element");
    if (!name.isEmpty()) text += (nameContains ? QStringLiteral(" containing \"") : QStringLiteral(" \"")) + name + QLatin1Char('"');
    if (where) text += QStringLiteral(" (with a condition)");
    if (inside) text += QStringLiteral(" in ") + inside->describe();
    return text;
}

// ---- Lookups

namespace {

// A match judged along one walk, in the walk's order: an element matches when the match holds for
// it and, for a match limited to a container, an earlier element of the walk that holds it (its
// parent, or one of the parent's holders) matched the container.
class WalkMatch {
public:
    explicit WalkMatch(const Match& match)
        : match_(match), container_(match.inside ? std::make_unique<WalkMatch>(*match.inside) : nullptr) {}

    bool operator()(const Seen& node) {
        if (!container_) return match_.matches(node);
        const bool held = node.parent >= 0 && std::size_t(node.parent) < held_.size() && held_[std::size_t(node.parent)];
        const bool matches = held && match_.matches(node);
        // What this element holds is held too, and so is what a container holds.
        if (held_.size() <= std::size_t(node.order)) held_.resize(std::size_t(node.order) + 1, false);
        held_[std::size_t(node.order)] = held || (*container_)(node);
        return matches;
    }

private:
    const Match& match_;
    std::unique_ptr<WalkMatch> container_;
    std::vector<bool> held_;
};

bool showingOnly(const Match& match) {
    for (const Match* m = &match; m; m = m->inside.get())
        if (!m->showingOnly) return false;
    return true;
}

}  // namespace

// ---- Driver

Driver::Driver(int callTimeoutMs) {
    // The flag Qt reads at start-up; applications started earlier keep their choice.
    QDBusMessage enable = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                         kProperties, QStringLiteral("Set"));
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    QDBusConnection::sessionBus().call(enable);
    g_timeoutMs = callTimeoutMs;
    // libatspi only for the input it makes through the registry (mouse and keys); set up once
    // per process (it cannot be set up again after atspi_exit).
    static const bool initialised = [] {
        atspi_init();
        return true;
    }();
    (void)initialised;
    atspi_set_timeout(callTimeoutMs, callTimeoutMs * 3);
}

// The source of the last focus event (a state change to focused, or a focus event).
struct Driver::FocusEvents {
    AtspiEventListener* listener = nullptr;
    Element last;

    static void received(AtspiEvent* event, void* data) {
        auto* self = static_cast<FocusEvents*>(data);
        const bool focusEvent = event->type && qstrncmp(event->type, "focus:", 6) == 0;
        if (event->source && (focusEvent || event->detail1 == 1)) {
            auto* object = reinterpret_cast<AtspiObject*>(event->source);
            if (object->app && object->app->bus_name && object->path)
                self->last = Element(QString::fromUtf8(object->app->bus_name), QString::fromUtf8(object->path));
        }
        g_boxed_free(atspi_event_get_type(), event);
    }
};

Driver::~Driver() {
    if (focusEvents_) {
        atspi_event_listener_deregister(focusEvents_->listener, "object:state-changed:focused", nullptr);
        atspi_event_listener_deregister(focusEvents_->listener, "focus:", nullptr);
        g_object_unref(focusEvents_->listener);
    }
}

void Driver::followFocusEvents() {
    if (focusEvents_) return;
    focusEvents_ = std::make_unique<FocusEvents>();
    focusEvents_->listener = atspi_event_listener_new(&FocusEvents::received, focusEvents_.get(), nullptr);
    atspi_event_listener_register(focusEvents_->listener, "object:state-changed:focused", nullptr);
    atspi_event_listener_register(focusEvents_->listener, "focus:", nullptr);
}

void Driver::setApplication(const QString& name, qint64 processId) {
    application_ = name;
    processId_ = processId;
}

std::vector<Element> Driver::applications() const {
    std::vector<Element> found;
    for (Element& app : Element(kRegistry, kRoot).children()) {
        if (app.name().compare(application_, Qt::CaseInsensitive) != 0) continue;
        if (processId_) {
            const QDBusMessage pid = a11yBus().call(
                QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
                    << app.service(),
                QDBus::Block, g_timeoutMs);
            if (first(pid).toLongLong() != processId_) continue;
        }
        found.push_back(std::move(app));
    }
    return found;
}

QString Driver::standing() const {
    const QDBusMessage listed = ask(call(Element(kRegistry, kRoot), kAccessible, QStringLiteral("GetChildren")));
    if (!ok(listed)) return QStringLiteral("the accessibility registry did not answer: ") + listed.errorMessage();
    QStringList seen;
    for (const Element& app : elementsIn(first(listed))) {
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage named = ask(property(app, kAccessible, QStringLiteral("Name")));
        if (!ok(named)) {
            seen << QStringLiteral("%1 gave no name in %2 ms (%3)").arg(app.service()).arg(timer.elapsed()).arg(named.errorName());
            continue;
        }
        const QString name = first(named).toString();
        if (name.compare(application_, Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1 answers as %2 (in %3 ms)").arg(name, app.service()).arg(timer.elapsed());
        seen << QStringLiteral("%1 is \"%2\"").arg(app.service(), name);
    }
    return QStringLiteral("%1 is not among the applications on the bus%2").arg(application_, seen.isEmpty() ? QString() : QStringLiteral(": ") + seen.join(QStringLiteral("; ")));
}

void Driver::walk(const std::function<bool(const Seen&, int depth)>& visit, bool pruneHidden) const {
    std::vector<Element> level = applications();
    std::vector<int> parents(level.size(), -1);
    int seen = 0;
    for (int depth = 0; !level.empty() && seen < maxElements; ++depth) {
        // One round of questions for the whole level: the answers come together.
        struct Asked {
            QDBusPendingCall role, name, state, children;
        };
        std::vector<Asked> asked;
        asked.reserve(level.size());
        for (const Element& node : level)
            asked.push_back({a11yBus().asyncCall(call(node, kAccessible, QStringLiteral("GetRole")), g_timeoutMs),
                             a11yBus().asyncCall(property(node, kAccessible, QStringLiteral("Name")), g_timeoutMs),
                             a11yBus().asyncCall(call(node, kAccessible, QStringLiteral("GetState")), g_timeoutMs),
                             a11yBus().asyncCall(call(node, kAccessible, QStringLiteral("GetChildren")), g_timeoutMs)});
        std::vector<Element> next;
        std::vector<int> nextParents;
        for (std::size_t i = 0; i < level.size() && seen < maxElements; ++i) {
            Asked& question = asked[i];
            for (QDBusPendingCall* pending : {&question.role, &question.name, &question.state, &question.children})
                pending->waitForFinished();
            const QVariant role = first(question.role.reply());
            const QString name = first(question.name.reply()).toString();
            const quint64 states = ok(question.state.reply()) ? statesIn(first(question.state.reply())) : 0;
            const bool showing = showingIn(states);
            const int order = seen++;
            if (!visit(Seen{level[i], role.isValid() ? int(role.toUInt()) : int(ATSPI_ROLE_INVALID), name, showing, order,
                            parents[i], showing && holdsState(states, ATSPI_STATE_FOCUSED)},
                       depth))
                return;
            // Below the application, a subtree off screen holds nothing a person can reach.
            if (pruneHidden && depth > 0 && !showing) continue;
            std::vector<Element> children = elementsIn(first(question.children.reply()));
            if (int(children.size()) > maxChildren) children.resize(std::size_t(maxChildren));
            for (Element& child : children) {
                next.push_back(std::move(child));
                nextParents.push_back(order);
            }
        }
        level = std::move(next);
        parents = std::move(nextParents);
    }
}

Element Driver::find(const Match& match) const {
    Element found;
    WalkMatch matches(match);
    walk(
        [&](const Seen& node, int) {
            if (!matches(node)) return true;
            found = node.element;
            return false;
        },
        showingOnly(match));
    return found;
}

std::vector<Element> Driver::findAll(const Match& match, int limit) const {
    std::vector<Element> found;
    WalkMatch matches(match);
    walk(
        [&](const Seen& node, int) {
            if (matches(node)) found.push_back(node.element);
            return int(found.size()) < limit;
        },
        showingOnly(match));
    return found;
}

Element Driver::focus() const {
    if (focusEvents_ && focusEvents_->last) {
        // Still there and on screen; otherwise the states tell.
        const Element& last = focusEvents_->last;
        bool ours = false;
        for (const Element& app : applications()) ours = ours || app.service() == last.service();
        if (ours && last.isShowing()) return last;
    }
    // A focus scope holds the focus with the item in it that has it: the deepest of the chain,
    // the last that a breadth-first walk meets.
    Element found;
    walk(
        [&](const Seen& node, int) {
            if (node.focused) found = node.element;
            return true;
        },
        true);
    return found;
}

Element Driver::waitFor(const Match& match, int timeoutMs) const {
    Element found;
    waitUntil([&] { return bool(found = find(match)); }, timeoutMs);
    return found;
}

std::pair<int, Element> Driver::waitForAny(const std::vector<Match>& matches, int timeoutMs) const {
    std::pair<int, Element> result{-1, Element()};
    bool prune = true;
    for (const Match& match : matches) prune = prune && showingOnly(match);
    waitUntil(
        [&] {
            std::vector<WalkMatch> judged(matches.begin(), matches.end());
            walk(
                [&](const Seen& node, int) {
                    for (std::size_t i = 0; i < judged.size(); ++i)
                        if (judged[i](node)) {
                            result = {int(i), node.element};
                            return false;
                        }
                    return true;
                },
                prune);
            return result.first >= 0;
        },
        timeoutMs);
    return result;
}

bool Driver::waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) const {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        if (condition()) return true;
        if (timer.elapsed() >= timeoutMs || applicationEnded()) return false;
        spinFor(std::min<qint64>(pollMs, timeoutMs - timer.elapsed()));
    }
}

bool Driver::press(const Element& element) const {
    if (!element) return false;
    std::optional<QRect> box = element.screenExtents();
    // Resting: the same place twice in a row (a page may still slide in).
    for (int i = 0; i < 20 && box; ++i) {
        spinFor(50);
        const std::optional<QRect> again = element.screenExtents();
        if (again == box) break;
        box = again;
    }
    if (box && box->width() > 0 && box->height() > 0 && screenArea().contains(box->center()))
        return atspi_generate_mouse_event(box->center().x(), box->center().y(), "b1c", nullptr);
    return act(element);
}

bool Driver::act(const Element& element) const {
    if (!element) return false;
    static const char* const preferred[] = {"press", "click", "activate", "toggle", "jump"};
    const QStringList names = element.actionNames();
    for (const char* wanted : preferred)
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0) return element.doAction(i);
    return false;
}

bool Driver::click(const Element& element) const {
    const auto box = element.screenExtents();
    if (!box || box->width() <= 0 || box->height() <= 0) return false;
    const QPoint middle = box->center();
    return atspi_generate_mouse_event(middle.x(), middle.y(), "b1c", nullptr);
}

bool Driver::clickAt(const QPoint& point, int button) const {
    if (button < 1 || button > 3) return false;
    const QByteArray name = QByteArrayLiteral("b") + QByteArray::number(button) + 'c';
    return atspi_generate_mouse_event(point.x(), point.y(), name.constData(), nullptr);
}

bool Driver::wheel(const QPoint& point, int notches) const {
    // The wheel is buttons 4 (up) and 5 (down); the pointer goes to the point first.
    if (!atspi_generate_mouse_event(point.x(), point.y(), "abs", nullptr)) return false;
    const char* button = notches > 0 ? "b5c" : "b4c";
    for (int i = 0; i < std::abs(notches); ++i)
        if (!atspi_generate_mouse_event(point.x(), point.y(), button, nullptr)) return false;
    return true;
}

std::optional<QRect> Driver::trayItem() const {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!xwininfo.waitForFinished(10000)) return std::nullopt;
    // Lines as `0x400016 "Velto": ("velto" "Velto")  22x22+0+0  +1257+1`: below the panel's
    // line, the window whose class is the application's, at its absolute place.
    const QStringList lines = QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QRegularExpression window(QStringLiteral("^(\\s*)0x[0-9a-f]+ .*\\(\"([^\"]*)\" \"([^\"]*)\"\\)\\s+(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
    int panelIndent = -1;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = window.match(line);
        if (!match.hasMatch()) continue;
        const int indent = int(match.capturedLength(1));
        if (panelIndent >= 0 && indent <= panelIndent) panelIndent = -1;
        if (match.captured(2) == QLatin1String("panel")) {
            panelIndent = indent;
            continue;
        }
        if (panelIndent >= 0 && match.captured(2).compare(application_, Qt::CaseInsensitive) == 0)
            return QRect(match.captured(6).toInt(), match.captured(7).toInt(), match.captured(4).toInt(), match.captured(5).toInt());
    }
    return std::nullopt;
}

QStringList Driver::mappedWindows() const {
    QStringList mapped;
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!tree.waitForFinished(10000)) return mapped;
    const QRegularExpression window(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"([^\"]*)\" \"[^\"]*\"\\)"));
    for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = window.match(line);
        if (!match.hasMatch() || match.captured(2).compare(application_, Qt::CaseInsensitive) != 0) continue;
        QProcess one;
        one.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)});
        if (one.waitForFinished(5000) && one.readAllStandardOutput().contains("IsViewable")) mapped << match.captured(1);
    }
    return mapped;
}

bool Driver::key(const QString& keyName) const {
    const auto symbol = keySymbol(keyName);
    if (!symbol) return false;
    return atspi_generate_keyboard_event(*symbol, nullptr, ATSPI_KEY_SYM, nullptr);
}

bool Driver::keys(const QString& text) const {
    return atspi_generate_keyboard_event(0, text.toUtf8().constData(), ATSPI_KEY_STRING, nullptr);
}

bool Driver::chord(const QString& modifier, const QString& keyName) const {
    const auto mask = modifierMask(modifier);
    const auto symbol = keySymbol(keyName);
    if (!mask || !symbol) return false;
    atspi_generate_keyboard_event(*mask, nullptr, ATSPI_KEY_LOCKMODIFIERS, nullptr);
    const bool done = atspi_generate_keyboard_event(*symbol, nullptr, ATSPI_KEY_SYM, nullptr);
    atspi_generate_keyboard_event(*mask, nullptr, ATSPI_KEY_UNLOCKMODIFIERS, nullptr);
    return done;
}

bool Driver::type(const Element& field, const QString& text) const {
    if (!field || !click(field)) return false;
    if (!waitUntil([&] { return field.hasState(ATSPI_STATE_FOCUSED); }, 5000)) return false;
    const bool secret = field.role() == ATSPI_ROLE_PASSWORD_TEXT;
    auto holds = [&] {
        const QString now = field.text();
        return secret ? now.size() == text.size() : now == text;
    };
    if (!field.text().isEmpty()) chord(QStringLiteral("Control"), QStringLiteral("a"));
    if (!atspi_generate_keyboard_event(0, text.toUtf8().constData(), ATSPI_KEY_STRING, nullptr)) return false;
    return waitUntil(holds, 5000);
}

std::vector<Element> Driver::windows() const {
    std::vector<Element> found;
    for (const Element& app : applications())
        for (Element& window : app.children()) {
            const int role = window.role();
            const bool topLevel = role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG ||
                                  role == ATSPI_ROLE_POPUP_MENU || role == ATSPI_ROLE_MENU;
            if (topLevel && window.isShowing()) found.push_back(std::move(window));
        }
    return found;
}

QString Driver::dump() const {
    // Read level by level as the walks do, then written depth first.
    struct Line {
        QString text;
        std::vector<int> children;
    };
    std::vector<Line> lines;
    std::vector<int> roots;
    walk(
        [&](const Seen& node, int) {
            QString text = taken(atspi_role_get_name(AtspiRole(node.role))) + QStringLiteral(" \"") + node.name + QLatin1Char('"');
            if (!node.showing) text += QStringLiteral(" [hidden]");
            else if (const auto box = node.element.screenExtents())
                text += QStringLiteral(" at %1,%2 %3x%4").arg(box->x()).arg(box->y()).arg(box->width()).arg(box->height());
            if (node.role == ATSPI_ROLE_ENTRY || node.role == ATSPI_ROLE_TEXT || node.role == ATSPI_ROLE_PASSWORD_TEXT)
                text += QStringLiteral(" text=\"") + node.element.text() + QLatin1Char('"');
            lines.push_back({text, {}});
            if (node.parent >= 0) lines[std::size_t(node.parent)].children.push_back(node.order);
            else roots.push_back(node.order);
            return true;
        },
        true);
    QString out;
    std::function<void(int, int)> write = [&](int at, int depth) {
        out += QString(depth * 2, QLatin1Char(' ')) + lines[std::size_t(at)].text + QLatin1Char('\n');
        for (int child : lines[std::size_t(at)].children) write(child, depth + 1);
    };
    for (int root : roots) write(root, 0);
    return out;
}

namespace {

bool grab(const QRect& area, const QString& file) {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty() || area.width() <= 0 || area.height() <= 0) return false;
    // x11grab wants even sizes for its default pixel format.
    const int width = area.width() & ~1, height = area.height() & ~1;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-y", "-f", "x11grab", "-video_size", QStringLiteral("%1x%2").arg(width).arg(height), "-i",
                  QStringLiteral("%1+%2,%3").arg(display).arg(std::max(0, area.x())).arg(std::max(0, area.y())), "-frames:v",
                  "1", file});
    return ffmpeg.waitForFinished(20000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// The display's size, as the X server gives it (xwininfo), else the virtual display's usual size.
QRect screenArea() {
    static const QRect area = [] {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        if (xwininfo.waitForFinished(5000)) {
            const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
            const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(out);
            const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(out);
            if (width.hasMatch() && height.hasMatch()) return QRect(0, 0, width.captured(1).toInt(), height.captured(1).toInt());
        }
        return QRect(0, 0, 1280, 800);
    }();
    return area;
}

}  // namespace

bool saveDisplay(const QString& file) { return grab(screenArea(), file); }

QStringList saveScreen(const Driver& driver, const QString& folder) {
    QStringList written;
    if (!QDir().mkpath(folder)) return written;
    const QString display = folder + QStringLiteral("/display.png");
    if (grab(screenArea(), display)) written << display;
    int index = 0;
    for (const Element& window : driver.windows()) {
        ++index;
        const auto box = window.screenExtents();
        if (!box) continue;
        QString name = window.name();
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        const QString file = folder + QStringLiteral("/window-%1%2.png").arg(index).arg(name.isEmpty() ? QString() : QLatin1Char('-') + name.left(40));
        if (grab(box->intersected(screenArea()), file)) written << file;
    }
    QFile tree(folder + QStringLiteral("/accessible-tree.txt"));
    if (tree.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        tree.write(driver.dump().toUtf8());
        written << tree.fileName();
    }
    return written;
}

}  // namespace velto::test::atspi
