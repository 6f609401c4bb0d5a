// The build configuration: base URL, version text, identity fall-backs.
#include "core/AppConfig.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;

namespace {
struct Info {
    explicit Info(std::map<QString, QString> v) : values(std::move(v)) { AppConfig::setInfoForTesting(&values); }
    ~Info() { AppConfig::setInfoForTesting(nullptr); }
    std::map<QString, QString> values;
};
}  // namespace

TEST(AppConfig, InfoStringsAsStored) {
    Info info(std::map<QString, QString>{{"VeltoApiBaseUrl", "http://127.0.0.1:9/api"}, {"Empty", ""}, {"VeltoAppEnv", " staging "}});
    EXPECT_EQ(AppConfig::infoString("Empty"), "");
    EXPECT_EQ(AppConfig::infoString("VeltoAppEnv"), " staging ");
    EXPECT_EQ(AppConfig::infoString("Missing"), std::nullopt);
    EXPECT_EQ(AppConfig::apiBaseURL(), QUrl("http://127.0.0.1:9/api"));
}

TEST(AppConfig, VersionTextFallsBackToZeroForEachPart) {
    {
        Info info(std::map<QString, QString>{{"VeltoVersion", "1.0"}});
        EXPECT_EQ(AppConfig::versionString(), "1.0 (0)");
    }
    {
        Info info(std::map<QString, QString>{});
        EXPECT_EQ(AppConfig::versionString(), "0 (0)");
    }
    Info info(std::map<QString, QString>{{"VeltoVersion", "2.3.1"}, {"VeltoBuildNumber", "412"}});
    EXPECT_EQ(AppConfig::versionString(), "2.3.1 (412)");
}

TEST(AppConfig, EnvironmentVariableWinsOverTheBuild) {
    Info info(std::map<QString, QString>{{"VeltoApiBaseUrl", "http://127.0.0.1:9"}});
    qputenv("VELTO_API_BASE_URL", "http://127.0.0.1:10/x");
    EXPECT_EQ(AppConfig::apiBaseURL(), QUrl("http://127.0.0.1:10/x"));
    qunsetenv("VELTO_API_BASE_URL");
}

TEST(AppConfig, IdentityFallBacks) {
    EXPECT_EQ(AppConfig::appBundleIdentifier(), "velto.mac");
    EXPECT_EQ(AppConfig::appDisplayName(), "Velto");
    EXPECT_TRUE(AppConfig::appSupportDirectory().endsWith("/Velto"));
}

TEST(AppConfigDeathTest, MissingOrMalformedBaseUrlStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* value : {"", "http://exa mple.com:99999"}) {
        Info info(std::map<QString, QString>{{"VeltoApiBaseUrl", value}});
        EXPECT_EQ(AppConfig::apiBaseURLIfValid(), std::nullopt) << value;
        EXPECT_DEATH(AppConfig::apiBaseURL(), "VELTO_API_BASE_URL missing or malformed");
    }
    Info none(std::map<QString, QString>{});
    EXPECT_DEATH(AppConfig::apiBaseURL(), "VELTO_API_BASE_URL missing or malformed");
}

TEST(AppConfig, TheEnvironmentSettingIsTheOneKeyEveryReaderAsks) {
    Info info(std::map<QString, QString>{{"VeltoAppEnv", "staging"}});
    EXPECT_EQ(AppConfig::infoString("VeltoAppEnv"), "staging");
    qputenv("VELTO_ENVIRONMENT", "production");
    EXPECT_EQ(AppConfig::infoString("VeltoAppEnv"), "production");
    EXPECT_EQ(AppConfig::infoString("VeltoEnvironment"), std::nullopt);
    qunsetenv("VELTO_ENVIRONMENT");
}
