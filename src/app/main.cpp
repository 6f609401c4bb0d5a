// Velto's entry point.
#include "core/Logging.h"
#include "core/Paths.h"

#include <QCoreApplication>
#include <QTimer>

VELTO_LOGGING_CATEGORY(lcApp, "velto.app")

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    qCInfo(lcApp, "Velto %s starting; data in %s", VELTO_VERSION, qPrintable(velto::paths::appSupportDirectory()));
    return 0;
}
