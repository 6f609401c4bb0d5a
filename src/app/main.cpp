// Velto's entry point. The first process of the user runs the application (AppRoot: the models,
// the main window, the tray item) and takes the links that later starts hand over on its socket.
// A later start forwards its links (or asks for the window) and exits.
#include "accounts/SignInCallbackChannel.h"
#include "app/desktop/FrameCounts.h"
#include "app/desktop/RenderLoop.h"
#include "app/wiring/AppRoot.h"
#include "core/AppConfig.h"
#include "core/Logging.h"
#include "core/Paths.h"

#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>

VELTO_LOGGING_CATEGORY(lcMain, "velto.app")

namespace {

using namespace velto;
using namespace velto::app;
using Channel = accounts::SignInCallbackChannel;

// The allocator gives each thread that allocates an arena of its own (up to eight per processor),
// and memory freed in one stays there: with the render, audio and recognition threads a
// recording kept 5 to 10 MB more resident than with two arenas, and ran no slower. A limit set
// by the user (MALLOC_ARENA_MAX) is kept.
void limitAllocatorArenas() {
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 2);
}

QStringList linksIn(const QStringList& arguments) {
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) links.push_back(arguments[i]);
    return links;
}

// One instance per user: where another Velto listens, this start hands over its links (or asks
// for the window) and ends with the status returned; none while this one is the first.
std::optional<int> handOverToRunningVelto(Channel& channel, const QStringList& links) {
    switch (channel.listen()) {
    case Channel::Listening::listening: return std::nullopt;
    case Channel::Listening::unavailable:
        qCWarning(lcMain, "Velto cannot listen for links at %s; this one runs without them", qPrintable(channel.path()));
        return std::nullopt;
    case Channel::Listening::anotherInstance: break;
    }
    // Another Velto holds the store: this start never opens it, whatever became of its links.
    const QStringList messages = links.isEmpty() ? QStringList{QString::fromLatin1(AppRoot::showWindowMessage)} : links;
    const Channel::HandOver handed = Channel::handOver(messages, channel.path());
    for (const QString& refused : handed.refused) {
        const QString message = QStringLiteral("Velto dropped a link it cannot hand over (%1 characters%2)")
                                    .arg(refused.size())
                                    .arg(refused.contains(QLatin1Char('\n')) || refused.contains(QLatin1Char('\r'))
                                             ? QStringLiteral(", holding a line break")
                                             : QStringLiteral(", too long"));
        qCWarning(lcMain, "%s", qPrintable(message));
    }
    if (handed.unreachable) {
        qCWarning(lcMain, "Another Velto holds %s but did not take what this start brought; this start ends",
                  qPrintable(channel.path()));
        return 1;
    }
    qCInfo(lcMain, "Velto already runs: handed over to it");
    return handed.refused.isEmpty() ? 0 : 1;
}

// The store is one process's: a Velto that runs with its socket gone (or not yet made) still
// holds this lock, and a start that finds it held ends before it opens anything. A lock that
// cannot be made at all (the folder cannot be written) leaves the database to say why.
bool lockStore(QLockFile& storeLock, const QString& dataFolder) {
    storeLock.setStaleLockTime(0);
    if (storeLock.tryLock(0) || storeLock.error() != QLockFile::LockFailedError) return true;
    qint64 pid = 0;
    QString host, program;
    storeLock.getLockInfo(&pid, &host, &program);
    qCWarning(lcMain, "Another Velto (process %lld) uses %s; this start ends", static_cast<long long>(pid),
              qPrintable(dataFolder));
    return false;
}

// A start from the desktop has no terminal to read: the message that ends it is also shown in a
// dialog, wherever there is a screen to show it on.
void showFatalMessage(const QString& message) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    QMessageBox box(QMessageBox::Critical, AppConfig::appDisplayName(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatalMessage"));
    box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    limitAllocatorArenas();

    // Where Qt Quick draws with OpenGL on Mesa's software rasteriser all the same (the user chose
    // OpenGL; the windows' own drawing is drawInSoftwareWithoutGraphicsCard, in AppRoot), the
    // rasteriser starts a drawing thread per processor for every window: for Velto's frames that
    // costs more in hand-overs than it gains (one thread beside the thread that renders drew the
    // live page for a fifth less time than two, a quarter less than four). The variable means
    // nothing to other drivers, and one set by the user is kept.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "1");
    // Which OpenGL this display has, asked in a child while this process starts up (before any
    // thread exists): AppRoot reads the answer before its first window.
    GraphicsProbe graphics = GraphicsProbe::start(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QGuiApplication::setApplicationDisplayName(AppConfig::appDisplayName());
    QGuiApplication::setDesktopFileName(AppConfig::appBundleIdentifier());
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Before anything opens the store: the socket of later starts' links, then the store's lock.
    const QStringList links = linksIn(QCoreApplication::arguments());
    Channel channel(Channel::defaultPath(AppConfig::appBundleIdentifier()), {});
    if (const std::optional<int> handedOver = handOverToRunningVelto(channel, links)) return *handedOver;
    const QString dataFolder = paths::appSupportDirectory();
    paths::makePrivateFolder(dataFolder);
    QLockFile storeLock(dataFolder + QStringLiteral("/velto.lock"));
    if (!lockStore(storeLock, dataFolder)) return 1;
    qCInfo(lcMain, "Velto %s starting; data in %s", VELTO_VERSION, qPrintable(dataFolder));

    std::unique_ptr<AppRoot> root;
    try {
        root = std::make_unique<AppRoot>(graphics, channel);
    } catch (const DatabaseUnavailable& failure) {
        // Nothing could be recorded or shown without the database.
        qCCritical(lcMain, "%s", failure.what());
        std::fprintf(stderr, "%s\n", failure.what());
        showFatalMessage(QString::fromUtf8(failure.what()));
        return 1;
    }
    if (!root->show(links)) return 1;

    const std::unique_ptr<FrameCounts> frameCounts = FrameCounts::fromEnvironment();
    const int status = app.exec();
    // The gate let the loop end only with the recorder idle: the root's parts go in reverse order
    // (the windows, the views' models, the application's models).
    const QString relaunchProgram = root->relaunchProgram();
    root.reset();
    // An installed update starts as this process ends.
    if (!relaunchProgram.isEmpty()) {
        qCInfo(lcMain, "Starting the updated Velto");
        storeLock.unlock();  // the store is the new one's from here
        QProcess::startDetached(relaunchProgram, {});
    }
    return status;
}
