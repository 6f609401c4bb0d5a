#include "platform/files/FileLocations.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcoroprocess.h>

namespace velto::platform::files {

Q_LOGGING_CATEGORY(lcFiles, "velto.files")

namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

bool hasService(const QString& name) {
    auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(name).value();
}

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

namespace {

// The desktop's opener on the folder: true when it opened it (it ended well, or still runs what it
// started after a while); false when it is missing or ended with a failure (xdg-open's "no method
// available").
QCoro::Task<bool> openFolderAwaited(QString path) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) co_return false;
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(opener, {QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString()});
    const bool started = co_await qCoro(process).waitForStarted(3000);
    if (!started) {
        process->deleteLater();
        co_return false;
    }
    const bool finished = co_await qCoro(process).waitForFinished(3000);
    if (!finished) {
        // A viewer the opener runs in the foreground: it goes on; the process object goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    co_return opened;
}

}  // namespace

QCoro::Task<bool> revealInFileManager(QStringList paths) {
    if (paths.isEmpty()) co_return false;
    const QString first = paths.front();
    if (hasService(kFileManager)) {
        QStringList uris;
        for (const auto& p : paths) uris << QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath()).toString();
        auto call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                   kFileManager, QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(call);
        if (reply.type() != QDBusMessage::ErrorMessage) co_return true;
        qCInfo(lcFiles) << "the file manager refused to show the files:" << reply.errorMessage();
    } else {
        qCInfo(lcFiles) << "no file manager on the session bus; opening the folder";
    }
    const bool opened = co_await openFolderAwaited(first);
    if (!opened) qCInfo(lcFiles) << "nothing on this desktop opened the folder";
    co_return opened;
}

bool DesktopFileLocations::showItems(const QStringList& paths) { return showInFileManager(paths); }

QCoro::Task<bool> DesktopFileLocations::revealItems(QStringList paths) {
    auto revealing = revealInFileManager(std::move(paths));
    co_return co_await revealing;
}

namespace {
SaveDialog& installedDialog() {
    static SaveDialog dialog;
    return dialog;
}
}  // namespace

void setSaveDialog(SaveDialog dialog) { installedDialog() = std::move(dialog); }

QCoro::Task<std::optional<QString>> DesktopFileLocations::chooseSaveFile(SaveRequest request) {
    // A copy: the dialog may be replaced while this one is open.
    const SaveDialog dialog = installedDialog();
    if (!dialog) throw NoSaveDialog();
    auto choosing = dialog(std::move(request));
    co_return co_await choosing;
}

}  // namespace velto::platform::files

