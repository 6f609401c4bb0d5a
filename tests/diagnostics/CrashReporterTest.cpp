#include "diagnostics/CrashReporter.h"
#include "diagnostics/LocalCrashReporter.h"

#include "fakes/FakeHttpServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>
#include <map>

namespace c = velto::diagnostics::crash;

namespace {

struct FakeReporter : c::CrashReporter {
    std::optional<c::CrashReporterOptions> started;
    std::optional<QString> user;
    void start(const c::CrashReporterOptions& o) override { started = o; }
    void setUser(const std::optional<QString>& u) override { user = u; }
};

c::SettingLookup lookup(std::map<std::string, QString> values) {
    return [values](const char* name) -> std::optional<QString> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace

TEST(CrashReporter, OptionsFromTheSettings) {
    c::CrashReporterOptions options;
    c::configureCrashReporter(options, QStringLiteral("http://127.0.0.1:9/crash"), lookup({{"VeltoAppEnv", "staging"}}));
    c::CrashReporterOptions expected;
    expected.endpoint = QStringLiteral("http://127.0.0.1:9/crash");
    expected.sendsDefaultPersonalInformation = false;
    expected.environment = QStringLiteral("staging");
    expected.tracesSampleRate = 0.2;
    expected.profileSessionSampleRate = 0.2;
    expected.profileLifecycle = c::ProfileLifecycle::trace;
    expected.reportsUncaughtExceptions = true;
    expected.capturesFailedRequests = false;
    expected.enablesLogs = true;
    EXPECT_EQ(options, expected);

    c::configureCrashReporter(options, QStringLiteral("x"), lookup({}));
    EXPECT_EQ(options.environment, "unknown");
}

TEST(CrashReporter, StartsOnlyWithAnEndpoint) {
    FakeReporter reporter;
    EXPECT_FALSE(c::startCrashReporterIfConfigured(reporter, lookup({})));
    EXPECT_FALSE(c::startCrashReporterIfConfigured(reporter, lookup({{"VeltoCrashReporterEndpoint", ""}})));
    EXPECT_FALSE(reporter.started);
    EXPECT_TRUE(c::startCrashReporterIfConfigured(reporter, lookup({{"VeltoCrashReporterEndpoint", "http://127.0.0.1:9/c"}})));
    ASSERT_TRUE(reporter.started);
    EXPECT_EQ(reporter.started->endpoint, "http://127.0.0.1:9/c");
}

TEST(LocalCrashReporter, ACrashLeavesARecord) {
    velto::test::TempDir dir(false);
    const QString folder = dir.file("crashes");
    EXPECT_EXIT(
        {
            c::LocalCrashReporter reporter(folder);
            c::CrashReporterOptions options;
            options.reportsUncaughtExceptions = true;
            reporter.start(options);
            reporter.setUser(QStringLiteral("U7"));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QStringList records = QDir(folder).entryList({"crash-*.record"}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    QFile file(folder + "/" + records[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("kind=signal\n"));
    EXPECT_TRUE(text.contains("signal=11\n"));
    EXPECT_TRUE(text.contains("user=U7\n"));
}

TEST(LocalCrashReporter, SendsRecordsAndKeepsThoseRefused) {
    velto::test::TempDir dir(false);
    velto::fakes::FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", "/crash", [](const velto::fakes::HttpRequest&) { return velto::fakes::HttpResponse::empty(202); });
    const QString folder = dir.file("crashes");
    QDir().mkpath(folder);
    for (const char* name : {"crash-100-1.record", "crash-200-2.record"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kind=uncaught_exception\nsignal=6\ntime=1741079700\nuser=U1\n");
    }
    server.script("POST", "/crash", velto::fakes::HttpResponse::empty(500));

    c::LocalCrashReporter reporter(folder);
    QSignalSpy sent(&reporter, &c::LocalCrashReporter::sent);
    c::CrashReporterOptions options;
    c::configureCrashReporter(options, server.url().toString() + "/crash", {});
    reporter.start(options);
    ASSERT_TRUE(sent.wait(5000));
    EXPECT_EQ(sent.at(0).at(0).toInt(), 1);
    EXPECT_EQ(QDir(folder).entryList({"crash-*.record"}, QDir::Files).size(), 1);
    const auto body = server.requests("POST", "/crash").at(0).json();
    EXPECT_EQ(body["kind"], "uncaught_exception");
    EXPECT_EQ(body["signal"], 6);
    EXPECT_EQ(body["environment"], "unknown");
    EXPECT_EQ(body["user_id"], "U1");
    EXPECT_EQ(body["time"], "2025-03-04T09:15:00.000Z");

    reporter.sendPendingReports();  // the refused one goes again, and is accepted now
    ASSERT_TRUE(sent.wait(5000));
    EXPECT_TRUE(QDir(folder).entryList({"crash-*.record"}, QDir::Files).isEmpty());
}
