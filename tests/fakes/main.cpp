// velto-fake-service: the fake Velto service as a development server on 127.0.0.1.
//   velto-fake-service [--port N] [--prefix /api]
// Prints the root URL to point the application at (VELTO_API_BASE_URL) and serves until stopped.
// Any e-mail address signs in with any non-empty password.
#include "fakes/FakeVeltoService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velto-fake-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake Velto service for development, on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("8787"));
    QCommandLineOption prefixOption(QStringLiteral("prefix"), QStringLiteral("Path of the root URL, such as /api."),
                                    QStringLiteral("path"), QString());
    parser.addOption(portOption);
    parser.addOption(prefixOption);
    parser.process(app);

    velto::fakes::FakeVeltoService service(parser.value(prefixOption));
    service.setAcceptAnyPassword(true);
    if (!service.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "velto-fake-service: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    QObject::connect(&service, &velto::fakes::FakeVeltoService::codeSent, [](const QString& key, const QString& code) {
        std::printf("code for %s: %s\n", qPrintable(key), qPrintable(code));
        std::fflush(stdout);
    });
    std::printf("%s\n", qPrintable(service.rootUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}
