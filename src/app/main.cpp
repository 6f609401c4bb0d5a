// Velto's entry point: builds the application's object graph and runs the event loop.
#include "app/wiring/VeltoApp.h"
#include "core/Logging.h"
#include "core/Paths.h"

#include <QGuiApplication>
#include <csignal>
#include <memory>
#include <qcoro/qcorotask.h>

VELTO_LOGGING_CATEGORY(lcMain, "velto.app")

namespace {

// A termination signal ends the event loop from the loop itself.
void quitOnSignal(int) { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection); }

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qCInfo(lcMain, "Velto %s starting; data in %s", VELTO_VERSION, qPrintable(velto::paths::appSupportDirectory()));

    auto graph = std::make_unique<velto::app::VeltoApp>(velto::app::VeltoApp::Options{});
    graph->start();
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int status = app.exec();

    // A recording in progress is stopped with the quitting bounds before the graph goes.
    bool stopped = false;
    auto stopping = [&]() -> QCoro::Task<void> {
        auto quitting = graph->quit();
        co_await quitting;
        stopped = true;
    };
    auto running = stopping();
    while (!stopped) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    graph.reset();
    return status;
}
