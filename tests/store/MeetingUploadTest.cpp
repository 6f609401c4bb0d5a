// Meeting upload and sync against a scripted service: which meetings are sent, what is sent, and
// what each outcome leaves in the meeting's row.
#include "store/LibraryFixture.h"

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using store::MeetingLibrary;
using store::MeetingRecord;
using store::ServiceError;

namespace {

class MeetingUploadTest : public LibraryTest {
protected:
    void SetUp() override {
        library->setOwnerId(QString("u"));
        library->setSyncEnabled(true);
    }
    // A completed meeting of the owner (cloud unless told otherwise), never sent.
    StoredMeeting pending(const char* title = "Planning", std::optional<QString> remoteId = std::nullopt,
                          const char* mode = "cloud") {
        StoredMeeting m = meeting(title);
        library->insertMeeting(m);
        set(m, "completed_at = started_at, mode = ?, remote_id = ?", QString(mode), remoteId);
        return m;
    }
    template <class... A>
    void set(const StoredMeeting& m, const std::string& assignments, const A&... args) {
        write([&](store::Database& d) { d.execute("UPDATE meetings SET " + assignments + " WHERE id = ?", args..., key(m)); });
    }
    static QString key(const StoredMeeting& m) { return ids::upper(m.id); }
    std::string column(const StoredMeeting& m, const char* name) {
        return scalar(std::string("SELECT ") + name + " FROM meetings WHERE id = '" + key(m).toStdString() + "'");
    }
    void run(QCoro::Task<> task) { QCoro::waitFor(task); }
    void addLine(const StoredMeeting& m, const char* text) {
        write([&](store::Database& d) { store::records::upsert(d, store::segmentRecord(line(text), key(m))); });
    }
    std::vector<std::string>& calls() { return service->calls; }
    // Uploads the meeting, then notes its synced_at as the upload's end left it.
    QCoro::Task<> uploadThen(StoredMeeting m, std::string* synced) {
        auto uploading = library->uploadMeeting(m.id);
        co_await uploading;
        *synced = column(m, "synced_at");
    }
};

TEST_F(MeetingUploadTest, TheBodyFollowsTheStoredMeeting) {
    MeetingRecord r;
    r.id = ids::upper(ids::newUuid());
    r.startedAt = at("2025-03-04 09:00:00.000");
    r.endedAt = at("2025-03-04 10:00:00.000");
    r.kind = "quick_thought";
    r.seriesUid = "series";
    MeetingTranscript transcript;
    transcript.segments = {line("hello")};
    transcript.speakers = {MeetingSpeaker{"s1", "Ada", std::nullopt}};
    const RecordedBy by{"ada@example.com", "Ada"};

    struct TranscriberCase {
        const char* id;
        bool local;
    };
    for (const auto& c : {TranscriberCase{"apple-speechtranscriber", true}, {"velto-whisper-large-v3-turbo", true},
                          {"whisper-large-v3-v20240930_turbo", true}, {"deepgram-nova-3", false},
                          {"Apple-SpeechTranscriber", false}, {"", false}}) {
        r.transcriberId = c.id;
        EXPECT_EQ(MeetingLibrary::uploadBody(r, transcript, by, CallApp::zoomApp).transcriberIsLocal, c.local) << c.id;
    }
    struct TitleCase {
        const char* stored;
        std::optional<QString> sent;
    };
    for (const auto& c : {TitleCase{"Untitled meeting", std::nullopt}, {"  ", std::nullopt}, {"", std::nullopt},
                          {"Meeting · 09:00", std::nullopt}, {"Voice note · Tuesday", std::nullopt},
                          {" Budget ", QString(" Budget ")}}) {
        r.title = c.stored;
        EXPECT_EQ(MeetingLibrary::uploadBody(r, transcript, by, std::nullopt).title, c.sent) << c.stored;
    }

    const auto body = MeetingLibrary::uploadBody(r, transcript, by, CallApp::zoomApp);
    EXPECT_EQ(body.kind, MeetingKind::voiceNote);
    EXPECT_EQ(body.channels, (std::vector<AudioChannel>{AudioChannel::microphone, AudioChannel::system}));
    EXPECT_EQ(body.clientId, ids::parse(r.id));
    EXPECT_EQ(body.seriesUid, std::optional<QString>("series"));
    EXPECT_EQ(body.recordedBy, std::optional<RecordedBy>(by));
    EXPECT_EQ(body.callApp, std::optional<CallApp>(CallApp::zoomApp));
    EXPECT_EQ(body.startedAt, r.startedAt);
    EXPECT_EQ(body.endedAt, r.endedAt);
    ASSERT_EQ(body.segments.size(), 1u);
    EXPECT_EQ(body.speakers, transcript.speakers);

    r.kind = "standup";
    r.id = "not a uuid";
    const auto other = MeetingLibrary::uploadBody(r, transcript, std::nullopt, std::nullopt);
    EXPECT_EQ(other.kind, MeetingKind::meeting);
    EXPECT_FALSE(other.clientId);
    EXPECT_FALSE(other.recordedBy);
}

TEST_F(MeetingUploadTest, ThePassSendsThePendingMeetingsOfTheOwnerInScope) {
    library->setOrganizationId(QString("o1"));
    const auto fresh = pending("fresh");
    const auto noWorkspace = pending("no workspace");
    set(noWorkspace, "organization_id = NULL");
    const auto changed = pending("changed", QString("r-changed"));
    set(changed, "synced_at = ?, updated_at = ?", at("2025-03-04 09:30:00.000"), at("2025-03-04 09:31:00.000"));
    const auto upToDate = pending("up to date", QString("r-same"));
    set(upToDate, "synced_at = updated_at");
    const auto local = pending("local", std::nullopt, "local");
    const auto refused = pending("refused");
    set(refused, "sync_refused_at = started_at");
    const auto otherWorkspace = pending("other workspace");
    set(otherWorkspace, "organization_id = 'o2'");
    const auto unfinished = pending("unfinished");
    set(unfinished, "completed_at = NULL");
    const auto theirs = pending("theirs");
    set(theirs, "owner_user_id = 'someone else'");
    // A title waiting for the service: the pass pushes it after the uploads.
    set(upToDate, "title_pending = 1");

    run(library->uploadPendingMeetings());
    std::multiset<std::string> sent(calls().begin(), calls().end());
    EXPECT_EQ(sent, (std::multiset<std::string>{"create", "create", "sync r-changed"}));
    std::set<QUuid> bodies;
    for (const auto& u : service->uploads) bodies.insert(*u.clientId);
    EXPECT_EQ(bodies, (std::set<QUuid>{fresh.id, noWorkspace.id, changed.id}));
    EXPECT_EQ(service->titles, (std::vector<std::pair<QString, QString>>{{"r-same", "up to date"}}));
    EXPECT_FALSE(library->drainingPending());

    EXPECT_EQ(column(fresh, "remote_id").substr(0, 7), "remote-");
    EXPECT_EQ(column(fresh, "sync_error"), "NULL");
    EXPECT_EQ(column(changed, "remote_id"), "r-changed");
    EXPECT_EQ(column(changed, "synced_at >= updated_at"), "1");

    // Everything sent is now up to date.
    calls().clear();
    run(library->uploadPendingMeetings());
    EXPECT_TRUE(calls().empty());
}

TEST_F(MeetingUploadTest, APassWhileOneRunsReturnsAtOnceAndMeetingsCompletedMeanwhileWait) {
    const auto first = pending("first");
    std::optional<StoredMeeting> later;
    service->duringUpload = [&] {
        if (later) return;
        later = pending("later");
        EXPECT_TRUE(library->drainingPending());
        auto again = library->uploadPendingMeetings();  // returns at once
        (void)again;
    };
    run(library->uploadPendingMeetings());
    EXPECT_EQ(calls(), (std::vector<std::string>{"create"}));
    EXPECT_EQ(column(*later, "synced_at"), "NULL");
    run(library->uploadPendingMeetings());
    EXPECT_EQ(calls(), (std::vector<std::string>{"create", "create"}));
    EXPECT_NE(column(*later, "synced_at"), "NULL");
}

TEST_F(MeetingUploadTest, SyncedAtIsTheLaterOfTheUploadTimeAndTheReadChange) {
    const auto ahead = pending("ahead");
    const QDateTime future = clock.now().addSecs(3600);
    set(ahead, "updated_at = ?", future);
    run(library->uploadMeeting(ahead.id));
    EXPECT_EQ(column(ahead, "synced_at"), dates::formatDatabaseDate(future));

    const auto plain = pending("plain");
    run(library->uploadMeeting(plain.id));
    EXPECT_EQ(column(plain, "synced_at"), dates::formatDatabaseDate(clock.now()));

    // Changed while it was being sent: it stays pending and the next pass sends it again.
    const auto edited = pending("edited");
    service->duringUpload = [&] { set(edited, "updated_at = ?", clock.now().addSecs(60)); };
    run(library->uploadMeeting(edited.id));
    service->duringUpload = nullptr;
    EXPECT_EQ(column(edited, "synced_at < updated_at"), "1");
    calls().clear();
    run(library->uploadPendingMeetings());
    EXPECT_EQ(calls(), (std::vector<std::string>{"sync " + column(edited, "remote_id")}));
}

TEST_F(MeetingUploadTest, AConflictOnCreationIsAFinalRefusalAndOnSyncOnlyAnError) {
    const auto created = pending("created");
    service->failures = {serverError(409)};
    run(library->uploadMeeting(created.id));
    EXPECT_EQ(column(created, "sync_error"), "The service failed (409)");
    EXPECT_EQ(column(created, "sync_refused_at"), dates::formatDatabaseDate(clock.now()));
    EXPECT_EQ(column(created, "remote_id"), "NULL");

    // Never selected, sent or counted again, even after a change.
    library->setOrganizationId(QString("o"));
    set(created, "updated_at = ?, organization_id = 'o'", clock.now().addSecs(10));
    calls().clear();
    run(library->uploadPendingMeetings());
    run(library->uploadMeeting(created.id));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(library->pendingCloudMeetingCount(), 0);

    const auto synced = pending("synced", QString("r1"));
    service->failures = {serverError(409)};
    run(library->uploadMeeting(synced.id));
    EXPECT_EQ(column(synced, "sync_error"), "The service failed (409)");
    EXPECT_EQ(column(synced, "sync_refused_at"), "NULL");
    // A conflict over the transcript sent right after the creation is no refusal of the meeting.
    const auto afterCreation = pending("after creation");
    service->failures = {serverError(409).afterCreation()};
    run(library->uploadMeeting(afterCreation.id));
    EXPECT_EQ(column(afterCreation, "sync_error"), "The service failed (409)");
    EXPECT_EQ(column(afterCreation, "sync_refused_at"), "NULL");
    set(afterCreation, "sync_error = NULL, mode = 'local'");  // out of the way of the pass below
    // Any other failure of a creation is tried again too.
    const auto failing = pending("failing");
    service->failures = {serverError(500)};
    run(library->uploadMeeting(failing.id));
    EXPECT_EQ(column(failing, "sync_refused_at"), "NULL");
    EXPECT_EQ(column(failing, "sync_error"), "The service failed (500)");

    // The next attempts succeed and clear the errors.
    calls().clear();
    run(library->uploadPendingMeetings());
    std::multiset<std::string> sent(calls().begin(), calls().end());
    EXPECT_EQ(sent, (std::multiset<std::string>{"sync r1", "create"}));
    EXPECT_EQ(column(synced, "sync_error"), "NULL");
    EXPECT_EQ(column(failing, "sync_error"), "NULL");
}

TEST_F(MeetingUploadTest, AFailedUploadIsTriedAgainAfterARestart) {
    const auto m = pending("m");
    service->failures = {ServiceError(ServiceError::Kind::network, "The Internet connection appears to be offline.")};
    run(library->uploadMeeting(m.id));
    EXPECT_EQ(column(m, "sync_error"), "The Internet connection appears to be offline.");

    // The state lives in the meeting's row: a new process sends it with its first pass.
    library.reset();
    db.reset();
    db = store::AppDatabase::open(temp.file("velto.sqlite"));
    library = makeLibrary();
    library->setOwnerId(QString("u"));
    library->setSyncEnabled(true);
    run(library->uploadPendingMeetings());
    EXPECT_EQ(calls(), (std::vector<std::string>{"create", "create"}));
    EXPECT_EQ(column(m, "sync_error"), "NULL");
    EXPECT_NE(column(m, "synced_at"), "NULL");
}

TEST_F(MeetingUploadTest, AnUnreadableTranscriptPostponesTheUploadInsteadOfSendingNoLines) {
    const auto m = pending("with copy", QString("r1"));
    addLine(m, "kept");
    write([&](store::Database& d) {
        d.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                  "VALUES ('BROKEN', ?, 'soon', 2, 'x', 'system')",
                  key(m));
    });
    int pushes = 0;
    library->setNotebookPush([&](QUuid) -> QCoro::Task<> {
        ++pushes;
        co_return;
    });
    run(library->uploadMeeting(m.id));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(column(m, "sync_error"), "NULL");
    EXPECT_EQ(column(m, "synced_at"), "NULL");

    // Once the transcript reads again, the next pass sends it whole.
    write([&](store::Database& d) { d.execute("UPDATE transcript_segments SET start_seconds = 1 WHERE id = 'BROKEN'"); });
    run(library->uploadPendingMeetings());
    ASSERT_EQ(calls(), (std::vector<std::string>{"sync r1"}));
    EXPECT_EQ(service->uploads.back().segments.size(), 2u);
}

TEST_F(MeetingUploadTest, NotebookAndFoldersFollowASuccessfulUploadInOrder) {
    auto m = meeting("filed");
    m.folderIds = {"f2", "f1"};
    library->insertMeeting(m);
    set(m, "completed_at = started_at, mode = 'cloud', remote_id = 'r1'");
    library->setNotebookPush([&](QUuid id) -> QCoro::Task<> {
        EXPECT_EQ(id, m.id);
        service->calls.push_back("notebook");
        co_return;
    });
    service->failures = {std::nullopt, serverError(500)};  // the sync succeeds, the first filing fails
    run(library->uploadMeeting(m.id));
    EXPECT_EQ(calls(), (std::vector<std::string>{"notebook", "sync r1", "notebook", "file f1 r1", "file f2 r1"}));
    EXPECT_EQ(column(m, "sync_error"), "NULL");

    // A failed upload pushes no notebook and files nothing.
    set(m, "updated_at = ?", clock.now().addSecs(3600));
    calls().clear();
    service->failures = {serverError(502)};
    run(library->uploadMeeting(m.id));
    EXPECT_EQ(calls(), (std::vector<std::string>{"notebook", "sync r1"}));
}

TEST_F(MeetingUploadTest, AWorkspaceChangeDuringTheNotebookPushStopsTheSync) {
    library->setOrganizationId(QString("o1"));
    const auto m = pending("m", QString("r1"));
    set(m, "organization_id = 'o1'");
    library->setNotebookPush([&](QUuid) -> QCoro::Task<> {
        library->setOrganizationId(QString("o2"));
        co_return;
    });
    run(library->uploadMeeting(m.id));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(column(m, "sync_error"), "NULL");
}

TEST_F(MeetingUploadTest, UploadsStopWithoutPermissionOwnerOrAWaitingMeeting) {
    const auto m = pending("m");
    library->setSyncEnabled(false);
    run(library->uploadPendingMeetings());
    run(library->uploadMeeting(m.id));
    library->setSyncEnabled(true);
    // Being sent already (by another library or the recorder).
    MeetingLibrary::uploadingMeetingIds().insert(key(m));
    run(library->uploadMeeting(m.id));
    MeetingLibrary::uploadingMeetingIds().erase(key(m));
    const auto local = pending("local", std::nullopt, "local");
    run(library->uploadMeeting(local.id));
    run(library->uploadMeeting(ids::newUuid()));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(column(m, "sync_error"), "NULL");

    // The claim is released on every way out.
    run(library->uploadMeeting(m.id));
    EXPECT_EQ(calls(), (std::vector<std::string>{"create"}));
    EXPECT_TRUE(MeetingLibrary::uploadingMeetingIds().empty());
}

// The recorder starts a finished meeting's upload and lets it run; the note writer asks for the
// upload straight after and must find the meeting sent, not return while it is still on its way.
TEST_F(MeetingUploadTest, AnUploadOfAMeetingBeingSentWaitsForThatUploadAndSendsNothingMore) {
    const auto m = pending("m");
    std::optional<QCoro::Task<>> second;
    std::string syncedWhenSecondEnded = "not ended";
    service->duringUpload = [&] {
        if (second) return;
        second.emplace(uploadThen(m, &syncedWhenSecondEnded));
        EXPECT_FALSE(second->isReady()) << "returned while the meeting was still being sent";
    };
    run(library->uploadMeeting(m.id));
    ASSERT_TRUE(second);
    ASSERT_TRUE(pumpUntil([&] { return second->isReady(); }));
    EXPECT_NE(syncedWhenSecondEnded, "NULL");
    EXPECT_NE(syncedWhenSecondEnded, "not ended");
    EXPECT_EQ(calls(), (std::vector<std::string>{"create"}));
    EXPECT_TRUE(MeetingLibrary::uploadingMeetingIds().empty());

    // A failed upload ends the wait too; the meeting keeps its error for the next attempt.
    const auto failing = pending("failing");
    service->failures.push_back(serverError(500));
    second.reset();
    syncedWhenSecondEnded = "not ended";
    service->duringUpload = [&] {
        if (second) return;
        second.emplace(uploadThen(failing, &syncedWhenSecondEnded));
    };
    run(library->uploadMeeting(failing.id));
    ASSERT_TRUE(pumpUntil([&] { return second->isReady(); }));
    EXPECT_EQ(syncedWhenSecondEnded, "NULL");
    EXPECT_NE(column(failing, "sync_error"), "NULL");
}

TEST_F(MeetingUploadTest, RecoveredMeetingsAreUploadedAfterRecoveryReturns) {
    const auto m = meeting("crashed");
    library->insertMeeting(m);
    set(m, "mode = 'cloud'");
    write([&](store::Database& d) { MeetingLibrary::appendSegments(d, m.id, line("x"), clock.now()); });
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(library->recoverUnfinishedMeetings(std::nullopt), std::vector<QUuid>{m.id});
    EXPECT_TRUE(calls().empty());  // not during recovery
    ASSERT_TRUE(pumpUntil([&] { return column(m, "synced_at") != "NULL"; }));
    EXPECT_EQ(calls(), (std::vector<std::string>{"create"}));
}

TEST_F(MeetingUploadTest, TheBackgroundPassesLeaveMeetingUploadsOut) {
    pending("waiting");
    run(library->runUploadPasses());
    EXPECT_TRUE(calls().empty());
}

TEST_F(MeetingUploadTest, CountsOfWaitingMeetingsByWorkspace) {
    EXPECT_EQ(library->pendingCloudMeetingCount(), 0);  // no workspace
    library->setOrganizationId(QString("o1"));
    for (const char* workspace : {"o1", "o1", "o2", "o3", "o3", "o3"}) set(pending(workspace), "organization_id = ?", QString(workspace));
    set(pending("no workspace"), "organization_id = NULL");
    const auto sent = pending("sent");
    set(sent, "organization_id = 'o1', synced_at = updated_at");
    EXPECT_EQ(library->pendingCloudMeetingCount(), 2);
    EXPECT_EQ(library->pendingCloudMeetingsByOrganization(), (std::map<QString, int>{{"o2", 1}, {"o3", 3}}));
    library->setOwnerId(QString("other"));
    EXPECT_EQ(library->pendingCloudMeetingCount(), 0);
    EXPECT_TRUE(library->pendingCloudMeetingsByOrganization().empty());
}

TEST_F(MeetingUploadTest, SegmentsForNote) {
    const auto m = pending("m");
    EXPECT_FALSE(read([&](store::Database& d) { return MeetingLibrary::segmentsForNote(d, m.id); }));
    addLine(m, "x");
    EXPECT_TRUE(read([&](store::Database& d) { return MeetingLibrary::segmentsForNote(d, m.id); }));
}

TEST_F(MeetingUploadTest, LocalMeetingsWithAServiceCopyAreSettledByTheCopysAge) {
    // Each ends at 10:00:00; the service made its copy at the given time.
    struct Case {
        const char* remote;
        std::optional<const char*> createdAt;  // none: the service does not know it
        const char* mode;
        const char* remoteAfter;
        bool deleted;
    };
    const Case cases[] = {
        {"r-early", "2025-03-04 09:59:49.000", "cloud", "r-early", false},  // 11 s before the end
        {"r-edge", "2025-03-04 09:59:50.000", "local", "NULL", true},       // exactly 10 s
        {"r-late", "2025-03-04 10:00:05.000", "local", "NULL", true},       // after the end
        {"r-gone", std::nullopt, "local", "NULL", false},
    };
    std::vector<StoredMeeting> meetings;
    for (const auto& c : cases) {
        meetings.push_back(pending(c.remote, QString(c.remote), "local"));
        set(meetings.back(), "ended_at = ?", at("2025-03-04 10:00:00.000"));
        if (c.createdAt) service->createdAt[c.remote] = at(*c.createdAt);
    }
    run(library->syncLocalMeetingEnds());
    for (size_t i = 0; i < meetings.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(column(meetings[i], "mode"), c.mode) << c.remote;
        EXPECT_EQ(column(meetings[i], "remote_id"), c.remoteAfter) << c.remote;
        EXPECT_EQ(std::count(service->deleted.begin(), service->deleted.end(), QString(c.remote)), c.deleted ? 1 : 0)
            << c.remote;
    }
}

TEST_F(MeetingUploadTest, SettlingLeavesARowAloneWhenTheServiceCannotAnswer) {
    const auto unreachable = pending("unreachable", QString("r1"), "local");
    const auto offline = pending("offline", QString("r2"), "local");
    const auto refused = pending("refused", QString("r3"), "local");
    for (const char* r : {"r1", "r2", "r3"}) service->createdAt[r] = clock.now();
    service->failures = {ServiceError(ServiceError::Kind::network, "offline")};
    service->outcome = store::MeetingService::DeleteOutcome::offline;
    run(library->syncLocalMeetingEnds());
    service->outcome = store::MeetingService::DeleteOutcome::deleted;
    service->throwRefusal = true;
    run(library->syncLocalMeetingEnds());
    for (const auto* m : {&unreachable, &offline, &refused}) EXPECT_NE(column(*m, "remote_id"), "NULL");
    // Without an owner nothing is asked.
    library->setOwnerId(std::nullopt);
    calls().clear();
    run(library->syncLocalMeetingEnds());
    EXPECT_TRUE(calls().empty());
}

}  // namespace

// The app can close while a pass waits on the database or the service: the pass then carries on
// with what it took at its start and never reaches into the library that is gone.
TEST_F(MeetingUploadTest, PassesCarryOnWhenTheirLibraryIsGone) {
    const auto ended = pending("ended", QString("r-late"), "local");
    set(ended, "ended_at = ?", at("2025-03-04 10:00:00.000"));
    service->createdAt["r-late"] = at("2025-03-04 10:00:05.000");
    const auto call = pending("call", QString("r-call"), "cloud");
    set(call, "call_app = 'facetime', call_app_pending = 1");

    const auto titled = pending("titled", QString("r-title"), "cloud");
    set(titled, "title_pending = 1");

    auto ends = library->syncLocalMeetingEnds();
    auto calls = library->pushPendingCallApps();
    auto titles = library->pushPendingTitles();
    library.reset();
    ASSERT_TRUE(pumpUntil([&] { return ends.isReady() && calls.isReady() && titles.isReady(); }));
    settle();
    EXPECT_EQ(column(ended, "remote_id"), "NULL");
    EXPECT_EQ(column(call, "call_app_pending"), "0");
    EXPECT_EQ(service->callApps.size(), 1u);
    EXPECT_EQ(column(titled, "title_pending"), "0");
}
