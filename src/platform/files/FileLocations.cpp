#include "platform/files/FileLocations.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcorosignal.h>

namespace velto::platform::files {

Q_LOGGING_CATEGORY(lcFiles, "velto.files")

namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

bool hasService(const QString& name) {
    auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(name).value();
}

// The portal's file filter: a name and its rules, (0, glob) or (1, MIME type).
struct PortalRule {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalRule> rules;
};

}  // namespace
}  // namespace velto::platform::files

Q_DECLARE_METATYPE(velto::platform::files::PortalRule)
Q_DECLARE_METATYPE(velto::platform::files::PortalFilter)

namespace velto::platform::files {
namespace {

QDBusArgument& operator<<(QDBusArgument& out, const PortalRule& rule) {
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}

// Receives the portal's Response signal of one request.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void onResponse(uint code, const QVariantMap& results) { emit answered(code, results); }
signals:
    void answered(uint code, QVariantMap results);
};

}  // namespace

namespace {
bool openFolderOf(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
}  // namespace

bool showInFileManager(const QStringList& paths) {
    if (paths.isEmpty()) return false;
    if (hasService(kFileManager)) {
        QStringList uris;
        for (const auto& p : paths) uris << QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath()).toString();
        auto call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                   kFileManager, QStringLiteral("ShowItems"));
        call << uris << QString();
        // Asked without waiting; a file manager that answers with an error gets the folder opened.
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [first = paths.front()](QDBusPendingCallWatcher* w) {
            if (w->isError()) {
                qCInfo(lcFiles) << "the file manager refused to show the files:" << w->error().message();
                openFolderOf(first);
            }
            w->deleteLater();
        });
        return true;
    }
    qCInfo(lcFiles) << "no file manager on the session bus; opening the folder";
    return openFolderOf(paths.front());
}

bool openWithDefaultApplication(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopFileLocations::showItems(const QStringList& paths) { return showInFileManager(paths); }

QCoro::Task<std::optional<QString>> DesktopFileLocations::chooseSaveFile(SaveRequest request) {
    if (hasService(kPortal)) {
        const QString token = QStringLiteral("velto%1").arg(QRandomGenerator::global()->generate());
        QVariantMap options;
        options.insert(QStringLiteral("handle_token"), token);
        options.insert(QStringLiteral("current_name"), request.suggestedName);
        options.insert(QStringLiteral("modal"), true);
        qDBusRegisterMetaType<PortalRule>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        PortalFilter filter{request.filterName, {}};
        for (const auto& pattern : request.patterns) filter.rules.push_back({0u, pattern});
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter>{filter}));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
        auto call = QDBusMessage::createMethodCall(kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                   QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                   QStringLiteral("SaveFile"));
        call << QString() << request.title << options;
        auto bus = QDBusConnection::sessionBus();
        const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        auto response = std::make_unique<PortalResponse>();
        bus.connect(kPortal, handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                    response.get(), SLOT(onResponse(uint, QVariantMap)));
        const QDBusMessage reply = co_await bus.asyncCall(call);
        if (reply.type() != QDBusMessage::ErrorMessage) {
            const auto [code, results] = co_await qCoro(response.get(), &PortalResponse::answered);
            if (code != 0) co_return std::nullopt;
            const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
            if (uris.isEmpty()) co_return std::nullopt;
            const QUrl url(uris.front());
            if (!url.isLocalFile()) co_return std::nullopt;
            co_return url.toLocalFile();
        }
        qCInfo(lcFiles) << "the portal's file chooser failed:" << reply.errorMessage();
    }
    throw NoSaveDialog();
}

}  // namespace velto::platform::files

#include "FileLocations.moc"
