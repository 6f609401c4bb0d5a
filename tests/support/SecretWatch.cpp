#include "support/SecretWatch.h"

#include "support/IssuedSecrets.h"

#include <QDirIterator>
#include <QFile>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace velto::test {
namespace {
QtMessageHandler previousHandler = nullptr;
bool installed = false;

void watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const auto secret = secrets::foundIn(message)) {
        ADD_FAILURE() << "A " << secret->kind.toStdString() << " issued by a fake appears in a log line of "
                      << (context.category ? context.category : "default") << ": "
                      << secrets::redacted(message).toStdString();
    }
    if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

bool installSecretWatch() {
    if (installed) return true;
    if (qEnvironmentVariable("VELTO_SECRET_WATCH") != QLatin1String("1")) return false;
    installed = true;
    previousHandler = qInstallMessageHandler(watch);
    return true;
}

bool secretWatchInstalled() { return installed; }

void failOnSecretsIn(const QString& folder) {
    if (!installed || secrets::all().empty()) return;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.size() > 16 * 1024 * 1024 || !file.open(QIODevice::ReadOnly)) continue;
        if (const auto secret = secrets::foundIn(file.readAll()))
            ADD_FAILURE() << "A " << secret->kind.toStdString() << " issued by a fake is stored in " << path.toStdString();
    }
}

}  // namespace velto::test
