#pragma once
// The application's identity and build configuration.
//
// The "information dictionary" is the build's configuration: values compiled in from the CMake
// settings (VELTO_API_BASE_URL, VELTO_ENVIRONMENT, the version), each overridden at run time by an
// environment variable of the same setting name. Keys are those the rest of the system asks for:
//   "VeltoApiBaseUrl"       VELTO_API_BASE_URL       the service's root URL
//   "VeltoAppEnv"           VELTO_ENVIRONMENT        the environment name ("production", "staging", "development")
//   "VeltoAppId"            VELTO_APP_ID             the application's id: its URL scheme, desktop entry and
//                                                    keyring service ("velto.mac" when unset)
//   "VeltoAppName"          VELTO_APP_NAME           the name of the data folder ("Velto" when unset)
//   "VeltoDisplayName"      VELTO_DISPLAY_NAME       the name people see
//   "VeltoVersion"          VELTO_VERSION            the version people see ("2.3.1")
//   "VeltoBuildNumber"      VELTO_BUILD_NUMBER       the build's number ("412")
//   "VeltoUpdateFeedURL"    VELTO_UPDATE_FEED_URL    the update feed; none: no updater
//   "VeltoUpdatePublicKey"  VELTO_UPDATE_PUBLIC_KEY  the Ed25519 key of the update artefacts (base64)
// Any other key is read from the environment variable of that exact name. The application's id
// stays "velto.mac" when unset: the keyring items and the links of earlier builds carry it.
#include <QString>
#include <QUrl>
#include <map>
#include <optional>

namespace velto::core::AppConfig {

// The key's value as stored (no trimming; an empty value stays empty); none when it is not set.
std::optional<QString> infoString(const QString& key);

// The service's root URL. Stops the process with a fatal error naming VELTO_API_BASE_URL when the
// setting is missing, empty or not a URL. Read on every call.
QUrl apiBaseURL();
// The same rule without stopping: none where apiBaseURL() would stop.
std::optional<QUrl> apiBaseURLIfValid();
// The fatal message.
inline constexpr const char* kMissingBaseURLMessage =
    "VELTO_API_BASE_URL missing or malformed — set it in the environment or the build configuration";

// "<short version> (<build>)", each part "0" when missing: "2.3.1 (412)", "1.0 (0)".
QString versionString();

// Computed once, on first use.
const QString& appBundleIdentifier();  // "velto.mac" when none is configured
const QString& appDisplayName();       // "Velto" when none is configured
// The application's data folder ($XDG_DATA_HOME/Velto, see core/Paths.h); not created.
QString appSupportDirectory();

// Tests replace the compiled-in values (environment variables still win); nullptr restores them.
void setInfoForTesting(const std::map<QString, QString>* values);

}  // namespace velto::core::AppConfig
