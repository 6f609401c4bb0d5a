#pragma once
// Crash and error reporting. The application starts the reporter once at start-up, before analytics,
// and only when the endpoint setting is present and not empty. configureCrashReporter fills the
// reporter's options, and only these options.
//
// The running application's reporter (LocalCrashReporter) catches fatal signals and uncaught C++
// exceptions, writes a small record of each crash into the cache folder from inside the handler
// (no allocation, no locks), and at the next start sends the records to the endpoint.

#include <QString>
#include <functional>
#include <optional>

namespace velto::diagnostics::crash {

enum class ProfileLifecycle { manual, trace };

struct CrashReporterOptions {
    QString endpoint;
    bool sendsDefaultPersonalInformation = true;
    QString environment;
    double tracesSampleRate = 0;
    double profileSessionSampleRate = 0;
    ProfileLifecycle profileLifecycle = ProfileLifecycle::manual;
    bool reportsUncaughtExceptions = false;
    bool capturesFailedRequests = true;
    bool enablesLogs = false;
    bool operator==(const CrashReporterOptions&) const = default;
};

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void start(const CrashReporterOptions& options) = 0;
    // The signed-in user's identifier, or none when nobody is signed in.
    virtual void setUser(const std::optional<QString>& userId) = 0;
};

using SettingLookup = std::function<std::optional<QString>(const char*)>;

// Fills the options: the endpoint given, no personal information, the "VeltoAppEnv" environment
// ("unknown" when missing), traces and profiles sampled at 0.2 with profiles tied to traces,
// uncaught exceptions reported, failed requests not captured, logs on.
void configureCrashReporter(CrashReporterOptions& options, const QString& endpoint, const SettingLookup& setting);

// Starts the reporter when the endpoint setting is present and not empty; returns whether it did.
bool startCrashReporterIfConfigured(CrashReporter& reporter, const SettingLookup& setting);

}  // namespace velto::diagnostics::crash
