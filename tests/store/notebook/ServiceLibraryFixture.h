#pragma once
// A meeting library over a temporary database together with the loopback fake service and a
// signed-in service client: for the library's queues that talk to the service.
#include "fakes/NoteRoutes.h"
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

namespace velto::test {

using fakes::HttpRequest;
using fakes::HttpResponse;

class ServiceLibraryTest : public LibraryTest {
protected:
    ServiceLibraryTest() {
        EXPECT_TRUE(remote.listening());
        fakes::installNoteRoutes(fake);
        remote.signIn();
        library->setOwnerId(owner);
        library->setSyncEnabled(true);
    }

    // Runs the task to its end on this thread's event loop and hands on what it threw.
    template <class T>
    static T run(QCoro::Task<T>&& task) {
        return waitOrThrow(std::move(task));
    }

    // A meeting row as the recorder leaves it: mode, service id, owner and workspace as given.
    QUuid addMeeting(const char* mode = "cloud", std::optional<QString> remoteId = QStringLiteral("r-1"),
                     std::optional<QString> ownerId = std::nullopt, std::optional<QString> organizationId = std::nullopt) {
        const QUuid id = core::ids::newUuid();
        const QDateTime start = at("2025-03-04 09:00:00.000");
        write([&](store::Database& d) {
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, remote_id, "
                      "created_at, updated_at, completed_at, mode, organization_id) VALUES (?, ?, 'Planning', ?, ?, 'whisper', ?, ?, ?, ?, ?, ?)",
                      core::ids::upper(id), ownerId.value_or(owner), start, start.addSecs(1800), remoteId, start, start, start,
                      std::string(mode), organizationId);
        });
        return id;
    }

    // Requests to one route of the fake, by method and relative pattern.
    QList<HttpRequest> sent(const QByteArray& method, const QString& relative) {
        return fake.http().requests(method, fake.v1(relative));
    }

    const QString owner = QStringLiteral("user-1");
    FakeServiceClient remote;  // the fake service and a client signed in on it
    fakes::FakeVeltoService& fake = remote.service;
    const std::shared_ptr<api::VeltoClient>& client = remote.client;
};

}  // namespace velto::test
