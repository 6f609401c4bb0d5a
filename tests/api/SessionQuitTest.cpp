// The shared session at the application's end, with a request still in flight on a connection the
// server drops: the session's network thread must not outlive the application (it would run on
// while the process's globals are destroyed), and nothing waiting on the reply may hear of it during
// the quit. The quit is played by a child run of this program; this program has its own main.
#include "api/VeltoClient.h"
#include "fakes/FakeHttpServer.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using velto::fakes::FakeHttpServer;
using velto::fakes::HttpRequest;
using velto::fakes::HttpResponse;

constexpr char kQuitFlag[] = "--quit-with-a-request-in-flight";

// Whether a thread of this process bears the name Qt gives a session's network thread.
bool networkThreadExists() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "QNetworkAccessM") return true;
    }
    return false;
}

// The child: a POST through the shared session that the server takes in and then either drops
// ("dropped": the network thread opens the connection again and asks the main thread for the body)
// or holds the answer back and goes away just before the application ("held"), which then ends
// with its event loop no longer running. Says what went wrong and exits non-zero.
int quitWithARequestInFlight(int argc, char** argv, const std::string& mode) {
    bool heard = false;
    {
        QCoreApplication app(argc, argv);
        FakeHttpServer server;
        if (!server.listen()) return 10;
        server.route("POST", QStringLiteral("/lines"), [mode](const HttpRequest&) {
            return mode == "dropped" ? HttpResponse::dropped() : HttpResponse::empty(204).after(60000);
        });
        QNetworkRequest request(server.url().resolved(QUrl(QStringLiteral("/lines"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply* reply = velto::api::VeltoClient::sharedSession()->post(request, QByteArray(R"({"text":"hello"})"));
        QObject::connect(reply, &QNetworkReply::finished, [&heard] { heard = true; });
        if (!velto::test::spinUntil([&] { return server.count("POST", QStringLiteral("/lines")) == 1; }, 30000)) {
            std::puts("the request never reached the server");
            return 11;
        }
    }
    if (heard) {
        std::puts("the reply finished during the quit");
        return 12;
    }
    // A thread that has ended leaves the process's list a moment after it said so.
    for (int check = 0; check < 500 && networkThreadExists(); ++check)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (networkThreadExists()) {
        std::puts("the session's network thread runs on past the application");
        return 13;
    }
    return 0;
}

class SessionQuitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SessionQuitTest, TheNetworkThreadEndsWithTheApplicationAndTheReplyStaysUnheard) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kQuitFlag), QString::fromLatin1(GetParam())});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray said = child.readAllStandardOutput().trimmed();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ServerAnswers, SessionQuitTest, ::testing::Values("dropped", "held"));

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kQuitFlag) == 0) return quitWithARequestInFlight(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
