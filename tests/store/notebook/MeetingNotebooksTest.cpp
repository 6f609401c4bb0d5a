// The meeting notebook: revisions of saves and finalisations, the push to the service with the
// service's revision as base, failures kept pending with their text, which meetings are pushed,
// and the one-push-per-meeting guard.
#include "store/notebook/ServiceLibraryFixture.h"
#include "store/notebook/MeetingNotebooks.h"
#include "support/LogCapture.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::core;
using namespace velto::test;
using store::notebook::MeetingNotebooks;
using json = nlohmann::json;

namespace {

// The meeting id of a logged request to meetings/{id}/notebook.
QString meetingOf(const HttpRequest& request) { return request.path.section(QLatin1Char('/'), -2, -2); }

class NotebookTest : public ServiceLibraryTest {
protected:
    NotebookTest() { notebooks.setClock(&clock); }

    struct Row {
        std::string text;
        int revision, synced, remote, finalized;
        std::string error;
        std::string updatedAt;
    };
    Row row(const QUuid& id) {
        const std::string where = " FROM meeting_notes WHERE meeting_id = '" + ids::upper(id).toStdString() + "'";
        return {scalar("SELECT text" + where),
                std::stoi(scalar("SELECT revision" + where)),
                std::stoi(scalar("SELECT synced_revision" + where)),
                std::stoi(scalar("SELECT remote_revision" + where)),
                std::stoi(scalar("SELECT finalized" + where)),
                scalar("SELECT sync_error" + where),
                scalar("SELECT updated_at" + where)};
    }
    int rows(const QUuid& id) {
        return std::stoi(scalar("SELECT COUNT(*) FROM meeting_notes WHERE meeting_id = '" + ids::upper(id).toStdString() + "'"));
    }
    void save(const QString& text, const QUuid& id) {
        bool done = false;
        std::optional<QString> error;
        notebooks.saveNotebook(text, id, [&](std::optional<QString> e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_FALSE(error) << error->toStdString();
    }
    void finalize(const QString& text, const QUuid& id) { run(notebooks.finalizeNotebook(text, id)); }
    void push(std::optional<QUuid> filter = std::nullopt) { run(notebooks.pushPendingNotebooks(filter)); }
    std::optional<QString> text(const QUuid& id) {
        return read([&](store::Database& d) { return MeetingNotebooks::notebookText(d, id); });
    }

    MeetingNotebooks notebooks{*library, client};
};

TEST_F(NotebookTest, SavesRaiseTheRevisionOnlyWhenTheTextChanges) {
    const QUuid id = addMeeting();
    save("", id);
    EXPECT_EQ(rows(id), 0);  // an empty text never creates a row
    EXPECT_FALSE(text(id));

    save("Agenda", id);
    Row r = row(id);
    EXPECT_EQ(r.text, "Agenda");
    EXPECT_EQ(r.revision, 1);
    EXPECT_EQ(r.synced, 0);
    EXPECT_EQ(r.remote, 0);
    EXPECT_EQ(r.finalized, 0);
    EXPECT_EQ(text(id), "Agenda");

    // The same text again: same revision, new time, the call's flag, the error cleared.
    write([&](store::Database& d) { d.execute("UPDATE meeting_notes SET sync_error = 'old'"); });
    const std::string firstTime = r.updatedAt;
    clock.advance(std::chrono::seconds(5));
    finalize("Agenda", id);
    r = row(id);
    EXPECT_EQ(r.revision, 1);
    EXPECT_EQ(r.finalized, 1);
    EXPECT_EQ(r.error, "NULL");
    EXPECT_NE(r.updatedAt, firstTime);

    // A save turns final text back into working text; a change raises the revision by one.
    save("Agenda\n- budget", id);
    r = row(id);
    EXPECT_EQ(r.revision, 2);
    EXPECT_EQ(r.finalized, 0);

    // An empty text empties the row and counts as a change.
    write([&](store::Database& d) { d.execute("UPDATE meeting_notes SET sync_error = 'old'"); });
    save("", id);
    r = row(id);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.revision, 3);
    EXPECT_EQ(r.error, "NULL");
    EXPECT_EQ(r.synced, 0);  // saves never touch what the service accepted
}

TEST_F(NotebookTest, FailedSaveReportsItsErrorAndFinalisationThrows) {
    const QUuid unknown = ids::newUuid();  // no meeting row: the reference fails
    bool done = false;
    std::optional<QString> error;
    notebooks.saveNotebook("text", unknown, [&](std::optional<QString> e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("FOREIGN KEY")) << error->toStdString();
    EXPECT_THROW(run(notebooks.finalizeNotebook("text", unknown)), store::DatabaseError);
}

TEST_F(NotebookTest, SavesAndFinalisationsWriteOnlyTheOwnersMeetings) {
    const QUuid theirs = addMeeting("cloud", QStringLiteral("r-9"), QStringLiteral("someone"));
    write([&](store::Database& d) {
        d.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at) VALUES (?, 'Their notes', '2025-03-04 09:00:00.000')",
                  ids::upper(theirs));
    });
    for (const char* typed : {"Overwritten", ""}) {
        bool done = false;
        std::optional<QString> error;
        notebooks.saveNotebook(QString::fromUtf8(typed), theirs, [&](std::optional<QString> e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_TRUE(error) << typed;
        EXPECT_THROW(finalize(QString::fromUtf8(typed), theirs), store::DatabaseError) << typed;
        EXPECT_EQ(text(theirs), "Their notes");
        EXPECT_EQ(row(theirs).revision, 1);
    }

    // Without an owner nothing is written at all.
    const QUuid mine = addMeeting();
    library->setOwnerId(std::nullopt);
    EXPECT_ANY_THROW(finalize("Mine", mine));
    EXPECT_EQ(rows(mine), 0);
}

TEST_F(NotebookTest, PushSendsTheServiceRevisionAsBaseAndRecordsTheAnswer) {
    const QUuid id = addMeeting("cloud", QStringLiteral("r-1"));
    std::vector<int> signalled;
    QObject::connect(&notebooks, &MeetingNotebooks::notebookSyncRevisionChanged,
                     [&](const QUuid& m) { signalled.push_back(notebooks.notebookSyncRevision(m)); });

    finalize("Agenda", id);
    push();
    auto puts = sent("PUT", "meetings/{id}/notebook");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(meetingOf(puts[0]), "r-1");
    EXPECT_EQ(puts[0].json(), json({{"text", "Agenda"}, {"revision", 0}}));
    Row r = row(id);
    EXPECT_EQ(r.synced, 1);
    EXPECT_EQ(r.remote, 1);
    EXPECT_EQ(r.error, "NULL");
    EXPECT_EQ(run(notebooks.notebookSyncError(id)), (MeetingNotebooks::SyncState{false, std::nullopt}));

    push();  // nothing pending: no request, no attempt
    EXPECT_EQ(sent("PUT", "meetings/{id}/notebook").size(), 1);

    finalize("Agenda, revised", id);
    fake.state["notebooks"]["r-1"]["revision"] = 7;  // the service moved on by itself
    fake.http().script("PUT", fake.v1("meetings/{id}/notebook"), [&](const HttpRequest& request) {
        return HttpResponse::data({{"text", request.json()["text"]}, {"revision", 8}});
    });
    push();
    puts = sent("PUT", "meetings/{id}/notebook");
    ASSERT_EQ(puts.size(), 2);
    EXPECT_EQ(puts[1].json()["revision"], 1);  // the last revision this device saw
    r = row(id);
    EXPECT_EQ(r.revision, 2);
    EXPECT_EQ(r.synced, 2);
    EXPECT_EQ(r.remote, 8);
    EXPECT_EQ(signalled, (std::vector<int>{1, 2}));
}

TEST_F(NotebookTest, FailedPushesStayPendingWithTheirText) {
    const QUuid id = addMeeting("cloud", QStringLiteral("r-1"));
    finalize("Agenda", id);

    struct Case {
        const char* name;
        HttpResponse answer;
        QString error;
    };
    const Case cases[] = {
        {"server failure", HttpResponse::error(500, "boom", "Broken"), api::APIError::server(500, "Broken").localizedDescription()},
        {"another text", HttpResponse::data({{"text", "Agenda "}, {"revision", 1}}), strings::text("core.api.error.server")},
        {"no revision", HttpResponse::data({{"text", "Agenda"}}),
         api::VeltoClient::unexpectedResponse("meetings/r-1/notebook").localizedDescription()},
        {"conflict", HttpResponse::error(409, "conflict", "The notebook changed"),
         api::APIError::server(409, "The notebook changed").localizedDescription()},
    };
    int attempts = 0;
    for (const auto& c : cases) {
        fake.http().script("PUT", fake.v1("meetings/{id}/notebook"), c.answer);
        push();
        ++attempts;
        const Row r = row(id);
        EXPECT_EQ(r.synced, 0) << c.name;
        EXPECT_EQ(r.remote, 0) << c.name;
        EXPECT_EQ(QString::fromStdString(r.error), c.error) << c.name;
        EXPECT_EQ(run(notebooks.notebookSyncError(id)), (MeetingNotebooks::SyncState{true, c.error})) << c.name;
        EXPECT_EQ(notebooks.notebookSyncRevision(id), attempts);
    }
    // Every later pass tries again with the same base, and success clears the error.
    push();
    const auto puts = sent("PUT", "meetings/{id}/notebook");
    ASSERT_EQ(puts.size(), 5);
    for (const auto& request : puts) EXPECT_EQ(request.json()["revision"], 0);
    EXPECT_EQ(row(id).synced, 1);
    EXPECT_EQ(row(id).error, "NULL");
}

TEST_F(NotebookTest, OnlyFinalisedNotebooksOfTheOwnersCloudMeetingsInScopeArePushed) {
    const QUuid local = addMeeting("local", QStringLiteral("r-local"));
    const QUuid noRemote = addMeeting("cloud", std::nullopt);
    const QUuid otherOwner = addMeeting("cloud", QStringLiteral("r-other-owner"), QStringLiteral("user-2"));
    const QUuid noOrg = addMeeting("cloud", QStringLiteral("r-no-org"));
    const QUuid thisOrg = addMeeting("cloud", QStringLiteral("r-org-a"), std::nullopt, QStringLiteral("org-a"));
    const QUuid otherOrg = addMeeting("cloud", QStringLiteral("r-org-b"), std::nullopt, QStringLiteral("org-b"));
    const QUuid working = addMeeting("cloud", QStringLiteral("r-working"));
    for (const QUuid& id : {local, noRemote, noOrg, thisOrg, otherOrg}) finalize("Text", id);
    save("Still recording", working);
    // The other owner's notebook, as that owner's library finalised it.
    write([&](store::Database& d) {
        d.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at, revision, synced_revision, finalized) VALUES "
                  "(?, 'Text', '2025-03-04 09:00:00.000', 1, 0, 1)",
                  ids::upper(otherOwner));
    });
    auto pushedIds = [&] {
        std::set<QString> out;
        for (const auto& request : sent("PUT", "meetings/{id}/notebook")) out.insert(meetingOf(request));
        return out;
    };

    library->setOrganizationId(QStringLiteral("org-a"));
    push();
    EXPECT_EQ(pushedIds(), (std::set<QString>{"r-no-org", "r-org-a"}));

    library->setOrganizationId(std::nullopt);
    push();
    EXPECT_EQ(pushedIds(), (std::set<QString>{"r-no-org", "r-org-a", "r-org-b"}));

    // The status line: a local meeting is never pending; working text of a cloud meeting is.
    EXPECT_FALSE(run(notebooks.notebookSyncError(local)).pending);
    EXPECT_TRUE(run(notebooks.notebookSyncError(working)).pending);
    EXPECT_TRUE(run(notebooks.notebookSyncError(noRemote)).pending);

    // Signed out or sending switched off: nothing at all.
    fake.http().clearRequests();
    finalize("Changed", noOrg);
    library->setSyncEnabled(false);
    push();
    library->setSyncEnabled(true);
    library->setOwnerId(std::nullopt);
    push();
    EXPECT_TRUE(sent("PUT", "meetings/{id}/notebook").isEmpty());
}

TEST_F(NotebookTest, AFilteredPassPushesOnlyItsMeetingAndWaitsForARunningPush) {
    const QUuid first = addMeeting("cloud", QStringLiteral("r-1"));
    const QUuid second = addMeeting("cloud", QStringLiteral("r-2"));
    finalize("One", first);
    finalize("Two", second);

    push(second);
    auto puts = sent("PUT", "meetings/{id}/notebook");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(meetingOf(puts[0]), "r-2");

    // A slow push of the first meeting; a filtered pass for it meanwhile only waits.
    fake.http().script("PUT", fake.v1("meetings/{id}/notebook"),
                       [&](const HttpRequest& request) { return fake.http().routeAnswer(request).after(300); });
    auto unfiltered = notebooks.pushPendingNotebooks();
    ASSERT_TRUE(pumpUntil([&] { return notebooks.isSyncing(first); }));
    run(notebooks.pushPendingNotebooks(first));
    EXPECT_EQ(notebooks.notebookSyncRevision(first), 1);  // it returned only once the push had ended
    EXPECT_FALSE(notebooks.isSyncing(first));
    run(std::move(unfiltered));
    EXPECT_EQ(sent("PUT", "meetings/{id}/notebook").size(), 2);
    EXPECT_EQ(row(first).synced, 1);
}

TEST_F(NotebookTest, SwitchingTheAccountStopsAPassBeforeTheNextMeeting) {
    const QUuid first = addMeeting("cloud", QStringLiteral("r-1"));
    const QUuid second = addMeeting("cloud", QStringLiteral("r-2"));
    finalize("One", first);
    finalize("Two", second);
    fake.http().script("PUT", fake.v1("meetings/{id}/notebook"), [&](const HttpRequest& request) {
        library->setOwnerId(QStringLiteral("user-2"));
        return fake.http().routeAnswer(request);
    });
    push();
    ASSERT_EQ(sent("PUT", "meetings/{id}/notebook").size(), 1);
    const int synced = row(first).synced + row(second).synced;
    EXPECT_EQ(synced, 1);  // the answered push is stored; the other waits for a later pass
}

TEST_F(NotebookTest, AnUnreadablePendingListIsLoggedAndEndsThePass) {
    LogCapture log;
    write([](store::Database& d) { d.execute("DROP TABLE meeting_notes"); });
    push();
    EXPECT_TRUE(log.anyContains("Could not read pending notebooks: ", "velto.MeetingNotebook")) << log.all().toStdString();
    EXPECT_TRUE(fake.http().requests().isEmpty());
}

}  // namespace
