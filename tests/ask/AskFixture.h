#pragma once
// A session's tests against the fake service's Ask routes: a signed-in client, a task started and
// followed to its end, and files made ready on the fake.
#include "ask/AskSession.h"
#include "fakes/AskRoutes.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <gtest/gtest.h>
#include <memory>

namespace velto::ask::testing {

using fakes::HttpRequest;
using fakes::HttpResponse;
using fakes::StreamChunk;
using json = nlohmann::json;

class AskFixture : public ::testing::Test, protected velto::test::FakeServiceClient {
protected:
    AskFixture() {
        EXPECT_TRUE(listening());
        fakes::installAskRoutes(service);
        signIn();
    }

    // Starts a task and returns how it ends; the task runs on while the test goes on.
    template <class T>
    std::shared_ptr<velto::test::TaskOutcome<T>> start(QCoro::Task<T>&& task) {
        auto outcome = std::make_shared<velto::test::TaskOutcome<T>>();
        auto running = velto::test::detail::recordOutcome(std::move(task), outcome, {});
        (void)running;
        return outcome;
    }
    template <class T>
    T wait(QCoro::Task<T>&& task) {
        return velto::test::waitOrThrow(std::move(task));
    }
    static bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return velto::test::spinUntil(done, timeoutMs);
    }

    int count(const QByteArray& method, const QString& relative) { return service.http().count(method, service.v1(relative)); }
    QList<HttpRequest> requests(const QByteArray& method, const QString& relative) {
        return service.http().requests(method, service.v1(relative));
    }
    // The bodies of every turn sent to any chat.
    QList<json> turnBodies() {
        QList<json> bodies;
        for (const auto& request : service.http().requests())
            if (request.method == "POST" && request.path.endsWith(QStringLiteral("/turns/stream"))) bodies.append(request.json());
        return bodies;
    }
    // Delays every answer to method + path by `ms` milliseconds, `times` times.
    void delay(const QByteArray& method, const QString& relative, int ms, int times = 1) {
        service.http().script(method, service.v1(relative),
                              [this, ms](const HttpRequest& request) { return service.http().routeAnswer(request).after(ms); }, times);
    }
    // An attachment uploaded on the fake.
    api::AskAttachment uploaded(const QString& name = QStringLiteral("notes.txt")) {
        return wait(client->uploadAskAttachment("hello", name, std::nullopt));
    }
    bool settled(const AskSession& session) {
        return spinUntil([&] { return !session.isUploading() && !session.loadingModels() && session.uploadCount() == 0; });
    }

    api::VeltoClient& api() { return *client; }
};

inline json turnJson(const std::string& id, const std::string& status = "answered") {
    return {{"id", id}, {"question", "Q"}, {"status", status}, {"created_at", "2026-12-01T10:00:00Z"},
            {"coverage", {{"searched", 1}, {"with_notes", 1}, {"processing", 0}, {"supporting", 1}, {"truncated", false}}}};
}
inline StreamChunk chunk(const json& line, int delayMs = 0) {
    return {QByteArray::fromStdString(line.dump()) + "\n", delayMs};
}

}  // namespace velto::ask::testing
