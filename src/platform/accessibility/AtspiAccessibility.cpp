#include "platform/accessibility/AtspiAccessibility.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

// Role and state numbers only: no libatspi call is made (see the header).
#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <string>
#include <unordered_map>

namespace velto::platform::accessibility {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallTimeoutMs = 500;
constexpr int kMaxApplications = 2000;
// Requests of one round of a bulk read: enough to keep the application busy, few enough that the
// last answer comes well within the time-out.
constexpr size_t kBatch = 256;
// A live tree's update gives up after this long; what is left is read at the next one. A one-off
// read of a subtree has longer.
constexpr auto kUpdateDeadline = std::chrono::milliseconds(1500);
constexpr auto kReadDeadline = std::chrono::seconds(5);

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kEventObject = QStringLiteral("org.a11y.atspi.Event.Object");
const QString kRegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

struct Ref {
    QString service;
    QString path;
    friend bool operator==(const Ref&, const Ref&) = default;
};

std::optional<std::string> cleanText(const QString& text) {
    // Embedded-object characters stand for child elements inside a text; they are no text.
    QString s = text;
    s.remove(QChar(0xFFFC));
    if (s.isEmpty()) return std::nullopt;
    return s.toStdString();
}

Role mapRole(uint role) {
    switch (static_cast<AtspiRole>(role)) {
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

QDBusMessage sessionCall(const QString& interface, const QString& method, const QVariantList& args = {}) {
    auto bus = QDBusConnection::sessionBus();
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                               interface, method);
    call.setArguments(args);
    if (!bus.isConnected()) return call.createErrorReply(QDBusError::Disconnected, {});
    return bus.call(call, QDBus::Block, kCallTimeoutMs * 4);
}

// ---- the connection

class EventHub;

// The process's own connection to the accessibility bus. QtDBus connections may be used from any
// thread, and a blocking call waits for its own reply only (signals are delivered on the event
// thread), so no request can wait on another and no lock is held while one waits.
class Bus {
public:
    static Bus& shared() {
        static Bus* bus = new Bus();
        return *bus;
    }

    // None when the accessibility bus cannot be reached; tried again at most once a second.
    std::optional<QDBusConnection> get();
    [[nodiscard]] int generation() {
        std::lock_guard guard(mutex_);
        return generation_;
    }
    // The address of the connection get() gives.
    [[nodiscard]] QString address() {
        std::lock_guard guard(mutex_);
        return address_;
    }

private:
    std::mutex mutex_;
    std::optional<QDBusConnection> connection_;
    QString address_;
    Clock::time_point triedAt_{};
    int generation_ = 0;
};

std::optional<QDBusConnection> Bus::get() {
    std::optional<QDBusConnection> lost;
    int generation = 0;
    {
        std::lock_guard guard(mutex_);
        if (connection_ && connection_->isConnected()) return connection_;
        const auto now = Clock::now();
        if (triedAt_ != Clock::time_point{} && now - triedAt_ < std::chrono::seconds(1)) return std::nullopt;
        triedAt_ = now;
        lost.swap(connection_);
        generation = ++generation_;
    }
    // The lock is not held while the session bus is asked: other callers get none meanwhile.
    if (lost) QDBusConnection::disconnectFromBus(lost->name());
    const auto reply = sessionCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const auto address = reply.arguments().at(0).toString();
    if (address.isEmpty()) return std::nullopt;
    auto bus = QDBusConnection::connectToBus(address, QStringLiteral("velto-a11y-%1").arg(generation));
    if (!bus.isConnected()) return std::nullopt;
    std::lock_guard guard(mutex_);
    connection_ = bus;
    address_ = address;
    return connection_;
}

QDBusMessage request(const Ref& ref, const QString& interface, const QString& method, const QVariantList& args = {}) {
    auto message = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
    message.setArguments(args);
    return message;
}

// Applications that offer it are asked directly, over a connection of their own, rather than
// through the bus daemon: each request then costs one hop instead of two.
class Peers {
public:
    static Peers& shared() {
        static Peers* peers = new Peers();
        return *peers;
    }

    QDBusConnection route(QDBusConnection& bus, const QString& service) {
        {
            std::lock_guard guard(mutex_);
            auto it = peers_.find(service);
            if (it != peers_.end()) {
                if (!it->second.connection) return bus;
                if (it->second.connection->isConnected()) return *it->second.connection;
                it->second = {};  // the application went away; its name is not used again
                return bus;
            }
            peers_.emplace(service, Peer{});
        }
        auto message = QDBusMessage::createMethodCall(service, kRootPath, QStringLiteral("org.a11y.atspi.Application"),
                                                      QStringLiteral("GetApplicationBusAddress"));
        const auto reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return bus;
        const auto address = reply.arguments().at(0).toString();
        if (address.isEmpty()) return bus;
        auto peer = QDBusConnection::connectToPeer(address, QStringLiteral("velto-a11y-peer-%1").arg(++count_));
        if (!peer.isConnected()) return bus;
        std::lock_guard guard(mutex_);
        peers_[service] = Peer{peer, address};
        return peer;
    }

    // The address of the application's own connection when route() uses one; empty otherwise.
    QString address(const QString& service) {
        std::lock_guard guard(mutex_);
        auto it = peers_.find(service);
        return it != peers_.end() && it->second.connection ? it->second.address : QString();
    }

private:
    struct Peer {
        std::optional<QDBusConnection> connection;
        QString address;
    };
    std::mutex mutex_;
    std::unordered_map<QString, Peer> peers_;
    std::atomic<int> count_{0};
};

QDBusPendingCall send(QDBusConnection& bus, const Ref& ref, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
    return Peers::shared().route(bus, ref.service).asyncCall(request(ref, interface, method, args), kCallTimeoutMs);
}

std::optional<QList<QVariant>> answer(QDBusPendingCall& call) {
    call.waitForFinished();
    const auto reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments();
}

bool timedOut(QDBusPendingCall& call) {
    const auto type = call.error().type();
    return type == QDBusError::NoReply || type == QDBusError::Timeout || type == QDBusError::TimedOut;
}

std::optional<QList<QVariant>> callNow(const Ref& ref, const QString& interface, const QString& method,
                                       const QVariantList& args = {}) {
    auto bus = Bus::shared().get();
    if (!bus) return std::nullopt;
    const auto reply = Peers::shared().route(*bus, ref.service).call(request(ref, interface, method, args),
                                                                     QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments();
}

// ---- replies

QVariant unwrap(const QVariant& v) {
    return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

std::optional<uint> roleOf(const QList<QVariant>& args) {
    bool ok = false;
    const uint raw = args.at(0).toUInt(&ok);
    if (!ok || raw == ATSPI_ROLE_INVALID) return std::nullopt;
    return raw;
}

std::optional<std::string> stringOf(const QList<QVariant>& args) { return cleanText(unwrap(args.at(0)).toString()); }

QMap<QString, QString> attributesOf(const QList<QVariant>& args) {
    QMap<QString, QString> out;
    const auto v = args.at(0);
    if (!v.canConvert<QDBusArgument>()) return out;
    const auto arg = v.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::MapType) return out;
    arg.beginMap();
    while (!arg.atEnd()) {
        QString key;
        QString value;
        arg.beginMapEntry();
        arg >> key >> value;
        arg.endMapEntry();
        out.insert(key, value);
    }
    arg.endMap();
    return out;
}

Ref refOf(const QDBusArgument& arg) {
    Ref ref;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> ref.service >> path;
    arg.endStructure();
    ref.path = path.path();
    return ref;
}

std::optional<Ref> singleRef(const QList<QVariant>& args) {
    const auto v = args.at(0);
    if (!v.canConvert<QDBusArgument>()) return std::nullopt;
    auto ref = refOf(v.value<QDBusArgument>());
    if (ref.service.isEmpty() || ref.path.isEmpty() || ref.path == kNullPath) return std::nullopt;
    return ref;
}

std::vector<Ref> refsOf(const QList<QVariant>& args) {
    std::vector<Ref> out;
    const auto v = args.at(0);
    if (!v.canConvert<QDBusArgument>()) return out;
    const auto arg = v.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::ArrayType) return out;
    arg.beginArray();
    while (!arg.atEnd()) out.push_back(refOf(arg));
    arg.endArray();
    return out;
}

void applyAttributes(const QMap<QString, QString>& attrs, TreeNode& node) {
    node.classes = splitWords(attrs.value(QStringLiteral("class")).toStdString());
    node.subrole.reset();
    for (const auto& word : splitWords(attrs.value(QStringLiteral("xml-roles")).toStdString())) {
        if (word == kMainLandmark) node.subrole = std::string(kMainLandmark);
    }
}

// ---- reading many elements at once

// Whether a Qt bridge of this version ("6.4.2") answers GetAttributes with an empty set for every
// element: Qt has had element attributes to give since 6.8.
bool qtGivesNoAttributes(const QString& version) {
    const auto parts = version.split(QLatin1Char('.'));
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    const int minor = parts.value(1).toInt(&minorOk);
    if (!majorOk || !minorOk) return false;
    return major < 6 || (major == 6 && minor < 8);
}

// What an application's bridge gives, asked once per application from its toolkit's name and
// version. at-spi2-atk's bridge (GTK, Firefox, the Chromium family) gives an element's name,
// description and attributes in one answer to Properties.GetAll; Qt's is never asked that (Qt
// 6.4's fails on it). Qt's bridge before 6.8 has no attributes to give (it answers GetAttributes
// with an empty set for every element), so its elements' attributes are not asked for: each
// element read costs one request fewer.
class Toolkits {
public:
    struct Bridge {
        bool allAtOnce = false;
        bool attributes = true;
    };

    static Bridge of(const QString& service) {
        static Toolkits* toolkits = new Toolkits();
        return toolkits->lookUp(service);
    }

private:
    Bridge lookUp(const QString& service) {
        {
            std::lock_guard guard(mutex_);
            if (auto it = known_.find(service); it != known_.end()) return it->second;
        }
        const Bridge bridge = ask(service);
        std::lock_guard guard(mutex_);
        known_[service] = bridge;
        return bridge;
    }

    static Bridge ask(const QString& service) {
        const Ref root{service, kRootPath};
        const auto application = QStringLiteral("org.a11y.atspi.Application");
        const auto toolkit = callNow(root, kProperties, QStringLiteral("Get"), {application, QStringLiteral("ToolkitName")});
        if (!toolkit) return {};
        const auto name = unwrap(toolkit->at(0)).toString();
        if (name.startsWith(QLatin1String("Qt"), Qt::CaseInsensitive)) {
            const auto version = callNow(root, kProperties, QStringLiteral("Get"), {application, QStringLiteral("Version")});
            return {false, !version || !qtGivesNoAttributes(unwrap(version->at(0)).toString())};
        }
        if (name.isEmpty()) return {};
        const auto all = callNow(root, kProperties, QStringLiteral("GetAll"), {kAccessible});
        if (!all || !all->at(0).canConvert<QDBusArgument>()) return {};
        const auto properties = qdbus_cast<QVariantMap>(all->at(0).value<QDBusArgument>());
        return {properties.contains(QStringLiteral("Name")) && properties.contains(QStringLiteral("Attributes")), true};
    }

    std::mutex mutex_;
    std::unordered_map<QString, Bridge> known_;
};

// What to read of an element.
struct Want {
    bool fields = true;    // role, name, description, value, classes
    bool children = true;  // the list of children
};

// One element's answers.
struct Answer {
    enum class Status { ok, unreadable, noAnswer } status = Status::noAnswer;
    TreeNode node;
    std::vector<Ref> children;
    bool childrenRead = false;
};

// Reads many elements with every request sent before any answer is awaited: a batch costs about
// one round trip, not several per element. Role, name, description, attributes and children are
// one request each; the text of a text field (or of a static text without a name) a second
// round.
std::vector<Answer> readManyQt(QDBusConnection& bus, const std::vector<Ref>& refs, const std::vector<Want>& wants) {
    struct Calls {
        QDBusPendingCall role, name, description, attributes, children;
    };
    std::vector<Answer> out(refs.size());
    std::vector<std::optional<Calls>> calls(refs.size());
    // Name and description one at a time: Properties.GetAll brings down Qt 6.4's bridge.
    const QVariantList nameArgs{kAccessible, QStringLiteral("Name")};
    const QVariantList descriptionArgs{kAccessible, QStringLiteral("Description")};
    for (size_t i = 0; i < refs.size(); ++i) {
        const auto& r = refs[i];
        const QDBusPendingCall none = QDBusPendingCall::fromCompletedCall(QDBusMessage());
        Calls c{none, none, none, none, none};
        if (wants[i].fields) {
            c.role = send(bus, r, kAccessible, QStringLiteral("GetRole"));
            c.name = send(bus, r, kProperties, QStringLiteral("Get"), nameArgs);
            c.description = send(bus, r, kProperties, QStringLiteral("Get"), descriptionArgs);
            if (Toolkits::of(r.service).attributes) c.attributes = send(bus, r, kAccessible, QStringLiteral("GetAttributes"));
        }
        if (wants[i].children) c.children = send(bus, r, kAccessible, QStringLiteral("GetChildren"));
        calls[i] = c;
    }
    std::vector<std::pair<size_t, QDBusPendingCall>> texts;
    for (size_t i = 0; i < refs.size(); ++i) {
        auto& c = *calls[i];
        auto& a = out[i];
        if (wants[i].fields) {
            const auto role = answer(c.role);
            if (!role || !roleOf(*role)) {
                a.status = timedOut(c.role) ? Answer::Status::noAnswer : Answer::Status::unreadable;
                continue;
            }
            a.node.role = mapRole(*roleOf(*role));
            if (auto name = answer(c.name)) a.node.title = stringOf(*name);
            if (auto description = answer(c.description)) a.node.description = stringOf(*description);
            if (auto attrs = answer(c.attributes)) applyAttributes(attributesOf(*attrs), a.node);
            if (a.node.role == Role::staticText && a.node.title) {
                a.node.value = a.node.title;
            } else if (a.node.role == Role::staticText || a.node.role == Role::textField) {
                texts.emplace_back(i, send(bus, refs[i], QStringLiteral("org.a11y.atspi.Text"),
                                           QStringLiteral("GetText"), {0, -1}));
            }
        }
        if (wants[i].children) {
            auto kids = answer(c.children);
            if (!kids && !wants[i].fields) {
                a.status = timedOut(c.children) ? Answer::Status::noAnswer : Answer::Status::unreadable;
                continue;
            }
            if (kids) {
                a.children = refsOf(*kids);
                a.childrenRead = true;
            }
        }
        a.status = Answer::Status::ok;
    }
    for (auto& [i, call] : texts) {
        if (auto text = answer(call)) out[i].node.value = stringOf(*text);
    }
    return out;
}

// ---- the same over a connection of the reading thread's own

// A bulk read spends most of its time on the requests' bookkeeping when it goes through QtDBus:
// every answer is taken in on QtDBus's own thread and handed to the waiting one. A thread that
// reads in bulk therefore keeps libdbus connections of its own (to an application's own address,
// or to the bus), sends every request of a round on them and takes the answers in itself, as they
// come. Such a connection is only ever used by the thread that made it.
class DirectLinks {
public:
    // The connection of this thread to `address`; null when it cannot be opened now (tried again
    // after a second).
    static DBusConnection* to(const QString& address, bool isBus) { return mine().open(address.toStdString(), isBus); }
    // Closes a connection that failed, so the next read opens a new one.
    static void drop(const QString& address) { mine().close(address.toStdString()); }

    ~DirectLinks() {
        for (auto& [address, link] : links_) {
            if (!link.connection) continue;
            dbus_connection_close(link.connection);
            dbus_connection_unref(link.connection);
        }
    }

private:
    struct Link {
        DBusConnection* connection = nullptr;
        Clock::time_point failedAt{};
    };

    static DirectLinks& mine() {
        thread_local DirectLinks links;
        return links;
    }

    DBusConnection* open(const std::string& address, bool isBus) {
        auto& link = links_[address];
        if (link.connection && dbus_connection_get_is_connected(link.connection)) return link.connection;
        close(address);
        if (link.failedAt != Clock::time_point{} && Clock::now() - link.failedAt < std::chrono::seconds(1)) return nullptr;
        DBusError error;
        dbus_error_init(&error);
        DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
        if (connection) {
            dbus_connection_set_exit_on_disconnect(connection, FALSE);
            if (isBus && !dbus_bus_register(connection, &error)) {
                dbus_connection_close(connection);
                dbus_connection_unref(connection);
                connection = nullptr;
            }
        }
        dbus_error_free(&error);
        if (!connection) {
            link.failedAt = Clock::now();
            return nullptr;
        }
        link = {connection, {}};
        return connection;
    }

    void close(const std::string& address) {
        auto it = links_.find(address);
        if (it == links_.end() || !it->second.connection) return;
        dbus_connection_close(it->second.connection);
        dbus_connection_unref(it->second.connection);
        it->second.connection = nullptr;
    }

    std::unordered_map<std::string, Link> links_;
};

// Reading the arguments of an answer. Each gives none when the answer is not of the expected shape.
namespace answers {

std::optional<uint> role(DBusMessage* m) {
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it)) return std::nullopt;
    const int type = dbus_message_iter_get_arg_type(&it);
    if (type != DBUS_TYPE_UINT32 && type != DBUS_TYPE_INT32) return std::nullopt;
    dbus_uint32_t raw = 0;
    dbus_message_iter_get_basic(&it, &raw);
    if (raw == ATSPI_ROLE_INVALID) return std::nullopt;
    return raw;
}

// A string, or a string in a variant (a property's value).
std::optional<std::string> text(DBusMessage* m) {
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it)) return std::nullopt;
    DBusMessageIter inner;
    DBusMessageIter* at = &it;
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &inner);
        at = &inner;
    }
    const int type = dbus_message_iter_get_arg_type(at);
    if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH) return std::nullopt;
    const char* value = nullptr;
    dbus_message_iter_get_basic(at, &value);
    return cleanText(QString::fromUtf8(value));
}

// The two attributes the readers use, from an a{ss} at `it`.
bool attributesAt(DBusMessageIter* it, TreeNode& node) {
    if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return false;
    QMap<QString, QString> attrs;
    DBusMessageIter entries;
    dbus_message_iter_recurse(it, &entries);
    while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        const char* value = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&entry, &key);
            if (dbus_message_iter_next(&entry) && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
                dbus_message_iter_get_basic(&entry, &value);
                attrs.insert(QString::fromUtf8(key), QString::fromUtf8(value));
            }
        }
        dbus_message_iter_next(&entries);
    }
    applyAttributes(attrs, node);
    return true;
}

bool attributes(DBusMessage* m, TreeNode& node) {
    DBusMessageIter it;
    return dbus_message_iter_init(m, &it) && attributesAt(&it, node);
}

// The name, description and attributes of an element from all its properties at once (a{sv}).
// False when the answer holds no name: the application does not give them this way.
bool properties(DBusMessage* m, TreeNode& node) {
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter entries;
    dbus_message_iter_recurse(&it, &entries);
    bool named = false;
    while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&entry, &key);
            DBusMessageIter value;
            if (dbus_message_iter_next(&entry) && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
                dbus_message_iter_recurse(&entry, &value);
                const std::string_view name(key);
                const bool text = dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING;
                const char* string = nullptr;
                if (text) dbus_message_iter_get_basic(&value, &string);
                if (name == "Name") {
                    named = true;
                    node.title = text ? cleanText(QString::fromUtf8(string)) : std::nullopt;
                } else if (name == "Description") {
                    node.description = text ? cleanText(QString::fromUtf8(string)) : std::nullopt;
                } else if (name == "Attributes") {
                    attributesAt(&value, node);
                }
            }
        }
        dbus_message_iter_next(&entries);
    }
    return named;
}

std::optional<std::vector<Ref>> refs(DBusMessage* m) {
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it)) return std::nullopt;
    std::vector<Ref> out;
    if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) return out;
    DBusMessageIter items;
    dbus_message_iter_recurse(&it, &items);
    while (dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT) {
        DBusMessageIter item;
        dbus_message_iter_recurse(&items, &item);
        Ref ref;
        const char* text = nullptr;
        if (dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&item, &text);
            ref.service = QString::fromUtf8(text);
            if (dbus_message_iter_next(&item) && dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_OBJECT_PATH) {
                dbus_message_iter_get_basic(&item, &text);
                ref.path = QString::fromUtf8(text);
            }
        }
        out.push_back(std::move(ref));
        dbus_message_iter_next(&items);
    }
    return out;
}

}  // namespace answers

// One round of requests on a direct connection: sent at once, then answered in any order.
class DirectRound {
public:
    DirectRound(DBusConnection* connection, const QByteArray& service) : connection_(connection), service_(service) {}

    // Sends a request; `tag` comes back with its answer. False when the connection cannot take it.
    bool send(const QByteArray& path, const char* interface, const char* method, uint64_t tag,
              const std::function<void(DBusMessage*)>& args = {}) {
        DBusMessage* m = dbus_message_new_method_call(service_.constData(), path.constData(), interface, method);
        if (!m) return false;
        if (args) args(m);
        dbus_uint32_t serial = 0;
        const bool sent = dbus_connection_send(connection_, m, &serial);
        dbus_message_unref(m);
        if (!sent) return false;
        waiting_.emplace(serial, tag);
        return true;
    }

    enum class End { answered, timedOut, lost };
    // Takes the answers in until every request has one or `timeout` has passed since the call;
    // `answer` gets each request's tag and its answer (null for an error).
    End collect(std::chrono::milliseconds timeout, const std::function<void(uint64_t, DBusMessage*)>& answer) {
        const auto deadline = Clock::now() + timeout;
        while (!waiting_.empty()) {
            DBusMessage* m = dbus_connection_pop_message(connection_);
            if (!m) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0) return End::timedOut;
                if (!dbus_connection_read_write(connection_, static_cast<int>(left))) return End::lost;
                if (!dbus_connection_get_is_connected(connection_)) return End::lost;
                continue;
            }
            const int type = dbus_message_get_type(m);
            if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
                if (auto it = waiting_.find(dbus_message_get_reply_serial(m)); it != waiting_.end()) {
                    const uint64_t tag = it->second;
                    waiting_.erase(it);
                    answer(tag, type == DBUS_MESSAGE_TYPE_METHOD_RETURN ? m : nullptr);
                }
            }
            dbus_message_unref(m);
        }
        return End::answered;
    }

private:
    DBusConnection* connection_;
    QByteArray service_;
    std::unordered_map<dbus_uint32_t, uint64_t> waiting_;
};

// readMany over the calling thread's own connection; none when there is none to the elements'
// application (the QtDBus path then reads them).
// This thread's connection to the application of all of `refs` (and its address); none when they
// are not of one application or no connection can be had.
std::optional<std::pair<DBusConnection*, QString>> directLinkFor(const std::vector<Ref>& refs) {
    if (refs.empty()) return std::nullopt;
    const QString& service = refs.front().service;
    for (const auto& r : refs) {
        if (r.service != service) return std::nullopt;
    }
    QString address = Peers::shared().address(service);
    const bool isBus = address.isEmpty();
    if (isBus) address = Bus::shared().address();
    if (address.isEmpty()) return std::nullopt;
    DBusConnection* connection = DirectLinks::to(address, isBus);
    if (!connection) return std::nullopt;
    return std::make_pair(connection, address);
}

// The attributes of many elements over this thread's own connection: for each, none when it did
// not answer. None as a whole when there is no such connection (QtDBus then asks).
std::optional<std::vector<std::optional<TreeNode>>> readAttributesDirect(const std::vector<Ref>& refs) {
    const auto link = directLinkFor(refs);
    if (!link) return std::nullopt;
    const auto& [connection, address] = *link;
    std::vector<std::optional<TreeNode>> out(refs.size());
    DirectRound round(connection, refs.front().service.toUtf8());
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!round.send(refs[i].path.toUtf8(), "org.a11y.atspi.Accessible", "GetAttributes", i)) {
            DirectLinks::drop(address);
            return std::nullopt;
        }
    }
    const auto end = round.collect(std::chrono::milliseconds(kCallTimeoutMs), [&](uint64_t i, DBusMessage* m) {
        TreeNode node;
        if (m && answers::attributes(m, node)) out[i] = std::move(node);
    });
    if (end == DirectRound::End::lost) DirectLinks::drop(address);
    return out;
}

std::optional<std::vector<Answer>> readManyDirect(const std::vector<Ref>& refs, const std::vector<Want>& wants) {
    if (refs.empty()) return std::vector<Answer>{};
    const auto link = directLinkFor(refs);
    if (!link) return std::nullopt;
    const auto& [connection, address] = *link;
    const QString& service = refs.front().service;

    enum Kind : uint64_t { kRole, kName, kDescription, kAttributes, kAll, kChildren, kKinds };
    struct Got {
        bool roleAnswered = false;  // an answer (or an error) came
        std::optional<uint> role;
        bool childrenAnswered = false;
        std::optional<std::vector<Ref>> children;
    };
    std::vector<Answer> out(refs.size());
    std::vector<Got> got(refs.size());
    std::vector<QByteArray> paths;
    paths.reserve(refs.size());
    for (const auto& r : refs) paths.push_back(r.path.toUtf8());
    const QByteArray serviceName = service.toUtf8();
    static const char* kAccessibleName = "org.a11y.atspi.Accessible";
    auto property = [](const char* name) {
        return [name](DBusMessage* m) {
            const char* interface = kAccessibleName;
            dbus_message_append_args(m, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        };
    };
    const std::function<void(DBusMessage*)> nameArgs = property("Name");
    const std::function<void(DBusMessage*)> descriptionArgs = property("Description");
    const std::function<void(DBusMessage*)> allArgs = [](DBusMessage* m) {
        const char* interface = kAccessibleName;
        dbus_message_append_args(m, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    };
    // Name, description and attributes in one request where the application gives them so; no
    // attributes asked of an application that has none to give.
    const auto bridge = Toolkits::of(service);
    const bool together = bridge.allAtOnce;

    DirectRound round(connection, serviceName);
    bool sent = true;
    for (size_t i = 0; i < refs.size() && sent; ++i) {
        const uint64_t base = i * kKinds;
        if (wants[i].fields && together) {
            sent = round.send(paths[i], kAccessibleName, "GetRole", base + kRole) &&
                   round.send(paths[i], "org.freedesktop.DBus.Properties", "GetAll", base + kAll, allArgs);
        } else if (wants[i].fields) {
            sent = round.send(paths[i], kAccessibleName, "GetRole", base + kRole) &&
                   round.send(paths[i], "org.freedesktop.DBus.Properties", "Get", base + kName, nameArgs) &&
                   round.send(paths[i], "org.freedesktop.DBus.Properties", "Get", base + kDescription, descriptionArgs) &&
                   (!bridge.attributes || round.send(paths[i], kAccessibleName, "GetAttributes", base + kAttributes));
        }
        if (sent && wants[i].children) sent = round.send(paths[i], kAccessibleName, "GetChildren", base + kChildren);
    }
    if (!sent) {
        DirectLinks::drop(address);
        return std::nullopt;
    }
    const auto end = round.collect(std::chrono::milliseconds(kCallTimeoutMs), [&](uint64_t tag, DBusMessage* m) {
        const size_t i = tag / kKinds;
        auto& a = out[i];
        auto& g = got[i];
        switch (tag % kKinds) {
        case kRole:
            g.roleAnswered = true;
            if (m) g.role = answers::role(m);
            break;
        case kName:
            if (m) a.node.title = answers::text(m);
            break;
        case kDescription:
            if (m) a.node.description = answers::text(m);
            break;
        case kAttributes:
            if (m) answers::attributes(m, a.node);
            break;
        case kAll:
            if (m) answers::properties(m, a.node);
            break;
        case kChildren:
            g.childrenAnswered = true;
            if (m) g.children = answers::refs(m);
            break;
        default: break;
        }
    });
    if (end == DirectRound::End::lost) DirectLinks::drop(address);
    // What was not answered in time counts as no answer; what a lost connection never answered, as
    // an error (as QtDBus reports them).
    const auto unanswered = end == DirectRound::End::lost ? Answer::Status::unreadable : Answer::Status::noAnswer;

    DirectRound texts(connection, serviceName);
    bool textsSent = false;
    for (size_t i = 0; i < refs.size(); ++i) {
        auto& a = out[i];
        const auto& g = got[i];
        if (wants[i].fields) {
            if (!g.role) {
                a = Answer{};
                a.status = g.roleAnswered ? Answer::Status::unreadable : unanswered;
                continue;
            }
            a.node.role = mapRole(*g.role);
            if (a.node.role == Role::staticText && a.node.title) {
                a.node.value = a.node.title;
            } else if ((a.node.role == Role::staticText || a.node.role == Role::textField) &&
                       end != DirectRound::End::lost) {
                textsSent = texts.send(paths[i], "org.a11y.atspi.Text", "GetText", i, [](DBusMessage* m) {
                    const dbus_int32_t start = 0;
                    const dbus_int32_t stop = -1;
                    dbus_message_append_args(m, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &stop, DBUS_TYPE_INVALID);
                }) || textsSent;
            }
        }
        if (wants[i].children) {
            if (!g.children && !wants[i].fields) {
                a.status = g.childrenAnswered ? Answer::Status::unreadable : unanswered;
                continue;
            }
            if (g.children) {
                a.children = std::move(*got[i].children);
                a.childrenRead = true;
            }
        }
        a.status = Answer::Status::ok;
    }
    if (textsSent) {
        const auto textEnd = texts.collect(std::chrono::milliseconds(kCallTimeoutMs), [&](uint64_t i, DBusMessage* m) {
            if (m) out[i].node.value = answers::text(m);
        });
        if (textEnd == DirectRound::End::lost) DirectLinks::drop(address);
    }
    return out;
}

std::vector<Answer> readMany(QDBusConnection& bus, const std::vector<Ref>& refs, const std::vector<Want>& wants) {
    if (auto answers = readManyDirect(refs, wants)) return std::move(*answers);
    return readManyQt(bus, refs, wants);
}

// ---- a subtree kept on our side

// Where the accessibility events of the applications are sorted out to the trees that want them.
struct Inbox {
    std::mutex mutex;
    std::vector<std::pair<QString, bool>> changes;  // (object path, its children changed)
    bool overflow = false;
};

class EventHub : public QObject {
    Q_OBJECT
public:
    static EventHub& shared() {
        static EventHub* hub = [] {
            auto* h = new EventHub();
            auto* thread = new QThread();
            thread->setObjectName(QStringLiteral("velto.a11y-events"));
            h->moveToThread(thread);
            thread->start();
            return h;
        }();
        return *hub;
    }

    // Events of the application `service` are put into `inbox` for as long as it lives.
    void subscribe(const QString& service, const std::shared_ptr<Inbox>& inbox) {
        connectTo();
        std::lock_guard guard(mutex_);
        auto& list = inboxes_[service];
        std::erase_if(list, [](const std::weak_ptr<Inbox>& w) { return w.expired(); });
        list.push_back(inbox);
    }

public slots:
    void onEvent(const QDBusMessage& message) {
        const bool children = message.member() == QLatin1String("ChildrenChanged");
        std::lock_guard guard(mutex_);
        auto it = inboxes_.find(message.service());
        if (it == inboxes_.end()) return;
        for (const auto& weak : it->second) {
            auto inbox = weak.lock();
            if (!inbox) continue;
            std::lock_guard lock(inbox->mutex);
            if (inbox->changes.size() >= 100000) {
                inbox->overflow = true;
                inbox->changes.clear();
            }
            if (!inbox->overflow) inbox->changes.emplace_back(message.path(), children);
        }
    }

private:
    // Listens on the current connection, and asks the applications to send the events: toolkits
    // send only the events some client registered for.
    void connectTo() {
        auto bus = Bus::shared().get();
        if (!bus) return;
        const int generation = Bus::shared().generation();
        {
            std::lock_guard guard(mutex_);
            if (connectedGeneration_ == generation) return;
            connectedGeneration_ = generation;
        }
        for (const char* member : {"ChildrenChanged", "PropertyChange", "TextChanged", "AttributesChanged"}) {
            bus->connect(QString(), QString(), kEventObject, QString::fromLatin1(member), this,
                         SLOT(onEvent(QDBusMessage)));
        }
        for (const char* event : {"object:children-changed", "object:property-change", "object:text-changed",
                                  "object:attributes-changed"}) {
            auto message = QDBusMessage::createMethodCall(kRegistryService, QStringLiteral("/org/a11y/atspi/registry"),
                                                          QStringLiteral("org.a11y.atspi.Registry"),
                                                          QStringLiteral("RegisterEvent"));
            message << QString::fromLatin1(event) << QStringList() << QString();
            const auto reply = bus->call(message, QDBus::Block, kCallTimeoutMs);
            if (reply.type() == QDBusMessage::ErrorMessage) {
                // Registries before at-spi 2.46 take the event name alone.
                message.setArguments({QString::fromLatin1(event)});
                bus->call(message, QDBus::Block, kCallTimeoutMs);
            }
        }
    }

    std::mutex mutex_;
    std::unordered_map<QString, std::vector<std::weak_ptr<Inbox>>> inboxes_;
    int connectedGeneration_ = 0;
};

// The subtree below one element, read in pre-order up to a node limit and kept between reads:
// each update reads only elements it has not read yet, or that an event said changed.
class Mirror {
public:
    Mirror(Ref root, Clock::duration deadline) : root_(std::move(root)), deadline_(deadline) {}

    // The last update read all it should have.
    [[nodiscard]] bool complete() const { return complete_; }

    // Reads what is missing or changed, then flattens the first `maxNodes` readable elements in
    // pre-order into `out`. False when the root cannot be read.
    bool update(QDBusConnection& bus, size_t maxNodes, std::vector<TreeNode>& out) {
        if (items_.empty() || items_[0].state == State::failed || items_.size() > 4 * alive_ + 20000) reset();
        return update(bus, maxNodes, out, 0, flat_);
    }

    // The same for the subtree of item `top` (an element found in it before), its flattening's
    // items in `flat`.
    bool update(QDBusConnection& bus, size_t maxNodes, std::vector<TreeNode>& out, int top, std::vector<int>& flat) {
        out.clear();
        if (items_[top].state == State::read) {
            // Nothing may have changed, but the element must still be there.
            auto ping = send(bus, items_[top].ref, kAccessible, QStringLiteral("GetRole"));
            const auto role = answer(ping);
            if (!role || !roleOf(*role)) {
                if (!timedOut(ping)) items_[top].state = State::failed;
                return false;
            }
        }
        const auto deadline = Clock::now() + deadline_;
        complete_ = false;
        while (Clock::now() < deadline) {
            const auto work = collectWork(maxNodes, top);
            if (work.empty()) {
                complete_ = true;
                break;
            }
            std::vector<Ref> refs;
            std::vector<Want> wants;
            for (int id : work) {
                const auto& item = items_[id];
                refs.push_back(item.ref);
                const bool fresh = item.state == State::unread;
                wants.push_back({fresh || item.fieldsDirty, fresh || item.childrenDirty});
            }
            const auto answers = readMany(bus, refs, wants);
            size_t answered = 0;
            for (size_t k = 0; k < work.size(); ++k) {
                const int id = work[k];
                const auto& a = answers[k];
                if (a.status == Answer::Status::noAnswer) continue;
                ++answered;
                if (!items_[id].alive) continue;
                if (a.status == Answer::Status::unreadable) {
                    dropChildren(id);
                    items_[id].state = State::failed;
                    items_[id].fieldsDirty = items_[id].childrenDirty = false;
                    continue;
                }
                if (wants[k].fields) {
                    auto& node = items_[id].node;
                    node = a.node;
                }
                if (wants[k].children && a.childrenRead) setChildren(id, a.children);
                auto& item = items_[id];
                item.state = State::read;
                item.fieldsDirty = false;
                item.childrenDirty = false;
            }
            // The application does not answer: what is left waits for the next read.
            if (answered == 0) break;
        }
        if (items_[top].state != State::read) return false;
        flatten(maxNodes, out, top, flat);
        return true;
    }

    // The item of an element met in the tree, when it is still there; -1 otherwise.
    [[nodiscard]] int find(const Ref& ref) const {
        auto it = byPath_.find(ref.path);
        if (it == byPath_.end() || !(items_[it->second].ref == ref) || !items_[it->second].alive) return -1;
        return it->second;
    }
    // The element of a node of a flattening.
    [[nodiscard]] std::optional<Ref> refOf(const std::vector<int>& flat, size_t node) const {
        if (node >= flat.size()) return std::nullopt;
        return items_[flat[node]].ref;
    }

    void refreshClasses(QDBusConnection& bus, const std::vector<size_t>& nodes, std::vector<TreeNode>& out) {
        refreshClasses(bus, nodes, out, flat_);
    }

    // The same for the nodes of a flattening of a subtree.
    void refreshClasses(QDBusConnection& bus, const std::vector<size_t>& nodes, std::vector<TreeNode>& out,
                        const std::vector<int>& flat) {
        std::vector<size_t> wanted;
        std::vector<Ref> refs;
        for (size_t n : nodes) {
            if (n >= flat.size() || n >= out.size()) continue;
            wanted.push_back(n);
            refs.push_back(items_[flat[n]].ref);
        }
        // An application without attributes has none that changed.
        if (!Toolkits::of(root_.service).attributes) return;
        if (auto read = readAttributesDirect(refs)) {
            for (size_t k = 0; k < wanted.size(); ++k) {
                if (!(*read)[k]) continue;
                auto& node = items_[flat[wanted[k]]].node;
                node.classes = std::move((*read)[k]->classes);
                node.subrole = std::move((*read)[k]->subrole);
                out[wanted[k]].classes = node.classes;
                out[wanted[k]].subrole = node.subrole;
            }
            return;
        }
        std::vector<std::pair<size_t, QDBusPendingCall>> calls;
        for (size_t n : nodes) {
            if (n >= flat.size() || n >= out.size()) continue;
            calls.emplace_back(n, send(bus, items_[flat[n]].ref, kAccessible, QStringLiteral("GetAttributes")));
        }
        for (auto& [n, call] : calls) {
            auto attrs = answer(call);
            if (!attrs) continue;
            auto& node = items_[flat[n]].node;
            applyAttributes(attributesOf(*attrs), node);
            out[n].classes = node.classes;
            out[n].subrole = node.subrole;
        }
    }

    [[nodiscard]] const std::vector<int>& lastFlattening() const { return flat_; }

    // An event about the element at `path`.
    void changed(const QString& path, bool children) {
        auto it = byPath_.find(path);
        if (it == byPath_.end()) return;
        auto& item = items_[it->second];
        if (item.state == State::failed) {
            item.state = State::unread;
        } else if (children) {
            item.childrenDirty = true;
        } else {
            item.fieldsDirty = true;
        }
    }

    void reset() {
        items_.clear();
        byPath_.clear();
        flat_.clear();
        alive_ = 0;
        add(root_, -1);
    }

private:
    enum class State { unread, read, failed };
    struct Item {
        Ref ref;
        State state = State::unread;
        bool fieldsDirty = false;
        bool childrenDirty = false;
        bool alive = true;
        int parent = -1;
        TreeNode node;
        std::vector<int> children;
    };

    int add(const Ref& ref, int parent) {
        const int id = static_cast<int>(items_.size());
        Item item;
        item.ref = ref;
        item.parent = parent;
        items_.push_back(std::move(item));
        byPath_[ref.path] = id;
        ++alive_;
        return id;
    }

    void drop(int id) {
        std::vector<int> stack{id};
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            auto& item = items_[i];
            if (!item.alive) continue;
            item.alive = false;
            --alive_;
            if (auto it = byPath_.find(item.ref.path); it != byPath_.end() && it->second == i) byPath_.erase(it);
            stack.insert(stack.end(), item.children.begin(), item.children.end());
            item.children.clear();
        }
    }

    void dropChildren(int id) {
        auto kids = std::move(items_[id].children);
        items_[id].children.clear();
        for (int k : kids) drop(k);
    }

    void setChildren(int id, const std::vector<Ref>& refs) {
        std::vector<int> kept;
        kept.reserve(refs.size());
        std::unordered_map<QString, int> old;
        for (int k : items_[id].children) old.emplace(items_[k].ref.path, k);
        for (const auto& ref : refs) {
            if (ref.path.isEmpty() || ref.path == kNullPath) continue;
            if (auto it = old.find(ref.path); it != old.end() && items_[it->second].ref == ref) {
                kept.push_back(it->second);
                old.erase(it);
                continue;
            }
            // An element met elsewhere in the tree has moved here.
            if (auto it = byPath_.find(ref.path); it != byPath_.end() && items_[it->second].ref == ref) drop(it->second);
            kept.push_back(add(ref, id));
        }
        for (const auto& [path, k] : old) drop(k);
        items_[id].children = std::move(kept);
    }

    // Up to a batch of elements to read: in pre-order, within the first `maxNodes` positions,
    // those never read and those an event marked.
    std::vector<int> collectWork(size_t maxNodes, int top) const {
        std::vector<int> work;
        size_t position = 0;
        std::vector<int> stack{top};
        while (!stack.empty() && position < maxNodes && work.size() < kBatch) {
            const int id = stack.back();
            stack.pop_back();
            const auto& item = items_[id];
            if (!item.alive || item.state == State::failed) continue;
            ++position;
            if (item.state == State::unread || item.fieldsDirty || item.childrenDirty) work.push_back(id);
            if (item.state != State::read) continue;
            for (auto it = item.children.rbegin(); it != item.children.rend(); ++it) stack.push_back(*it);
        }
        return work;
    }

    void flatten(size_t maxNodes, std::vector<TreeNode>& out, int top, std::vector<int>& flat) {
        flat.clear();
        struct Frame {
            int id;
            std::optional<size_t> parent;
            size_t indexInParent;
        };
        std::vector<Frame> stack{{top, std::nullopt, 0}};
        std::vector<size_t> open;  // nodes whose subtree is still being written, root first
        while (!stack.empty() && out.size() < maxNodes) {
            const auto frame = stack.back();
            stack.pop_back();
            const auto& item = items_[frame.id];
            if (!item.alive || item.state != State::read) continue;
            while (!open.empty() && (!frame.parent || open.back() != *frame.parent)) {
                out[open.back()].end = out.size();
                open.pop_back();
            }
            const size_t index = out.size();
            TreeNode node = item.node;
            node.parent = frame.parent;
            node.indexInParent = frame.indexInParent;
            node.end = index + 1;
            out.push_back(std::move(node));
            flat.push_back(frame.id);
            open.push_back(index);
            for (size_t k = item.children.size(); k-- > 0;) stack.push_back({item.children[k], index, k});
        }
        while (!open.empty()) {
            out[open.back()].end = out.size();
            open.pop_back();
        }
    }

    Ref root_;
    Clock::duration deadline_;
    bool complete_ = false;
    std::vector<Item> items_;
    std::unordered_map<QString, int> byPath_;
    std::vector<int> flat_;  // item of each node of the last flattening
    size_t alive_ = 0;
};

class AtspiLiveTree final : public LiveTree {
public:
    explicit AtspiLiveTree(const Ref& root) : shared_(std::make_shared<Shared>(root)), top_(root) {}

    [[nodiscard]] bool complete() const override { return own_ ? own_->complete() : complete_; }

    bool update(size_t maxNodes, std::vector<TreeNode>& out) override {
        out.clear();
        if (own_) return own_->update(maxNodes, out);
        auto bus = Bus::shared().get();
        if (!bus) return false;
        auto& shared = *shared_;
        const int generation = Bus::shared().generation();
        if (generation != shared.generation) {
            // A new connection: changes may have been missed in between.
            shared.generation = generation;
            shared.inbox = std::make_shared<Inbox>();
            EventHub::shared().subscribe(shared.service, shared.inbox);
            shared.mirror.reset();
        }
        std::vector<std::pair<QString, bool>> changes;
        bool overflow = false;
        {
            std::lock_guard guard(shared.inbox->mutex);
            changes.swap(shared.inbox->changes);
            overflow = shared.inbox->overflow;
            shared.inbox->overflow = false;
        }
        if (overflow) shared.mirror.reset();
        for (const auto& [path, children] : changes) shared.mirror.changed(path, children);
        bool read = false;
        if (top_ == shared.root) {
            read = shared.mirror.update(*bus, maxNodes, out);
            flat_ = shared.mirror.lastFlattening();
        } else {
            const int top = shared.mirror.find(top_);
            if (top < 0) {
                // The tree it was taken from no longer holds it (it was read afresh): it is read
                // on its own from now on.
                own_ = std::make_unique<AtspiLiveTree>(top_);
                return own_->update(maxNodes, out);
            }
            read = shared.mirror.update(*bus, maxNodes, out, top, flat_);
        }
        complete_ = shared.mirror.complete();
        return read;
    }

    void refreshClasses(const std::vector<size_t>& nodes, std::vector<TreeNode>& out) override {
        if (own_) return own_->refreshClasses(nodes, out);
        if (auto bus = Bus::shared().get()) shared_->mirror.refreshClasses(*bus, nodes, out, flat_);
    }

    std::unique_ptr<LiveTree> subtree(size_t node) const override {
        if (own_) return own_->subtree(node);
        const auto ref = shared_->mirror.refOf(flat_, node);
        if (!ref) return nullptr;
        return std::unique_ptr<LiveTree>(new AtspiLiveTree(shared_, *ref));
    }

private:
    // What the trees taken from one another share: one copy of the elements, kept current by the
    // events of their application.
    struct Shared {
        explicit Shared(const Ref& r) : root(r), mirror(r, kUpdateDeadline), service(r.service) {}
        Ref root;
        Mirror mirror;
        QString service;
        std::shared_ptr<Inbox> inbox;
        int generation = 0;
    };
    AtspiLiveTree(std::shared_ptr<Shared> shared, Ref top) : shared_(std::move(shared)), top_(std::move(top)) {}

    std::shared_ptr<Shared> shared_;
    Ref top_;                               // the root of this tree
    std::vector<int> flat_;                 // the items of its last update's nodes
    bool complete_ = false;
    std::unique_ptr<AtspiLiveTree> own_;    // set once it reads on its own
};

// ---- elements

class AtspiElementImpl final : public detail::ElementImpl {
public:
    explicit AtspiElementImpl(Ref ref) : ref_(std::move(ref)) {}

    static Element wrap(const Ref& ref) {
        if (ref.service.isEmpty() || ref.path.isEmpty() || ref.path == kNullPath) return {};
        return Element(std::make_shared<AtspiElementImpl>(ref));
    }

    std::optional<Role> role() const override {
        auto args = callNow(ref_, kAccessible, QStringLiteral("GetRole"));
        if (!args) return std::nullopt;
        auto raw = roleOf(*args);
        if (!raw) return std::nullopt;
        return mapRole(*raw);
    }

    std::optional<std::string> subrole() const override {
        auto args = callNow(ref_, kAccessible, QStringLiteral("GetAttributes"));
        if (!args) return std::nullopt;
        TreeNode node;
        applyAttributes(attributesOf(*args), node);
        return node.subrole;
    }

    std::optional<std::string> title() const override { return property(QStringLiteral("Name")); }
    std::optional<std::string> description() const override { return property(QStringLiteral("Description")); }

    std::optional<std::string> value() const override {
        auto info = read();
        return info ? info->value : std::nullopt;
    }

    std::vector<std::string> classes() const override {
        auto args = callNow(ref_, kAccessible, QStringLiteral("GetAttributes"));
        if (!args) return {};
        TreeNode node;
        applyAttributes(attributesOf(*args), node);
        return node.classes;
    }

    std::vector<Element> children() const override {
        std::vector<Element> out;
        auto args = callNow(ref_, kAccessible, QStringLiteral("GetChildren"));
        if (!args) return out;
        for (const auto& ref : refsOf(*args)) {
            if (auto e = wrap(ref)) out.push_back(std::move(e));
        }
        return out;
    }

    std::optional<std::string> url() const override {
        for (const char* name : {"DocURL", "URI"}) {
            auto args = callNow(ref_, QStringLiteral("org.a11y.atspi.Document"), QStringLiteral("GetAttributeValue"),
                                {QString::fromLatin1(name)});
            if (!args) continue;
            if (auto text = stringOf(*args)) return text;
        }
        return std::nullopt;
    }

    std::optional<Element> child(size_t index) const override {
        auto args = callNow(ref_, kAccessible, QStringLiteral("GetChildAtIndex"), {static_cast<int>(index)});
        if (!args) return std::nullopt;
        auto ref = singleRef(*args);
        if (!ref) return std::nullopt;
        return wrap(*ref);
    }

    std::optional<ElementInfo> read() const override {
        auto bus = Bus::shared().get();
        if (!bus) return std::nullopt;
        auto answers = readMany(*bus, {ref_}, {Want{}});
        auto& a = answers[0];
        if (a.status != Answer::Status::ok) return std::nullopt;
        ElementInfo info;
        info.role = a.node.role;
        info.title = std::move(a.node.title);
        info.description = std::move(a.node.description);
        info.value = std::move(a.node.value);
        info.classes = std::move(a.node.classes);
        for (const auto& ref : a.children) {
            if (auto e = wrap(ref)) info.children.push_back(std::move(e));
        }
        return info;
    }

    bool readTree(size_t maxNodes, std::vector<TreeNode>& out) const override {
        if (out.size() >= maxNodes) return true;
        auto bus = Bus::shared().get();
        if (!bus) return false;
        Mirror mirror(ref_, kReadDeadline);
        mirror.reset();
        std::vector<TreeNode> nodes;
        if (!mirror.update(*bus, maxNodes - out.size(), nodes)) return false;
        const size_t base = out.size();
        for (auto& node : nodes) {
            if (node.parent) *node.parent += base;
            node.end += base;
            out.push_back(std::move(node));
        }
        return true;
    }

    std::optional<Element> searchLevels(const Element&, int maxLevels, int64_t budget, const NodeTest& match,
                                        const NodeTest& enter) const override {
        auto bus = Bus::shared().get();
        if (!bus) return std::nullopt;
        // A level's elements are read first and their children asked for only once none of them
        // matched, and only of those the search enters, when it goes a level further: a list of
        // children can be an application's dearest answer (Qt's bridge takes time in the square of
        // their number to give it), and the element found is often read whole next.
        auto batches = [](const std::vector<Ref>& refs, const auto& each) {
            for (size_t start = 0; start < refs.size(); start += kBatch) {
                each(std::vector<Ref>(refs.begin() + static_cast<std::ptrdiff_t>(start),
                                      refs.begin() + static_cast<std::ptrdiff_t>(std::min(refs.size(), start + kBatch))));
            }
        };
        std::vector<Ref> level{ref_};
        int64_t visited = 0;
        for (int depth = 0; depth < maxLevels && !level.empty(); ++depth) {
            if (budget >= 0 && visited >= budget) break;
            visited += static_cast<int64_t>(level.size());
            std::optional<Ref> found;
            std::vector<Ref> entered;
            batches(level, [&](const std::vector<Ref>& batch) {
                if (found) return;
                const auto answers = readMany(*bus, batch, std::vector<Want>(batch.size(), Want{true, false}));
                for (size_t k = 0; k < batch.size(); ++k) {
                    const auto& a = answers[k];
                    if (a.status != Answer::Status::ok) continue;
                    if (match(a.node)) {
                        found = batch[k];
                        return;
                    }
                    if (enter && !enter(a.node)) continue;
                    entered.push_back(batch[k]);
                }
            });
            if (found) return wrap(*found);
            const bool deeper = depth + 1 < maxLevels && (budget < 0 || visited < budget);
            if (!deeper) break;
            std::vector<Ref> next;
            batches(entered, [&](const std::vector<Ref>& batch) {
                const auto answers = readMany(*bus, batch, std::vector<Want>(batch.size(), Want{false, true}));
                for (const auto& a : answers) {
                    if (a.status == Answer::Status::ok) next.insert(next.end(), a.children.begin(), a.children.end());
                }
            });
            level = std::move(next);
        }
        return std::nullopt;
    }

    std::unique_ptr<LiveTree> liveTree(const Element&) const override { return std::make_unique<AtspiLiveTree>(ref_); }

    bool same(const detail::ElementImpl& other) const override {
        const auto* o = dynamic_cast<const AtspiElementImpl*>(&other);
        return o && o->ref_ == ref_;
    }

    const Ref& ref() const { return ref_; }

private:
    std::optional<std::string> property(const QString& name) const {
        auto args = callNow(ref_, kProperties, QStringLiteral("Get"), {kAccessible, name});
        if (!args) return std::nullopt;
        return stringOf(*args);
    }

    Ref ref_;
};

const Ref* refOfElement(const Element& element) {
    const auto* impl = dynamic_cast<const AtspiElementImpl*>(element.impl());
    return impl ? &impl->ref() : nullptr;
}

}  // namespace

AtspiAccessibility& AtspiAccessibility::shared() {
    static AtspiAccessibility* instance = new AtspiAccessibility();
    return *instance;
}

bool AtspiAccessibility::busReachable() {
    const auto reply = sessionCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           !reply.arguments().at(0).toString().isEmpty();
}

std::optional<bool> AtspiAccessibility::enabled() {
    const auto reply = sessionCall(kProperties, QStringLiteral("Get"),
                                   {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const auto v = unwrap(reply.arguments().at(0));
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

bool AtspiAccessibility::setEnabled(bool on) {
    const auto reply = sessionCall(kProperties, QStringLiteral("Set"),
                                   {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                                    QVariant::fromValue(QDBusVariant(QVariant(on)))});
    std::lock_guard lock(mutex_);
    trustCheckedAt_ = {};
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool AtspiAccessibility::trusted() {
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (trustCheckedAt_ != Clock::time_point{} && now - trustCheckedAt_ < std::chrono::seconds(1)) {
            return trustedCache_;
        }
    }
    const bool ok = enabled().value_or(false) && Bus::shared().get().has_value();
    std::lock_guard lock(mutex_);
    trustCheckedAt_ = Clock::now();
    trustedCache_ = ok;
    return ok;
}

std::vector<Application> AtspiAccessibility::runningApplications() {
    std::vector<Application> out;
    auto bus = Bus::shared().get();
    if (!bus) return out;
    auto args = callNow({kRegistryService, kRootPath}, kAccessible, QStringLiteral("GetChildren"));
    if (!args) return out;
    auto* names = bus->interface();
    for (const auto& ref : refsOf(*args)) {
        if (out.size() >= static_cast<size_t>(kMaxApplications)) break;
        if (ref.service.isEmpty()) continue;
        const QDBusReply<uint> pid = names->servicePid(ref.service);
        if (!pid.isValid() || pid.value() == 0) continue;
        Application a;
        a.pid = pid.value();
        a.identifier = executableName(a.pid);
        a.element = AtspiElementImpl::wrap(ref);
        out.push_back(std::move(a));
    }
    return out;
}

std::vector<Element> AtspiAccessibility::windows(const Element& application) {
    // An application's children on the bus are its top-level windows, whatever role the toolkit
    // gives them (Qt reports a plain top-level widget as a filler).
    return application.children();
}

std::optional<Element> AtspiAccessibility::focusedWindow(const Element& application) {
    for (const auto& window : windows(application)) {
        const Ref* ref = refOfElement(window);
        if (!ref) continue;
        auto args = callNow(*ref, kAccessible, QStringLiteral("GetState"));
        if (!args) continue;
        const auto states = qdbus_cast<QList<uint>>(args->at(0));
        if (!states.isEmpty() && (states.at(0) & (1u << ATSPI_STATE_ACTIVE))) return window;
    }
    return std::nullopt;
}

bool AtspiAccessibility::enableManualAccessibility(const Application&) {
    // AT-SPI has no per-application switch: toolkits follow the session flag (EnabledScope).
    return false;
}

}  // namespace velto::platform::accessibility

#include "AtspiAccessibility.moc"
