#include "core/AppConfig.h"

#include "core/Paths.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <mutex>

#ifndef VELTO_CONFIG_API_BASE_URL
#define VELTO_CONFIG_API_BASE_URL ""
#endif
#ifndef VELTO_CONFIG_ENVIRONMENT
#define VELTO_CONFIG_ENVIRONMENT "development"
#endif
#ifndef VELTO_CONFIG_VERSION
#define VELTO_CONFIG_VERSION ""
#endif
#ifndef VELTO_CONFIG_BUILD_NUMBER
#define VELTO_CONFIG_BUILD_NUMBER ""
#endif
#ifndef VELTO_CONFIG_UPDATE_FEED_URL
#define VELTO_CONFIG_UPDATE_FEED_URL ""
#endif
#ifndef VELTO_CONFIG_UPDATE_PUBLIC_KEY
#define VELTO_CONFIG_UPDATE_PUBLIC_KEY ""
#endif

namespace velto::core::AppConfig {

namespace {

struct Setting {
    const char* key;
    const char* variable;
    const char* compiled;  // "" means not configured
};

const Setting kSettings[] = {
    {"VeltoApiBaseUrl", "VELTO_API_BASE_URL", VELTO_CONFIG_API_BASE_URL},
    {"VeltoAppEnv", "VELTO_ENVIRONMENT", VELTO_CONFIG_ENVIRONMENT},
    {"VeltoAppId", "VELTO_APP_ID", ""},
    {"VeltoAppName", "VELTO_APP_NAME", ""},
    {"VeltoDisplayName", "VELTO_DISPLAY_NAME", ""},
    {"VeltoVersion", "VELTO_VERSION", VELTO_CONFIG_VERSION},
    {"VeltoBuildNumber", "VELTO_BUILD_NUMBER", VELTO_CONFIG_BUILD_NUMBER},
    {"VeltoUpdateFeedURL", "VELTO_UPDATE_FEED_URL", VELTO_CONFIG_UPDATE_FEED_URL},
    {"VeltoUpdatePublicKey", "VELTO_UPDATE_PUBLIC_KEY", VELTO_CONFIG_UPDATE_PUBLIC_KEY},
};

std::mutex testMutex;
const std::map<QString, QString>* testValues = nullptr;

std::optional<QString> environment(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
}

}  // namespace

std::optional<QString> infoString(const QString& key) {
    for (const Setting& setting : kSettings) {
        if (key != QLatin1String(setting.key)) continue;
        if (auto value = environment(setting.variable)) return value;
        {
            std::lock_guard lock(testMutex);
            if (testValues) {
                auto it = testValues->find(key);
                if (it == testValues->end()) return std::nullopt;
                return it->second;
            }
        }
        if (*setting.compiled) return QString::fromUtf8(setting.compiled);
        return std::nullopt;
    }
    {
        std::lock_guard lock(testMutex);
        if (testValues) {
            auto it = testValues->find(key);
            if (it != testValues->end()) return it->second;
        }
    }
    return environment(key.toUtf8().constData());
}

std::optional<QUrl> apiBaseURLIfValid() {
    const auto text = infoString(QStringLiteral("VeltoApiBaseUrl"));
    if (!text || text->isEmpty()) return std::nullopt;
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QUrl apiBaseURL() {
    auto url = apiBaseURLIfValid();
    if (!url) qFatal("%s", kMissingBaseURLMessage);
    return *url;
}

QString versionString() {
    const QString shortVersion = infoString(QStringLiteral("VeltoVersion")).value_or(QStringLiteral("0"));
    const QString build = infoString(QStringLiteral("VeltoBuildNumber")).value_or(QStringLiteral("0"));
    return shortVersion + QStringLiteral(" (") + build + QLatin1Char(')');
}

const QString& appBundleIdentifier() {
    static const QString value = infoString(QStringLiteral("VeltoAppId")).value_or(QStringLiteral("velto.mac"));
    return value;
}

const QString& appDisplayName() {
    static const QString value = infoString(QStringLiteral("VeltoDisplayName")).value_or(QStringLiteral("Velto"));
    return value;
}

QString appSupportDirectory() { return paths::appSupportDirectory(); }

void setInfoForTesting(const std::map<QString, QString>* values) {
    std::lock_guard lock(testMutex);
    testValues = values;
}

}  // namespace velto::core::AppConfig
