// Velto's entry point. The first process of the user runs the application (AppRoot: the models,
// the main window, the tray item) and takes the links that later starts hand over on its socket.
// A later start forwards its links (or asks for the window) and exits.
#include "accounts/SignInCallbackChannel.h"
#include "app/desktop/FrameCounts.h"
#include "app/desktop/RenderLoop.h"
#include "app/wiring/AppRoot.h"
#include "app/wiring/Startup.h"
#include "core/AppConfig.h"
#include "core/SleepEnd.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/SerialQueue.h"
#include "core/StartupClock.h"

#include <QApplication>
#include <QLockFile>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <optional>

VELTO_LOGGING_CATEGORY(lcMain, "velto.app")

using namespace velto;
using namespace velto::core;
using namespace velto::app;
using Channel = accounts::SignInCallbackChannel;

int main(int argc, char** argv) {
    startup::mark("main");
    wiring::tuneAllocator();

    // Where Qt Quick draws with OpenGL on Mesa's software rasteriser all the same (the user chose
    // OpenGL; the windows' own drawing is drawInSoftwareWithoutGraphicsCard, in AppRoot), the
    // rasteriser starts a drawing thread per processor for every window: for Velto's frames that
    // costs more in hand-overs than it gains (one thread beside the thread that renders drew the
    // live page for a fifth less time than two, a quarter less than four). The variable means
    // nothing to other drivers, and one set by the user is kept.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "1");
    // Which OpenGL this display has, asked in a child while this process starts up (before any
    // thread exists): AppRoot reads the answer before its first window.
    desktop::GraphicsProbe graphics = desktop::GraphicsProbe::start(argc, argv);
    QApplication app(argc, argv);
    startup::mark("application");
    QCoreApplication::setApplicationName(QStringLiteral("Velto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QGuiApplication::setApplicationDisplayName(AppConfig::appDisplayName());
    QGuiApplication::setDesktopFileName(AppConfig::appBundleIdentifier());
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Before anything opens the store: the socket of later starts' links, then the store's lock.
    const QStringList links = wiring::linksIn(QCoreApplication::arguments());
    Channel channel(Channel::defaultPath(AppConfig::appBundleIdentifier()), {});
    if (const std::optional<int> handedOver = wiring::handOverToRunningVelto(channel, links)) return *handedOver;
    const QString dataFolder = paths::appSupportDirectory();
    paths::makePrivateFolder(dataFolder);
    QLockFile storeLock(dataFolder + QStringLiteral("/velto.lock"));
    if (!wiring::lockStore(storeLock, dataFolder)) return 1;
    qCInfo(lcMain, "Velto %s starting; data in %s", VELTO_VERSION, qPrintable(dataFolder));

    std::unique_ptr<wiring::AppRoot> root;
    try {
        root = std::make_unique<wiring::AppRoot>(graphics, channel);
    } catch (const wiring::DatabaseUnavailable& failure) {
        // Nothing could be recorded or shown without the database.
        qCCritical(lcMain, "%s", failure.what());
        std::fprintf(stderr, "%s\n", failure.what());
        wiring::showFatalMessage(QString::fromUtf8(failure.what()));
        return 1;
    }
    if (!root->show(links)) return 1;

    const std::unique_ptr<desktop::FrameCounts> frameCounts = desktop::FrameCounts::fromEnvironment();
    const int status = app.exec();
    // Results that reached the loop as it ended still go to the coroutines that wait for them,
    // while everything they come back to stands.
    if (!SerialQueue::settleAwaiters(std::chrono::seconds(5)))
        qCWarning(lcMain, "Quitting with work still waiting for the database or a background queue");
    // The loops and waits still asleep on the clock end now, so that none of them outlives the
    // quit; what their ends hand to a queue is settled as above.
    if (const int ended = endSleeps(); ended > 0) {
        qCDebug(lcMain, "Quitting: %d waits asleep on the clock ended", ended);
        if (!SerialQueue::settleAwaiters(std::chrono::seconds(2)))
            qCWarning(lcMain, "Quitting with work still waiting for the database or a background queue");
    }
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
