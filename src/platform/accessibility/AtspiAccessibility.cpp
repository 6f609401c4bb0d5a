#include "platform/accessibility/AtspiAccessibility.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>

#include <atspi/atspi.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <sstream>

namespace velto::ax {

namespace {

constexpr int kCallTimeoutMs = 500;
constexpr int kMaxChildren = 2000;

std::recursive_mutex& atspiLock() {
    static std::recursive_mutex lock;
    return lock;
}

GMainContext* privateContext() {
    static GMainContext* context = g_main_context_new();
    return context;
}

// Holds the library lock and first handles whatever D-Bus traffic the library queued.
struct Locked {
    std::lock_guard<std::recursive_mutex> guard{atspiLock()};
    Locked() {
        while (g_main_context_iteration(privateContext(), FALSE)) {
        }
    }
};

bool failed(GError*& error) {
    if (!error) return false;
    g_error_free(error);
    error = nullptr;
    return true;
}

std::optional<std::string> nonEmpty(gchar* text) {
    if (!text) return std::nullopt;
    std::string s(text);
    g_free(text);
    // Embedded-object characters stand for child elements inside a text; they are no text.
    const std::string objectChar = "\xEF\xBF\xBC";
    for (auto pos = s.find(objectChar); pos != std::string::npos; pos = s.find(objectChar)) s.erase(pos, 3);
    if (s.empty()) return std::nullopt;
    return s;
}

Role mapRole(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_APPLICATION: return Role::application;
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG: return Role::window;
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_FRAME: return Role::webArea;
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON: return Role::button;
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
    case ATSPI_ROLE_COMBO_BOX: return Role::popUpButton;
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_LABEL: return Role::staticText;
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX: return Role::list;
    case ATSPI_ROLE_LIST_ITEM: return Role::listItem;
    case ATSPI_ROLE_PAGE_TAB_LIST: return Role::tabGroup;
    case ATSPI_ROLE_TOOL_BAR: return Role::toolbar;
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_GROUPING: return Role::group;
    case ATSPI_ROLE_LANDMARK: return Role::landmark;
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_PASSWORD_TEXT: return Role::textField;
    case ATSPI_ROLE_IMAGE: return Role::image;
    default: return Role::other;
    }
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

std::string executableName(int64_t pid) {
    const auto base = QStringLiteral("/proc/%1/").arg(pid);
    auto exe = QFileInfo(base + QStringLiteral("exe")).symLinkTarget();
    if (!exe.isEmpty()) return QFileInfo(exe.remove(QStringLiteral(" (deleted)"))).fileName().toStdString();
    QFile comm(base + QStringLiteral("comm"));
    if (comm.open(QIODevice::ReadOnly)) return QString::fromUtf8(comm.readAll()).trimmed().toStdString();
    return {};
}

// A connection of our own to the accessibility bus, for reads that send many requests at once.
// QtDBus connections may be used from any thread.
std::optional<QDBusConnection> a11yBus() {
    static std::mutex mutex;
    static std::optional<QDBusConnection> connection;
    static bool tried = false;
    std::lock_guard guard(mutex);
    if (tried) return connection;
    tried = true;
    auto session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return std::nullopt;
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                               QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    QDBusReply<QString> address = session.call(call, QDBus::Block, kCallTimeoutMs * 4);
    if (!address.isValid() || address.value().isEmpty()) return std::nullopt;
    auto bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("velto-a11y"));
    if (bus.isConnected()) connection = bus;
    return connection;
}

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

QDBusPendingCall callAsync(QDBusConnection& bus, const QString& service, const QString& path,
                           const QString& interface, const QString& method, const QVariantList& args = {}) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    return bus.asyncCall(message, kCallTimeoutMs);
}

std::optional<QVariant> replyValue(QDBusPendingCall& call) {
    call.waitForFinished();
    const auto reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().at(0);
}

std::optional<std::string> stringProperty(QDBusPendingCall& call) {
    auto v = replyValue(call);
    if (!v) return std::nullopt;
    QVariant inner = v->canConvert<QDBusVariant>() ? v->value<QDBusVariant>().variant() : *v;
    const auto text = inner.toString().toStdString();
    return nonEmpty(g_strdup(text.c_str()));
}

class AtspiElementImpl final : public detail::ElementImpl {
public:
    // Takes over one reference.
    explicit AtspiElementImpl(AtspiAccessible* object) : object_(object) {}
    ~AtspiElementImpl() override {
        Locked lock;
        g_object_unref(object_);
    }

    static Element wrap(AtspiAccessible* object) {
        if (!object) return {};
        return Element(std::make_shared<AtspiElementImpl>(object));
    }

    std::optional<Role> role() const override {
        Locked lock;
        return roleLocked();
    }

    std::optional<std::string> subrole() const override {
        Locked lock;
        const auto attrs = attributesLocked();
        auto it = std::find_if(attrs.begin(), attrs.end(), [](const auto& kv) { return kv.first == "xml-roles"; });
        if (it == attrs.end()) return std::nullopt;
        for (const auto& word : splitWords(it->second)) {
            if (word == kMainLandmark) return std::string(kMainLandmark);
        }
        return std::nullopt;
    }

    std::optional<std::string> title() const override {
        Locked lock;
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_name(object_, &error);
        if (failed(error)) return std::nullopt;
        return nonEmpty(text);
    }

    std::optional<std::string> description() const override {
        Locked lock;
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_description(object_, &error);
        if (failed(error)) return std::nullopt;
        return nonEmpty(text);
    }

    std::optional<std::string> value() const override {
        Locked lock;
        const auto r = roleLocked();
        if (!r) return std::nullopt;
        return valueLocked(*r);
    }

    std::vector<std::string> classes() const override {
        Locked lock;
        return classesOf(attributesLocked());
    }

    std::vector<Element> children() const override {
        Locked lock;
        return childrenLocked();
    }

    std::optional<std::string> url() const override {
        Locked lock;
        AtspiDocument* document = atspi_accessible_get_document_iface(object_);
        if (!document) return std::nullopt;
        std::optional<std::string> out;
        for (const char* name : {"DocURL", "URI"}) {
            GError* error = nullptr;
            gchar* text = atspi_document_get_document_attribute_value(document, const_cast<gchar*>(name), &error);
            if (failed(error)) continue;
            out = nonEmpty(text);
            if (out) break;
        }
        g_object_unref(document);
        return out;
    }

    std::optional<Element> child(size_t index) const override {
        Locked lock;
        GError* error = nullptr;
        AtspiAccessible* object = atspi_accessible_get_child_at_index(object_, static_cast<gint>(index), &error);
        if (failed(error) || !object) return std::nullopt;
        return wrap(object);
    }

    std::optional<ElementInfo> read() const override {
        Locked lock;
        const auto r = roleLocked();
        if (!r) return std::nullopt;
        ElementInfo info;
        info.role = *r;
        GError* error = nullptr;
        gchar* name = atspi_accessible_get_name(object_, &error);
        if (!failed(error)) info.title = nonEmpty(name);
        gchar* description = atspi_accessible_get_description(object_, &error);
        if (!failed(error)) info.description = nonEmpty(description);
        info.value = valueLocked(*r);
        info.classes = classesOf(attributesLocked());
        info.children = childrenLocked();
        return info;
    }

    // One level of the subtree at a time, every request of a level sent before any answer is
    // awaited: a walk costs a few round trips per level instead of several per element.
    bool readTree(size_t maxNodes, std::vector<TreeNode>& out) const override {
        auto bus = a11yBus();
        QString service;
        QString path;
        {
            Locked lock;
            const AtspiObject* o = ATSPI_OBJECT(object_);
            if (o->app && o->app->bus_name && o->path) {
                service = QString::fromUtf8(o->app->bus_name);
                path = QString::fromUtf8(o->path);
            }
        }
        if (!bus || !bus->isConnected() || service.isEmpty()) return detail::ElementImpl::readTree(maxNodes, out);

        struct Item {
            QString service;
            QString path;
            TreeNode node;
            std::vector<size_t> children;
            bool ok = false;
        };
        std::vector<Item> items;
        items.push_back({service, path, {}, {}, false});
        // At most a fifth more elements than kept are read, breadth first: a page too large to read
        // whole keeps its upper levels, and a walk's cost stays bounded by the limit.
        const size_t cap = maxNodes + maxNodes / 5;
        // Requests go out in batches small enough that the last answer of a batch comes well within
        // the per-call time-out, however slowly the application answers one request after another.
        constexpr size_t kBatch = 512;
        size_t levelStart = 0;
        size_t levelEnd = 1;
        while (levelStart < levelEnd) {
            levelEnd = std::min(levelEnd, levelStart + kBatch);
            struct Calls {
                QDBusPendingCall role, name, description, attributes, children;
            };
            std::vector<Calls> calls;
            calls.reserve(levelEnd - levelStart);
            const QVariantList nameArgs{kAccessible, QStringLiteral("Name")};
            const QVariantList descriptionArgs{kAccessible, QStringLiteral("Description")};
            const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
            for (size_t i = levelStart; i < levelEnd; ++i) {
                const auto& it = items[i];
                calls.push_back(Calls{
                    callAsync(*bus, it.service, it.path, kAccessible, QStringLiteral("GetRole")),
                    callAsync(*bus, it.service, it.path, properties, QStringLiteral("Get"), nameArgs),
                    callAsync(*bus, it.service, it.path, properties, QStringLiteral("Get"), descriptionArgs),
                    callAsync(*bus, it.service, it.path, kAccessible, QStringLiteral("GetAttributes")),
                    callAsync(*bus, it.service, it.path, kAccessible, QStringLiteral("GetChildren")),
                });
            }
            std::vector<std::pair<size_t, QDBusPendingCall>> texts;
            for (size_t i = levelStart; i < levelEnd; ++i) {
                auto& c = calls[i - levelStart];
                auto& item = items[i];
                const auto role = replyValue(c.role);
                const uint raw = role ? role->toUInt() : 0;
                if (!role || raw == ATSPI_ROLE_INVALID) continue;
                item.ok = true;
                item.node.role = mapRole(static_cast<AtspiRole>(raw));
                item.node.title = stringProperty(c.name);
                item.node.description = stringProperty(c.description);
                if (auto attrs = replyValue(c.attributes)) {
                    const auto arg = attrs->value<QDBusArgument>();
                    if (arg.currentType() == QDBusArgument::MapType) {
                        arg.beginMap();
                        while (!arg.atEnd()) {
                            QString key;
                            QString value;
                            arg.beginMapEntry();
                            arg >> key >> value;
                            arg.endMapEntry();
                            if (key == QLatin1String("class")) item.node.classes = splitWords(value.toStdString());
                        }
                        arg.endMap();
                    }
                }
                std::vector<std::pair<QString, QString>> kids;
                if (auto reply = replyValue(c.children)) {
                    const auto arg = reply->value<QDBusArgument>();
                    if (arg.currentType() == QDBusArgument::ArrayType) {
                        arg.beginArray();
                        while (!arg.atEnd()) {
                            QString childService;
                            QDBusObjectPath childPath;
                            arg.beginStructure();
                            arg >> childService >> childPath;
                            arg.endStructure();
                            kids.emplace_back(childService, childPath.path());
                        }
                        arg.endArray();
                    }
                }
                if (item.node.role == Role::staticText || item.node.role == Role::textField) {
                    texts.emplace_back(i, callAsync(*bus, item.service, item.path, QStringLiteral("org.a11y.atspi.Text"),
                                                    QStringLiteral("GetText"), {0, -1}));
                }
                // `item` is not used past this point: appending may move the items.
                for (size_t k = 0; k < kids.size(); ++k) {
                    if (items.size() >= cap) break;
                    items[i].children.push_back(items.size());
                    items.push_back({kids[k].first, kids[k].second, {}, {}, false});
                    items.back().node.indexInParent = k;
                }
            }
            for (auto& [i, call] : texts) {
                auto v = replyValue(call);
                if (v) items[i].node.value = nonEmpty(g_strdup(v->toString().toUtf8().constData()));
                if (!items[i].node.value && items[i].node.role == Role::staticText) items[i].node.value = items[i].node.title;
            }
            levelStart = levelEnd;
            levelEnd = items.size();
        }
        // Our connection may have lost the bus while the library's reconnected: read the slow way.
        if (!items[0].ok) return detail::ElementImpl::readTree(maxNodes, out);
        std::function<void(size_t, std::optional<size_t>)> flatten = [&](size_t i, std::optional<size_t> parent) {
            if (out.size() >= maxNodes || !items[i].ok) return;
            const size_t index = out.size();
            TreeNode node = std::move(items[i].node);
            node.parent = parent;
            if (!parent) node.indexInParent = 0;
            node.end = index + 1;
            out.push_back(std::move(node));
            for (size_t child : items[i].children) flatten(child, index);
            out[index].end = out.size();
        };
        flatten(0, std::nullopt);
        return true;
    }

    bool same(const detail::ElementImpl& other) const override {
        const auto* o = dynamic_cast<const AtspiElementImpl*>(&other);
        if (!o) return false;
        if (o->object_ == object_) return true;
        const AtspiObject* a = ATSPI_OBJECT(object_);
        const AtspiObject* b = ATSPI_OBJECT(o->object_);
        if (!a->app || !b->app || !a->path || !b->path) return false;
        return g_strcmp0(a->path, b->path) == 0 && g_strcmp0(a->app->bus_name, b->app->bus_name) == 0;
    }

    AtspiAccessible* object() const { return object_; }

private:
    std::optional<Role> roleLocked() const {
        GError* error = nullptr;
        const AtspiRole r = atspi_accessible_get_role(object_, &error);
        if (failed(error) || r == ATSPI_ROLE_INVALID) return std::nullopt;
        return mapRole(r);
    }

    std::optional<std::string> valueLocked(Role role) const {
        if (role != Role::staticText && role != Role::textField) return std::nullopt;
        AtspiText* text = atspi_accessible_get_text_iface(object_);
        std::optional<std::string> out;
        if (text) {
            GError* error = nullptr;
            gchar* content = atspi_text_get_text(text, 0, -1, &error);
            if (!failed(error)) out = nonEmpty(content);
            g_object_unref(text);
        }
        if (!out && role == Role::staticText) {
            GError* error = nullptr;
            gchar* name = atspi_accessible_get_name(object_, &error);
            if (!failed(error)) out = nonEmpty(name);
        }
        return out;
    }

    std::vector<std::pair<std::string, std::string>> attributesLocked() const {
        std::vector<std::pair<std::string, std::string>> out;
        GError* error = nullptr;
        GHashTable* table = atspi_accessible_get_attributes(object_, &error);
        if (failed(error) || !table) return out;
        GHashTableIter it;
        gpointer key = nullptr;
        gpointer value = nullptr;
        g_hash_table_iter_init(&it, table);
        while (g_hash_table_iter_next(&it, &key, &value)) {
            out.emplace_back(static_cast<const char*>(key), value ? static_cast<const char*>(value) : "");
        }
        g_hash_table_unref(table);
        return out;
    }

    static std::vector<std::string> classesOf(const std::vector<std::pair<std::string, std::string>>& attrs) {
        for (const auto& [k, v] : attrs) {
            if (k == "class") return splitWords(v);
        }
        return {};
    }

    std::vector<Element> childrenLocked() const {
        std::vector<Element> out;
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(object_, &error);
        if (failed(error) || count <= 0) return out;
        const gint n = std::min(count, kMaxChildren);
        out.reserve(n);
        for (gint i = 0; i < n; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(object_, i, &error);
            if (failed(error) || !child) continue;
            out.push_back(wrap(child));
        }
        return out;
    }

    AtspiAccessible* object_;
};

AtspiAccessible* rawObject(const Element& element);

}  // namespace

AtspiAccessibility& AtspiAccessibility::shared() {
    static AtspiAccessibility* instance = new AtspiAccessibility();
    return *instance;
}

bool AtspiAccessibility::busReachable() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                               QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    QDBusReply<QString> reply = bus.call(call, QDBus::Block, kCallTimeoutMs * 4);
    return reply.isValid() && !reply.value().isEmpty();
}

std::optional<bool> AtspiAccessibility::enabled() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                               QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, kCallTimeoutMs * 4);
    if (!reply.isValid()) return std::nullopt;
    const auto v = reply.value().variant();
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

bool AtspiAccessibility::setEnabled(bool on) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                               QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Set"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
         << QVariant::fromValue(QDBusVariant(QVariant(on)));
    const auto reply = bus.call(call, QDBus::Block, kCallTimeoutMs * 4);
    std::lock_guard lock(mutex_);
    trustCheckedAt_ = {};
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool AtspiAccessibility::connect() {
    std::lock_guard lock(mutex_);
    if (connected_) return true;
    if (connectFailed_) return false;
    Locked atspi;
    const int status = atspi_init();
    if (status != 0 && status != 1) {
        connectFailed_ = true;
        return false;
    }
    // Keep the library's D-Bus dispatch off the default GLib context, which Qt's main loop runs.
    atspi_set_main_context(privateContext());
    atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
    connected_ = true;
    return true;
}

bool AtspiAccessibility::trusted() {
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (trustCheckedAt_ != std::chrono::steady_clock::time_point{} &&
            now - trustCheckedAt_ < std::chrono::seconds(1)) {
            return trustedCache_;
        }
    }
    const bool ok = busReachable() && enabled().value_or(false) && connect();
    std::lock_guard lock(mutex_);
    trustCheckedAt_ = std::chrono::steady_clock::now();
    trustedCache_ = ok;
    return ok;
}

std::vector<Application> AtspiAccessibility::runningApplications() {
    std::vector<Application> out;
    if (!busReachable() || !connect()) return out;
    Locked lock;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop) return out;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    if (!failed(error) && count > 0) {
        for (gint i = 0; i < std::min(count, kMaxChildren); ++i) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
            if (failed(error) || !app) continue;
            // Nothing of another application is cached: without a running main loop the library
            // would not see the change events that keep a cache current.
            atspi_accessible_set_cache_mask(app, ATSPI_CACHE_NONE);
            const guint pid = atspi_accessible_get_process_id(app, &error);
            if (failed(error) || pid == 0) {
                g_object_unref(app);
                continue;
            }
            Application a;
            a.pid = pid;
            a.identifier = executableName(pid);
            a.element = AtspiElementImpl::wrap(app);
            out.push_back(std::move(a));
        }
    }
    g_object_unref(desktop);
    return out;
}

std::vector<Element> AtspiAccessibility::windows(const Element& application) {
    // An application's children on the bus are its top-level windows, whatever role the toolkit
    // gives them (Qt reports a plain top-level widget as a filler).
    return application.children();
}

std::optional<Element> AtspiAccessibility::focusedWindow(const Element& application) {
    for (const auto& window : windows(application)) {
        AtspiAccessible* object = rawObject(window);
        if (!object) continue;
        Locked lock;
        AtspiStateSet* states = atspi_accessible_get_state_set(object);
        const bool active = states && atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
        if (states) g_object_unref(states);
        if (active) return window;
    }
    return std::nullopt;
}

bool AtspiAccessibility::enableManualAccessibility(const Application&) {
    // AT-SPI has no per-application switch: toolkits follow the session flag (EnabledScope).
    return false;
}

namespace {
AtspiAccessible* rawObject(const Element& element) {
    const auto* impl = dynamic_cast<const AtspiElementImpl*>(element.impl());
    return impl ? impl->object() : nullptr;
}
}  // namespace

}  // namespace velto::ax
