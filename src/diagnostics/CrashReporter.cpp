#include "diagnostics/CrashReporter.h"

#include "diagnostics/Analytics.h"

namespace velto::diagnostics::crash {

void configureCrashReporter(CrashReporterOptions& options, const QString& endpoint, const SettingLookup& setting) {
    options.endpoint = endpoint;
    options.sendsDefaultPersonalInformation = false;
    const auto environment = setting ? setting(analytics::kAppEnvironmentSetting) : std::nullopt;
    options.environment = environment ? *environment : QStringLiteral("unknown");
    options.tracesSampleRate = 0.2;
    options.profileSessionSampleRate = 0.2;
    options.profileLifecycle = ProfileLifecycle::trace;
    options.reportsUncaughtExceptions = true;
    options.capturesFailedRequests = false;
    options.enablesLogs = true;
}

bool startCrashReporterIfConfigured(CrashReporter& reporter, const SettingLookup& setting) {
    const auto endpoint = setting ? setting(analytics::kCrashReporterEndpointSetting) : std::nullopt;
    if (!endpoint || endpoint->isEmpty()) return false;
    CrashReporterOptions options;
    configureCrashReporter(options, *endpoint, setting);
    reporter.start(options);
    return true;
}

}  // namespace velto::diagnostics::crash
