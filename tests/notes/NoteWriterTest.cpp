// The note writer on a temporary database against the fake service and fake time: the pending
// list, writing a meeting held on the device or in the cloud, the three ways out of a write,
// the service's generation with its drafts and previews, and topic suggestions.
#include "notes/writer/NoteWriter.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ClientAccountService.h"
#include "accounts/ParkedAccounts.h"
#include "api/APIError.h"
#include "fakes/NoteRoutes.h"
#include "fakes/PolicyRoutes.h"
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using namespace std::chrono_literals;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;
using notes::writer::NoteWriter;
using State = NoteWriter::State;

namespace velto {
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
}  // namespace velto

namespace {

// A stored note with the fields the database requires.
MeetingNote someNote() {
    MeetingNote note;
    note.overview = QStringLiteral("Earlier");
    note.modelId = QStringLiteral("m");
    note.generatedAt = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC);
    return note;
}

json policyWith(bool notesAvailable) {
    const json features = {{"ask", {{"available", true}}},
                           {"notes", {{"available", notesAvailable}}},
                           {"live_assist", {{"available", true}}},
                           {"cloud_meetings", {{"available", true}}},
                           {"sending", {{"available", true}}}};
    return {{"allowed_processing_modes", {"cloud_enhanced"}},
            {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features", features}};
}

json storedNote(const char* overview = "Stored by the service") {
    return {{"overview", overview},
            {"model_id", "fake-model"},
            {"generated_at", "2025-03-04T10:00:00Z"},
            {"items", json::array()}};
}

json workspaceMeeting(const char* remoteId, bool hasNote, std::optional<json> stage) {
    json m = {{"id", remoteId},          {"user_id", "u1"},       {"title", "Planning"}, {"kind", "meeting"},
              {"started_at", "2025-03-04T09:00:00Z"}, {"has_note", hasNote}, {"segment_count", 1}};
    if (stage) m["stages"] = json::array({*stage});
    return m;
}

json stage(const char* status, std::optional<QDateTime> updatedAt, const char* outcome = nullptr,
           const char* error = nullptr) {
    json s = {{"stage", "notes"}, {"status", status}};
    if (updatedAt) s["updated_at"] = updatedAt->toUTC().toString(Qt::ISODateWithMs).toStdString();
    if (outcome) s["outcome"] = outcome;
    if (error) s["error"] = error;
    return s;
}

template <class T>
struct Result {
    bool done = false;
    std::optional<T> value;
    std::optional<QString> error;
};

QString describe(const std::exception& e) {
    if (const auto* f = dynamic_cast<const notes::writer::NoteWriteFailure*>(&e)) return f->localizedDescription();
    if (const auto* r = dynamic_cast<const notes::writer::NoteWriterRefusal*>(&e)) return r->localizedDescription();
    return api::describeError(e);
}

template <class T>
QCoro::Task<> capture(QCoro::Task<T> task, Result<T>* out) {
    try {
        out->value = co_await task;
    } catch (const std::exception& e) {
        out->error = describe(e);
    }
    out->done = true;
}

class NoteWriterTest : public LibraryTest {
protected:
    FakeServiceClient fake;
    accounts::ClientAccountService accountService{*fake.client};
    accounts::AccountStore accounts{accountService, std::make_shared<accounts::MemoryParkedAccountStore>(), &preferences};
    std::unique_ptr<accounts::AssistSettings> assist;
    std::unique_ptr<NoteWriter> writer;
    const QString key = QStringLiteral("notes.pending.u1.o1");

    void SetUp() override {
        ASSERT_TRUE(fake.listening());
        fakes::installNoteRoutes(fake.service);
        fakes::installPolicyRoutes(fake.service);
        fake.signIn();
        setPolicy(true);
        library->setOwnerId(QStringLiteral("u1"));
        library->setOrganizationId(QStringLiteral("o1"));
        signIn("u1", "o1");
        assist = std::make_unique<accounts::AssistSettings>(*fake.client, &preferences, &clock);
        assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
        writer = std::make_unique<NoteWriter>(*library, *fake.client, *assist, accounts, &preferences, &clock);
    }
    void TearDown() override { writer.reset(); }

    void setPolicy(bool notesAvailable) {
        fake.service.state["policy"] = policyWith(notesAvailable);
        fake.service.state["policy_features"] = policyWith(notesAvailable)["features"];
    }
    void signIn(const char* user, std::optional<const char*> organization,
                std::optional<std::map<QString, bool>> capabilities = std::map<QString, bool>{{QStringLiteral("notes.view"), true}}) {
        accounts::model::AccountState state;
        state.user.id = QString::fromUtf8(user);
        if (organization) state.organization = accounts::model::AccountState::Organization{QString::fromUtf8(*organization), "Team", "team"};
        state.capabilities = std::move(capabilities);
        accounts.adopt(state);
    }

    // A completed meeting of u1 in o1 ("local" or "cloud"); a cloud meeting with a remote id counts
    // as uploaded.
    StoredMeeting stored(std::vector<TranscriptSegment> lines, const char* mode = "local",
                         std::optional<QString> remoteId = std::nullopt, const char* organization = "o1") {
        StoredMeeting m = meeting();
        complete(m, std::move(lines));
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET mode = ?, organization_id = ?, remote_id = ? WHERE id = ?", QString(mode),
                      QString(organization), remoteId, ids::upper(m.id));
            if (remoteId) d.execute("UPDATE meetings SET synced_at = updated_at WHERE id = ?", ids::upper(m.id));
        });
        return *library->storedMeeting(m.id);
    }
    StoredMeeting local() { return stored({line("We agreed on the budget")}); }

    std::vector<QString> listed() { return writer->pendingList(key); }
    static QString text(const StoredMeeting& m) { return ids::upper(m.id); }
    int writeRequests() {
        return fake.service.http().count("POST", fake.service.v1("notes/write/stream")) +
               fake.service.http().count("POST", fake.service.v1("notes/write"));
    }

    // Runs the task to its end, moving fake time on by `step` whenever something sleeps on it.
    bool pump(const bool& done, std::chrono::seconds step, int maxSteps) {
        for (int i = 0; i < maxSteps && !done; ++i) {
            QCoreApplication::processEvents();
            waitForEvents([&] { return done || clock.sleeperCount() > 0; }, 5000);
            if (!done && clock.sleeperCount() > 0) clock.advance(step);
        }
        return done;
    }
    template <class T>
    Result<T> drive(QCoro::Task<T> task, std::chrono::seconds step = 1s, int maxSteps = 2000) {
        Result<T> result;
        capture(std::move(task), &result);
        pump(result.done, step, maxSteps);
        return result;
    }
    void run(QCoro::Task<> task) {
        bool done = false;
        [](QCoro::Task<> t, bool* flag) -> QCoro::Task<> {
            co_await t;
            *flag = true;
        }(std::move(task), &done);
        ASSERT_TRUE(pump(done, 1s, 2000));
    }
    // The preview of a meeting the service writes is refused: its task ends at once.
    void noPreviews(const char* remoteId) {
        fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings/%1/note/preview/stream").arg(remoteId)),
                                   HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("no")), -1);
    }

    // GET meetings/{remote} answers each record in turn, the last one again and again (null: the
    // connection drops; "not found": 404).
    void scriptMeeting(const char* remoteId, std::vector<json> answers) {
        auto queue = std::make_shared<std::deque<json>>(answers.begin(), answers.end());
        fake.service.http().script(
            "GET", fake.service.v1(QStringLiteral("meetings/") + remoteId),
            [queue](const HttpRequest&) {
                const json next = queue->front();
                if (queue->size() > 1) queue->pop_front();
                if (next.is_null()) return HttpResponse::dropped();
                if (next == "not found") return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("gone"));
                return HttpResponse::data(next);
            },
            -1);
    }
    int generationStarts(const char* remoteId) {
        return fake.service.http().count("POST", fake.service.v1(QStringLiteral("meetings/%1/note/generate/start").arg(remoteId)));
    }
};

// ---- The account key and the pending list ----

TEST_F(NoteWriterTest, ThePendingKeyNamesTheUserAndOrganisation) {
    EXPECT_EQ(writer->pendingKey(), std::optional<QString>(key));
    signIn("u1", std::nullopt);
    EXPECT_EQ(writer->pendingKey(), std::nullopt);
    accounts.dropSession();
    EXPECT_EQ(writer->pendingKey(), std::nullopt);

    const StoredMeeting m = local();
    run(writer->write(m));
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(writer->state(), State::idle());
    EXPECT_EQ(writer->failedMeeting(), std::nullopt);
    EXPECT_EQ(writeRequests(), 0);
}

TEST_F(NoteWriterTest, TheListMovesToTheFrontAppendsOnceAndKeepsForeignEntries) {
    const QUuid a = ids::newUuid(), b = ids::newUuid(), c = ids::newUuid();
    preferences.setValue(key.toStdString(), json::array({ids::upper(a).toStdString(), "not-an-id", ids::upper(b).toStdString()}));
    writer->updatePendingList(b, key, true);
    writer->updatePendingList(c, key, false);
    writer->updatePendingList(a, key, false);
    EXPECT_EQ(listed(), (std::vector<QString>{ids::upper(b), ids::upper(a), "not-an-id", ids::upper(c)}));
    writer->removePendingMeeting(a, key);
    EXPECT_EQ(listed(), (std::vector<QString>{ids::upper(b), "not-an-id", ids::upper(c)}));
}

// ---- Writing ----

TEST_F(NoteWriterTest, AMeetingOnTheDeviceIsWrittenFromItsTranscriptAndStored) {
    const StoredMeeting m = local();
    QSignalSpy states(writer.get(), &NoteWriter::stateChanged);
    run(writer->write(m));

    EXPECT_EQ(writer->state(), State::idle());
    EXPECT_EQ(writer->writing(), std::nullopt);
    EXPECT_EQ(writer->failedMeeting(), std::nullopt);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(states.count(), 2);  // writing, then idle
    ASSERT_TRUE(library->note(m.id));
    EXPECT_FALSE(library->note(m.id)->items.empty());
    EXPECT_EQ(writer->tagRevision(), 1);
    EXPECT_TRUE(writer->previews().empty());

    const auto sent = fake.service.http().requests("POST", fake.service.v1("notes/write/stream"));
    ASSERT_EQ(sent.size(), 1);
    const json body = sent.front().json();
    EXPECT_EQ(body["lines"].size(), 1u);
    EXPECT_EQ(body["lines"][0]["text"], "We agreed on the budget");
}

TEST_F(NoteWriterTest, WritesThatReturnEarlyChangeNothing) {
    struct Case {
        const char* name;
        std::function<StoredMeeting()> setUp;
        bool listedAfter;
    };
    const std::vector<Case> cases = {
        {"another organisation's meeting", [&] { return stored({line("hello")}, "local", std::nullopt, "o2"); }, false},
        {"notes blocked by the cached policy",
         [&] {
             setPolicy(false);
             QCoro::waitFor(assist->refreshPolicy());
             return local();
         },
         false},
    };
    for (const auto& c : cases) {
        const StoredMeeting m = c.setUp();
        run(writer->write(m));
        EXPECT_EQ(listed().empty(), !c.listedAfter) << c.name;
        EXPECT_EQ(writer->state(), State::idle()) << c.name;
        EXPECT_EQ(writer->failedMeeting(), std::nullopt) << c.name;
        EXPECT_EQ(writeRequests(), 0) << c.name;
    }
}

// Notes are the account's own feature: a state without a capability map writes them; a map writes
// them only where it grants "notes.view".
TEST_F(NoteWriterTest, NotesAreWrittenUnlessTheAccountsMapWithholdsThem) {
    struct Case {
        const char* name;
        std::optional<std::map<QString, bool>> capabilities;
        bool written;
    };
    const Case cases[] = {
        {"no map", std::nullopt, true},
        {"notes granted", std::map<QString, bool>{{QStringLiteral("notes.view"), true}}, true},
        {"empty map", std::map<QString, bool>{}, false},
        {"notes denied", std::map<QString, bool>{{QStringLiteral("notes.view"), false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn("u1", "o1", c.capabilities);
        const StoredMeeting m = local();
        const int before = writeRequests();
        run(writer->write(m));
        EXPECT_EQ(library->note(m.id).has_value(), c.written);
        EXPECT_EQ(writeRequests() - before, c.written ? 1 : 0);
        EXPECT_EQ(writer->state(), State::idle());
        EXPECT_TRUE(listed().empty());
    }
}

TEST_F(NoteWriterTest, AWriteRequestedDuringAnotherOnlyAppendsItsMeeting) {
    const StoredMeeting a = local(), b = local();
    fake.service.http().script("POST", fake.service.v1("notes/write/stream"),
                               [&](const HttpRequest& r) { return fake.service.http().routeAnswer(r).after(300); });
    Result<std::monostate> first;
    [](NoteWriter* w, StoredMeeting m, Result<std::monostate>* out) -> QCoro::Task<> {
        co_await w->write(m);
        out->done = true;
    }(writer.get(), a, &first);
    ASSERT_EQ(writer->writing(), a.id);

    run(writer->write(b));
    EXPECT_EQ(listed(), (std::vector<QString>{text(a), text(b)}));
    EXPECT_EQ(writer->writing(), a.id);
    EXPECT_EQ(writer->failedMeeting(), a.id);
    EXPECT_EQ(writer->state(), State::writing());

    ASSERT_TRUE(waitForEvents([&] { return first.done; }, 5000));
    EXPECT_EQ(listed(), (std::vector<QString>{text(b)}));
    EXPECT_FALSE(library->note(b.id));
}

TEST_F(NoteWriterTest, FailuresLeaveTheMeetingListedWithAMessage) {
    struct Case {
        const char* name;
        std::function<StoredMeeting()> setUp;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the policy cannot be fetched",
         [&] {
             fake.service.http().script("GET", fake.service.v1("policy"),
                                        HttpResponse::error(503, QStringLiteral("unavailable"), QStringLiteral("down")), -1);
             return local();
         },
         "mac.meeting.policy.could_not_check_before_sending"},
        {"nothing was transcribed", [&] { return stored({}); }, "mac.notes.writer.nothing_transcribed"},
        {"a cloud meeting whose upload fails",
         [&] {
             service->failures = {serverError(500)};
             return stored({line("hello")}, "cloud");
         },
         "mac.notes_writer.upload_pending"},
    };
    for (const auto& c : cases) {
        fake.service.http().clearScripts();
        clock.advance(400s);  // the cached policy is no longer fresh
        const StoredMeeting m = c.setUp();
        run(writer->write(m));
        EXPECT_EQ(writer->state(), State::failed(strings::text(c.message))) << c.name;
        EXPECT_EQ(writer->failedMeeting(), m.id) << c.name;
        EXPECT_EQ(writer->writing(), std::nullopt) << c.name;
        EXPECT_NE(std::find(listed().begin(), listed().end(), text(m)), listed().end()) << c.name;
        EXPECT_FALSE(library->note(m.id)) << c.name;
    }
    EXPECT_EQ(writeRequests(), 0);
}

TEST_F(NoteWriterTest, ASignOutOrAccountSwitchDuringTheServiceWorkStoresNothing) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {{"another user", [&] { signIn("u2", "o1"); }},
                                     {"another organisation", [&] { signIn("u1", "o2"); }},
                                     {"signed out", [&] { accounts.dropSession(); }}};
    for (const auto& c : cases) {
        signIn("u1", "o1");
        fake.signIn();  // the sign-out forgets the client's session
        preferences.remove(key.toStdString());
        const StoredMeeting m = local();
        fake.service.http().script("POST", fake.service.v1("notes/write/stream"), [&](const HttpRequest& r) {
            QMetaObject::invokeMethod(&accounts, c.change, Qt::QueuedConnection);
            return fake.service.http().routeAnswer(r).after(200);
        });
        run(writer->write(m));
        EXPECT_EQ(writer->state(), State::idle()) << c.name;
        EXPECT_EQ(writer->failedMeeting(), m.id) << c.name;
        EXPECT_FALSE(library->note(m.id)) << c.name;
        EXPECT_EQ(listed(), (std::vector<QString>{text(m)})) << c.name;
        EXPECT_EQ(writer->tagRevision(), 0) << c.name;
    }
}

TEST_F(NoteWriterTest, TopicTagsOfTheNoteAreStoredOrTheirFailureShown) {
    // "empty" topics mark the meeting; a later note with other topics takes the mark away.
    const StoredMeeting m = local();
    fake.service.state["note_write_stream"] = json::array(
        {json{{"note", {{"overview", "o"}, {"model_id", "m"}, {"generated_at", "2025-03-04T10:00:00Z"}, {"items", json::array()},
                        {"tags", json::array()}, {"tags_status", "empty"}, {"tags_error", "No topics"}}}}});
    run(writer->write(m));
    EXPECT_TRUE(writer->hasEmptyTopics(m.id));
    EXPECT_EQ(writer->tagProblem(m.id), std::optional<QString>("No topics"));
    fake.service.state.erase("note_write_stream");
    run(writer->write(m));
    EXPECT_FALSE(writer->hasEmptyTopics(m.id));
    EXPECT_EQ(writer->tagProblem(m.id), std::nullopt);
    EXPECT_EQ(writer->tagRevision(), 2);

    // Tags cannot be stored (the meeting's tag table refuses writes): the note stays and the
    // problem is shown.
    write([](store::Database& d) {
        d.execute("CREATE TRIGGER refuse_tags BEFORE INSERT ON meeting_tags BEGIN SELECT RAISE(FAIL, 'no tags'); END");
    });
    run(writer->write(m));
    EXPECT_EQ(writer->state(), State::idle());
    EXPECT_EQ(writer->tagProblem(m.id), std::optional<QString>(strings::text("mac.notes_writer.tags_failed")));
    EXPECT_EQ(writer->tagRevision(), 3);
    EXPECT_TRUE(library->note(m.id));
}

TEST_F(NoteWriterTest, ACloudMeetingIsGeneratedByTheServiceAndLeavesTagsAlone) {
    const StoredMeeting m = stored({line("hello")}, "cloud", QStringLiteral("r1"));
    fake.service.state["notes"]["r1"] = storedNote("From the service");
    noPreviews("r1");
    scriptMeeting("r1", {workspaceMeeting("r1", true, stage("ready", clock.now()))});
    run(writer->write(m));
    EXPECT_EQ(writer->state(), State::idle());
    ASSERT_TRUE(library->note(m.id));
    EXPECT_EQ(library->note(m.id)->overview, "From the service");
    EXPECT_EQ(generationStarts("r1"), 0);
    EXPECT_EQ(writer->tagRevision(), 1);
    EXPECT_TRUE(writer->tagProblems().empty());
    EXPECT_EQ(writeRequests(), 0);
}

TEST_F(NoteWriterTest, ACloudMeetingNotYetUploadedIsUploadedUnderThePolicyFirst) {
    const StoredMeeting m = stored({line("hello")}, "cloud");
    library->setSyncEnabled(false);
    fake.service.state["notes"]["remote-1"] = storedNote("After the upload");
    noPreviews("remote-1");
    scriptMeeting("remote-1", {workspaceMeeting("remote-1", true, stage("ready", clock.now()))});
    run(writer->write(m));
    EXPECT_TRUE(library->syncEnabled()) << "the current policy allows cloud meetings";
    EXPECT_EQ(service->calls.front(), "create");
    EXPECT_EQ(writer->state(), State::idle());
    ASSERT_TRUE(library->note(m.id));
    EXPECT_EQ(library->note(m.id)->overview, "After the upload");
}

// When a meeting ends the recorder starts its upload and lets it run; the write asked for straight
// after waits for that upload, rather than finding the meeting not uploaded yet and failing.
TEST_F(NoteWriterTest, AWriteDuringTheRecordersUploadWaitsForItAndWritesTheNotes) {
    const StoredMeeting m = stored({line("hello")}, "cloud");
    library->setSyncEnabled(true);
    fake.service.state["notes"]["remote-1"] = storedNote("After the recorder's upload");
    noPreviews("remote-1");
    scriptMeeting("remote-1", {workspaceMeeting("remote-1", true, stage("ready", clock.now()))});
    service->holdUploads = true;
    auto recorders = library->uploadMeeting(m.id);
    ASSERT_TRUE(waitForEvents([&] { return !service->calls.empty(); }, 5000)) << "the recorder's upload did not start";
    Result<bool> written;
    capture([](NoteWriter* w, StoredMeeting meeting) -> QCoro::Task<bool> {
        co_await w->write(meeting);
        co_return true;
    }(writer.get(), m), &written);
    // Still on its way: the write waits, neither failing nor sending the meeting a second time.
    waitForEvents([&] { return written.done; }, 300);
    EXPECT_FALSE(written.done) << writer->state().message.toStdString();
    EXPECT_EQ(writer->writing(), std::optional<QUuid>(m.id));
    service->holdUploads = false;
    ASSERT_TRUE(pump(written.done, 1s, 2000));
    EXPECT_EQ(writer->state(), State::idle()) << writer->state().message.toStdString();
    ASSERT_TRUE(library->note(m.id));
    EXPECT_EQ(library->note(m.id)->overview, "After the recorder's upload");
    EXPECT_EQ(service->calls, (std::vector<std::string>{"create"}));
    EXPECT_TRUE(recorders.isReady());
}

// ---- Service generation ----

TEST_F(NoteWriterTest, TheFirstRecordDecidesBetweenReuseWaitingAndGeneration) {
    struct Case {
        const char* name;
        std::function<json(const QDateTime& now)> first;
        bool storedLocally;
        int starts;
    };
    const auto record = [](bool hasNote, const char* status, std::optional<int> age, const char* outcome = nullptr) {
        return [=](const QDateTime& now) {
            if (!status) return workspaceMeeting("r1", hasNote, std::nullopt);
            return workspaceMeeting("r1", hasNote,
                                    stage(status, age ? std::optional<QDateTime>(now.addSecs(-*age)) : std::nullopt, outcome));
        };
    };
    const std::vector<Case> cases = {
        {"ready, not outdated, no local note", record(true, "ready", 0, "final"), false, 0},
        {"ready without outcome, a local note", record(true, "ready", 0), true, 1},
        {"ready but outdated", record(true, "ready", 0, "outdated"), false, 1},
        {"ready without a note on the service", record(false, "ready", 0), false, 1},
        {"running updated 599 s ago", record(false, "running", 599), false, 0},
        {"running updated 600 s ago", record(false, "running", 600), false, 1},
        {"running without an update time", record(false, "running", std::nullopt), false, 1},
        {"no notes stage", record(false, nullptr, std::nullopt), false, 1},
        {"a failed stage", record(false, "failed", 0), false, 1},
        {"the record cannot be read", [](const QDateTime&) { return json("not found"); }, false, 1},
    };
    for (const auto& c : cases) {
        fake.service.http().clearScripts();
        fake.service.http().clearRequests();
        noPreviews("r1");
        const StoredMeeting m = stored({line("hello")}, "cloud", QStringLiteral("r1"));
        if (c.storedLocally) library->storeNote(someNote(), m.id, false);
        fake.service.state["notes"]["r1"] = storedNote();
        scriptMeeting("r1", {c.first(clock.now()), workspaceMeeting("r1", true, stage("ready", clock.now()))});
        auto result = drive(writer->awaitServiceNote(m.id, QStringLiteral("r1"), std::nullopt, key));
        ASSERT_TRUE(result.done) << c.name;
        EXPECT_EQ(result.error, std::nullopt) << c.name;
        ASSERT_TRUE(result.value && *result.value) << c.name;
        EXPECT_EQ((*result.value)->first.overview, "Stored by the service") << c.name;
        EXPECT_EQ(generationStarts("r1"), c.starts) << c.name;
    }
}

TEST_F(NoteWriterTest, WaitingEndsOnTheDeadlineOrAfterTwentySecondsOfFailure) {
    const StoredMeeting m = stored({line("hello")}, "cloud", QStringLiteral("r1"));
    struct Case {
        const char* name;
        std::vector<json> polls;
        std::optional<QString> error;
        std::chrono::seconds step = 1s;
    };
    const QDateTime now = clock.now();
    const std::vector<Case> cases = {
        {"every poll a transport failure", {json()}, strings::text("mac.notes_writer.still_writing"), 30s},
        {"failed with a message", {workspaceMeeting("r1", false, stage("failed", now, nullptr, "Too short"))}, QString("Too short")},
        {"failed without a message", {workspaceMeeting("r1", false, stage("failed", now))}, strings::text("mac.notes_writer.failed")},
        {"failed twice, then running, then ready",
         {workspaceMeeting("r1", false, stage("failed", now)), workspaceMeeting("r1", false, stage("failed", now)),
          workspaceMeeting("r1", false, stage("running", now)), workspaceMeeting("r1", true, stage("ready", now))},
         std::nullopt},
    };
    for (const auto& c : cases) {
        fake.service.http().clearScripts();
        noPreviews("r1");
        fake.service.state["notes"]["r1"] = storedNote();
        scriptMeeting("r1", c.polls);
        const QDateTime started = clock.now();
        auto result = drive(writer->awaitServiceNote(m.id, QStringLiteral("r1"), QStringLiteral("tpl"), key), c.step, 700);
        ASSERT_TRUE(result.done) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        if (c.error == strings::text("mac.notes_writer.still_writing")) {
            EXPECT_GE(started.secsTo(clock.now()), 600) << c.name;
        }
        if (c.error == QString("Too short")) {
            EXPECT_EQ(started.secsTo(clock.now()), 21) << c.name;
        }
        if (!c.error) {
            EXPECT_TRUE(result.value && *result.value) << c.name;
        }
    }
}

TEST_F(NoteWriterTest, AnAccountSwitchWhileWaitingAnswersNone) {
    const StoredMeeting m = stored({line("hello")}, "cloud", QStringLiteral("r1"));
    noPreviews("r1");
    int polls = 0;
    fake.service.http().script(
        "GET", fake.service.v1("meetings/r1"),
        [&](const HttpRequest&) {
            if (++polls == 2) QMetaObject::invokeMethod(&accounts, [&] { signIn("u1", "o2"); }, Qt::QueuedConnection);
            return HttpResponse::data(workspaceMeeting("r1", false, stage("running", clock.now())));
        },
        -1);
    auto result = drive(writer->awaitServiceNote(m.id, QStringLiteral("r1"), QStringLiteral("tpl"), key));
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.error, std::nullopt);
    ASSERT_TRUE(result.value);
    EXPECT_FALSE(*result.value);
    EXPECT_EQ(polls, 2) << "the next poll sees the switch and stops";
}

TEST_F(NoteWriterTest, DraftsAreFetchedOnlyWhenTheStageTimeChanges) {
    const StoredMeeting m = stored({line("hello")}, "cloud", QStringLiteral("r1"));
    const QDateTime t1 = clock.now(), t2 = t1.addSecs(5);
    fake.service.state["notes"]["r1"] = storedNote("Draft");
    scriptMeeting("r1", {workspaceMeeting("r1", false, stage("running", t1, "draft")),
                         workspaceMeeting("r1", false, stage("running", t1, "draft")),
                         workspaceMeeting("r1", false, stage("running", t2, "draft")),
                         workspaceMeeting("r1", true, stage("ready", t2))});
    noPreviews("r1");
    QSignalSpy drafts(writer.get(), &NoteWriter::draftsChanged);
    run(writer->write(m));
    EXPECT_EQ(writer->writing(), std::nullopt);
    EXPECT_EQ(fake.service.http().count("GET", fake.service.v1("meetings/r1/note")), 3);  // two drafts, the note
    EXPECT_EQ(drafts.count(), 2);  // stored (the equal second draft changes nothing), cleared at the end
    EXPECT_TRUE(writer->drafts().empty());
    EXPECT_TRUE(library->note(m.id));
}

TEST_F(NoteWriterTest, PreviewsAreShownOnlyForTheMeetingBeingWritten) {
    const StoredMeeting m = local(), other = local();
    api::NotePreview first{QStringLiteral("Budget"), {}};
    // Not being written: ignored.
    writer->showPreview(first, m.id, key);
    EXPECT_TRUE(writer->previews().empty());

    fake.service.state["note_write_stream"] =
        json::array({json{{"preview", {{"overview", "Budget"}, {"items", json::array()}}}},
                     json{{"preview", {{"overview", "Budget"}, {"items", json::array()}}}},
                     json{{"note", {{"overview", "o"}, {"model_id", "m"}, {"generated_at", "2025-03-04T10:00:00Z"},
                                    {"items", json::array()}}}}});
    QSignalSpy previews(writer.get(), &NoteWriter::previewsChanged);
    QObject::connect(writer.get(), &NoteWriter::previewsChanged, writer.get(), [&] {
        if (writer->preview(m.id)) {
            writer->showPreview(first, other.id, key);                   // another meeting
            writer->showPreview(first, m.id, "notes.pending.u2.o1");  // another account
        }
    });
    run(writer->write(m));
    EXPECT_EQ(previews.count(), 2);  // the first preview (the equal one ignored), removed at the end
    EXPECT_TRUE(writer->previews().empty());
}

TEST_F(NoteWriterTest, TheDefaultTemplateAndTheSourceLine) {
    const StoredMeeting m = local();
    EXPECT_EQ(writer->defaultTemplateId(m.id), std::nullopt);
    MeetingNote note = someNote();
    note.templateSummary = NoteTemplateSummary{"tpl-1", "Standup", "S", "blue", std::nullopt, false};
    library->storeNote(note, m.id, false);
    EXPECT_EQ(writer->defaultTemplateId(m.id), std::optional<QString>("tpl-1"));

    TranscriptSegment s = line("hi", 2.0625);
    s.end = 3.5;
    s.channel = AudioChannel::system;
    const auto others = NoteWriter::sourceLine(s, {});
    EXPECT_EQ(others.startMs, 2063);
    EXPECT_EQ(others.endMs, std::optional<int64_t>(3500));
    EXPECT_EQ(others.clientId, ids::upper(s.id));
    EXPECT_EQ(others.speaker, std::nullopt);
    s.channel = AudioChannel::microphone;
    EXPECT_EQ(NoteWriter::sourceLine(s, {}).speaker, std::optional<QString>("Me"));
}

// ---- After a recording ----

TEST_F(NoteWriterTest, AMeetingStoppedDuringAnotherWriteIsWrittenFirstOnceItEnds) {
    const StoredMeeting k = local(), waiting = local(), m = local();
    writer->updatePendingList(waiting.id, key, false);
    fake.service.http().script("POST", fake.service.v1("notes/write/stream"),
                               [&](const HttpRequest& r) { return fake.service.http().routeAnswer(r).after(300); });
    bool kDone = false;
    [](NoteWriter* w, StoredMeeting meeting, bool* done) -> QCoro::Task<> {
        co_await w->write(meeting);
        *done = true;
    }(writer.get(), k, &kDone);

    writer->meetingDidFinish(m.id);
    EXPECT_EQ(writer->finishing(), m.id);
    run(writer->writeAfterMeeting(m.id));
    EXPECT_EQ(writer->finishing(), std::nullopt);
    EXPECT_EQ(writer->pending(), m.id);
    EXPECT_EQ(listed().front(), text(m));

    std::vector<QUuid> order;
    QObject::connect(writer.get(), &NoteWriter::writingChanged, writer.get(), [&] {
        if (writer->writing()) order.push_back(*writer->writing());
    });
    ASSERT_TRUE(waitForEvents([&] { return kDone && !writer->resuming() && !writer->writing() && listed().empty(); }, 10000));
    EXPECT_EQ(order, (std::vector<QUuid>{m.id, waiting.id}));
    EXPECT_EQ(writer->pending(), std::nullopt);
}

TEST_F(NoteWriterTest, TheEndOfAWriteStartsNoRunWithoutARecordedMeetingOrWhileOneIsStopping) {
    // The run that starts when a recorded meeting waits is shown by the test of a meeting stopped
    // during another write.
    for (const bool stopping : {false, true}) {
        preferences.remove(key.toStdString());
        const StoredMeeting k = local(), waiting = local(), recorded = local();
        writer->updatePendingList(waiting.id, key, false);
        if (stopping) writer->meetingDidFinish(recorded.id);
        run(writer->write(k));
        handleEventsFor(50);
        EXPECT_FALSE(writer->resuming()) << stopping;
        EXPECT_TRUE(library->note(k.id)) << stopping;
        EXPECT_FALSE(library->note(waiting.id)) << stopping;
        EXPECT_FALSE(library->note(recorded.id)) << stopping;
        EXPECT_EQ(listed().size(), stopping ? 2u : 1u) << stopping;
    }
}

TEST_F(NoteWriterTest, AResumeRunDropsWhatNeedsNoWriteAndGoesPastFailures) {
    const StoredMeeting noted = local(), empty = stored({}), foreign = stored({line("x")}, "local", std::nullopt, "o2");
    const StoredMeeting failing = stored({line("x")}, "cloud"), good = local();
    library->storeNote(someNote(), noted.id, false);
    service->failures = {serverError(500)};
    const QUuid gone = ids::newUuid();
    for (const auto& id : {noted.id, empty.id, foreign.id, gone, failing.id, good.id}) writer->updatePendingList(id, key, false);
    preferences.setValue(key.toStdString(), [&] {
        json list = json::array({"junk"});
        for (const auto& entry : listed()) list.push_back(entry.toStdString());
        return list;
    }());

    run(writer->resumePendingWrites());
    EXPECT_FALSE(writer->resuming());
    EXPECT_EQ(listed(), (std::vector<QString>{"junk", text(failing)}));
    EXPECT_TRUE(library->note(good.id));
    EXPECT_EQ(writer->state(), State::idle());  // the last write, of `good`, completed
}

TEST_F(NoteWriterTest, AutomaticNotesOffOnlyClearsTheRecordedMeeting) {
    const StoredMeeting m = local();
    assist->setWritesNotesAfterMeeting(false);
    writer->meetingDidFinish(m.id);
    EXPECT_EQ(writer->finishing(), std::nullopt);
    EXPECT_EQ(writer->pending(), std::nullopt);
    run(writer->writeAfterMeeting(m.id));
    writer->updatePendingMeetings({m.id});
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(library->note(m.id));

    assist->setWritesNotesAfterMeeting(true);
    writer->meetingDidFinish(std::nullopt);
    EXPECT_TRUE(listed().empty());
    writer->meetingDidFinish(m.id);
    writer->clearFinishing();
    EXPECT_EQ(writer->finishing(), std::nullopt);
    EXPECT_EQ(writer->pending(), std::nullopt);
    EXPECT_TRUE(listed().empty());
}

// ---- Topic suggestions ----

TEST_F(NoteWriterTest, SuggestionsReplaceGeneratedTagsOrAskTheServiceForACloudMeeting) {
    const StoredMeeting m = local();
    auto result = drive(writer->suggestTags(m));
    ASSERT_TRUE(result.done);
    ASSERT_EQ(result.error, std::nullopt);
    EXPECT_FALSE(result.value->empty());
    EXPECT_EQ(writer->tagRevision(), 1);
    EXPECT_FALSE(writer->hasEmptyTopics(m.id));

    const StoredMeeting silent = stored({});
    result = drive(writer->suggestTags(silent));
    ASSERT_EQ(result.error, std::nullopt);
    EXPECT_TRUE(writer->hasEmptyTopics(silent.id));

    const StoredMeeting cloud = stored({line("x")}, "cloud", QStringLiteral("r1"));
    fake.service.http().script("POST", fake.service.v1("meetings/r1/tags/generate"),
                               HttpResponse::data(json::array({{{"id", "t1"}, {"name", "Budget"}, {"source", "generated"}}})));
    result = drive(writer->suggestTags(cloud));
    ASSERT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.value->size(), 1u);
    EXPECT_TRUE(library->tags(cloud.id).empty());
    EXPECT_EQ(writer->tagRevision(), 3);
}

TEST_F(NoteWriterTest, SuggestionsAreRefusedOrFailWithoutChangingAnything) {
    const StoredMeeting foreign = stored({line("x")}, "local", std::nullopt, "o2");
    auto result = drive(writer->suggestTags(foreign));
    EXPECT_EQ(result.error, strings::text("mac.meeting.policy.could_not_check_before_sending"));
    EXPECT_EQ(fake.service.http().count("POST", fake.service.v1("notes/tags")), 0);

    const StoredMeeting m = local();
    fake.service.http().script("POST", fake.service.v1("notes/tags"), HttpResponse::dropped(), -1);
    result = drive(writer->suggestTags(m));
    EXPECT_TRUE(result.error);
    EXPECT_EQ(writer->tagRevision(), 0);
    fake.service.http().clearScripts();

    // The account switches while the service suggests: nothing is stored.
    fake.service.http().script("POST", fake.service.v1("notes/tags"), [&](const HttpRequest& r) {
        QMetaObject::invokeMethod(&accounts, [&] { signIn("u1", "o9"); }, Qt::QueuedConnection);
        return fake.service.http().routeAnswer(r).after(200);
    });
    result = drive(writer->suggestTags(m));
    EXPECT_EQ(result.error, strings::text("mac.meeting.policy.could_not_check_before_sending"));
    EXPECT_TRUE(library->tags(m.id).empty());
    EXPECT_EQ(writer->tagRevision(), 0);
}

}  // namespace
