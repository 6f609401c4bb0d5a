#include "support/AtspiDriver.h"

#include "support/TaskWait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <atspi/atspi.h>
#include <deque>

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
        {"Left", 0xff51},   {"Right", 0xff53},
    };
    for (const auto& [keyName, symbol] : named)
        if (name == QLatin1String(keyName)) return symbol;
    if (name.size() == 1 && name.at(0).unicode() < 0x100) return long(name.at(0).toLower().unicode());
    return std::nullopt;
}

QRect screenArea();

std::optional<unsigned> modifierMask(const QString& name) {
    if (name == QLatin1String("Shift")) return 1u << 0;
    if (name == QLatin1String("Control")) return 1u << 2;
    if (name == QLatin1String("Alt") || name == QLatin1String("Mod1")) return 1u << 3;
    return std::nullopt;
}

}  // namespace

// ---- Element

Element::Element(const Element& other) : node_(other.node_) {
    if (node_) g_object_ref(node_);
}

Element& Element::operator=(const Element& other) {
    if (this == &other) return *this;
    if (other.node_) g_object_ref(other.node_);
    if (node_) g_object_unref(node_);
    node_ = other.node_;
    return *this;
}

Element& Element::operator=(Element&& other) noexcept {
    if (this == &other) return *this;
    if (node_) g_object_unref(node_);
    node_ = other.node_;
    other.node_ = nullptr;
    return *this;
}

Element::~Element() {
    if (node_) g_object_unref(node_);
}

int Element::role() const {
    if (!node_) return ATSPI_ROLE_INVALID;
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(node_, &error);
    if (error) {
        g_error_free(error);
        return ATSPI_ROLE_INVALID;
    }
    return role;
}

QString Element::roleName() const {
    if (!node_) return {};
    return taken(atspi_accessible_get_role_name(node_, nullptr));
}

QString Element::name() const {
    if (!node_) return {};
    return taken(atspi_accessible_get_name(node_, nullptr));
}

QString Element::description() const {
    if (!node_) return {};
    return taken(atspi_accessible_get_description(node_, nullptr));
}

QString Element::text() const {
    if (!node_) return {};
    if (AtspiText* text = atspi_accessible_get_text_iface(node_)) {
        const int count = atspi_text_get_character_count(text, nullptr);
        QString contents = count > 0 ? taken(atspi_text_get_text(text, 0, count, nullptr)) : QString();
        g_object_unref(text);
        if (count >= 0) return contents;
    }
    return name();
}

bool Element::hasState(int state) const {
    if (!node_) return false;
    AtspiStateSet* states = atspi_accessible_get_state_set(node_);
    if (!states) return false;
    const bool has = atspi_state_set_contains(states, AtspiStateType(state));
    g_object_unref(states);
    return has;
}

bool Element::isShowing() const {
    if (!node_) return false;
    AtspiStateSet* states = atspi_accessible_get_state_set(node_);
    if (!states) return false;
    const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING) &&
                         atspi_state_set_contains(states, ATSPI_STATE_VISIBLE);
    g_object_unref(states);
    return showing;
}

bool Element::isEnabled() const {
    return hasState(ATSPI_STATE_ENABLED) || hasState(ATSPI_STATE_SENSITIVE);
}

int Element::childCount() const {
    if (!node_) return -1;
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(node_, &error);
    if (error) {
        g_error_free(error);
        return -1;
    }
    return count;
}

Element Element::child(int index) const {
    if (!node_) return {};
    GError* error = nullptr;
    AtspiAccessible* child = atspi_accessible_get_child_at_index(node_, index, &error);
    if (error) g_error_free(error);
    return Element(child);
}

Element Element::parent() const {
    if (!node_) return {};
    return Element(atspi_accessible_get_parent(node_, nullptr));
}

std::optional<QRect> Element::screenExtents() const {
    if (!node_) return std::nullopt;
    AtspiComponent* component = atspi_accessible_get_component_iface(node_);
    if (!component) return std::nullopt;
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!box) return std::nullopt;
    const QRect rect(box->x, box->y, box->width, box->height);
    g_free(box);
    return rect;
}

qint64 Element::processId() const {
    if (!node_) return 0;
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(node_, &error);
    if (error) {
        g_error_free(error);
        return 0;
    }
    return qint64(pid);
}

QStringList Element::actionNames() const {
    QStringList names;
    if (!node_) return names;
    AtspiAction* action = atspi_accessible_get_action_iface(node_);
    if (!action) return names;
    const int count = atspi_action_get_n_actions(action, nullptr);
    for (int i = 0; i < count; ++i) names << taken(atspi_action_get_action_name(action, i, nullptr));
    g_object_unref(action);
    return names;
}

QString Element::describe() const {
    if (!node_) return QStringLiteral("(none)");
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
    match.alsoRoles = {ATSPI_ROLE_TOGGLE_BUTTON, ATSPI_ROLE_LINK};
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

bool Match::roleMatches(int actual) const {
    if (!role) return true;
    if (actual == *role) return true;
    for (int other : alsoRoles)
        if (actual == other) return true;
    return false;
}

bool Match::matches(const Element& element) const {
    if (!element) return false;
    if (role && !roleMatches(element.role())) return false;
    if (!name.isEmpty()) {
        const QString actual = element.name();
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (nameContains ? !actual.contains(name, cs) : actual.compare(name, cs) != 0) return false;
    }
    if (where && !where(element)) return false;
    if (showingOnly && !element.isShowing()) return false;
    return true;
}

QString Match::describe() const {
    if (!what.isEmpty()) return what;
    QString text = role ? taken(atspi_role_get_name(AtspiRole(*role))) : QStringLiteral("element");
    if (!name.isEmpty()) text += (nameContains ? QStringLiteral(" containing \"") : QStringLiteral(" \"")) + name + QLatin1Char('"');
    if (where) text += QStringLiteral(" (with a condition)");
    return text;
}

// ---- Driver

Driver::Driver(int callTimeoutMs) {
    // The flag Qt reads at start-up; applications started earlier keep their choice.
    QDBusMessage enable = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    QDBusConnection::sessionBus().call(enable);
    atspi_init();
    atspi_set_timeout(callTimeoutMs, callTimeoutMs * 3);
}

Driver::~Driver() { atspi_exit(); }

void Driver::setApplication(const QString& name, qint64 processId) {
    application_ = name;
    processId_ = processId;
}

std::vector<Element> Driver::applications() const {
    std::vector<Element> found;
    Element desktop(atspi_get_desktop(0));
    const int count = desktop.childCount();
    for (int i = 0; i < count; ++i) {
        Element app = desktop.child(i);
        if (!app || app.name().compare(application_, Qt::CaseInsensitive) != 0) continue;
        if (processId_ && app.processId() != processId_) continue;
        // Read afresh each time: the client-side cache goes stale while the views change.
        atspi_accessible_set_cache_mask(app.raw(), AtspiCache(ATSPI_CACHE_INTERFACES));
        found.push_back(std::move(app));
    }
    return found;
}

void Driver::walk(const std::function<bool(const Element&, int depth)>& visit, bool pruneHidden) const {
    std::deque<std::pair<Element, int>> queue;
    for (Element& app : applications()) queue.emplace_back(std::move(app), 0);
    int seen = 0;
    while (!queue.empty() && seen < maxElements) {
        auto [node, depth] = std::move(queue.front());
        queue.pop_front();
        ++seen;
        if (!visit(node, depth)) return;
        // Below the application, a subtree off screen holds nothing a person can reach.
        if (pruneHidden && depth > 0 && !node.isShowing()) continue;
        const int count = std::min(node.childCount(), maxChildren);
        for (int i = 0; i < count; ++i)
            if (Element child = node.child(i)) queue.emplace_back(std::move(child), depth + 1);
    }
}

Element Driver::find(const Match& match) const {
    Element found;
    walk(
        [&](const Element& node, int) {
            if (!match.matches(node)) return true;
            found = node;
            return false;
        },
        match.showingOnly);
    return found;
}

std::vector<Element> Driver::findAll(const Match& match, int limit) const {
    std::vector<Element> found;
    walk(
        [&](const Element& node, int) {
            if (match.matches(node)) found.push_back(node);
            return int(found.size()) < limit;
        },
        match.showingOnly);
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
    for (const Match& match : matches) prune = prune && match.showingOnly;
    waitUntil(
        [&] {
            walk(
                [&](const Element& node, int) {
                    for (std::size_t i = 0; i < matches.size(); ++i)
                        if (matches[i].matches(node)) {
                            result = {int(i), node};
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
        if (timer.elapsed() >= timeoutMs) return false;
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
    AtspiAction* action = atspi_accessible_get_action_iface(element.raw());
    if (!action) return false;
    static const char* const preferred[] = {"press", "click", "activate", "toggle", "jump"};
    const int count = atspi_action_get_n_actions(action, nullptr);
    int chosen = -1;
    for (const char* wanted : preferred) {
        for (int i = 0; i < count && chosen < 0; ++i)
            if (taken(atspi_action_get_action_name(action, i, nullptr)).compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
                chosen = i;
        if (chosen >= 0) break;
    }
    const bool done = chosen >= 0 && atspi_action_do_action(action, chosen, nullptr);
    g_object_unref(action);
    return done;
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

bool Driver::key(const QString& keyName) const {
    const auto symbol = keySymbol(keyName);
    if (!symbol) return false;
    return atspi_generate_keyboard_event(*symbol, nullptr, ATSPI_KEY_SYM, nullptr);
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
    for (const Element& app : applications()) {
        const int count = app.childCount();
        for (int i = 0; i < count; ++i) {
            Element window = app.child(i);
            if (!window) continue;
            const int role = window.role();
            const bool topLevel = role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG ||
                                  role == ATSPI_ROLE_POPUP_MENU || role == ATSPI_ROLE_MENU;
            if (topLevel && window.isShowing()) found.push_back(std::move(window));
        }
    }
    return found;
}

QString Driver::dump() const {
    QString lines;
    int seen = 0;
    std::function<void(const Element&, int)> visit = [&](const Element& node, int depth) {
        if (++seen > maxElements) return;
        QString line = QString(depth * 2, QLatin1Char(' ')) + node.describe();
        if (!node.isShowing()) line += QStringLiteral(" [hidden]");
        const QString text = node.role() == ATSPI_ROLE_ENTRY || node.role() == ATSPI_ROLE_TEXT ? node.text() : QString();
        if (!text.isEmpty()) line += QStringLiteral(" text=\"") + text + QLatin1Char('"');
        lines += line + QLatin1Char('\n');
        const int count = std::min(node.childCount(), maxChildren);
        for (int i = 0; i < count; ++i)
            if (Element child = node.child(i)) visit(child, depth + 1);
    };
    for (const Element& app : applications()) visit(app, 0);
    return lines;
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
