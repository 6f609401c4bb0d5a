// MeetingLibrary: scope, the observed list, the recorder's writes, recovery, deletion, folders.
#include "LibraryFixture.h"
#include "support/LogCapture.h"
#include "core/Paths.h"
#include "store/ScreenshotFiles.h"

#include <QDir>
#include <QFile>
#include <QUrl>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::store;
using velto::test::LibraryTest;

namespace {
QString idText(const StoredMeeting& m) { return ids::upper(m.id); }

// Screenshots folder for one test.
struct ScreenshotsRootAt {
    explicit ScreenshotsRootAt(const QString& folder) { screenshotfiles::setRoot(folder); }
    ~ScreenshotsRootAt() { screenshotfiles::setRoot({}); }
};
}  // namespace

// Scope

TEST_F(LibraryTest, ScopeClauseFollowsTheWorkspace) {
    auto scope = library->scopeClause("organization_id");
    EXPECT_EQ(scope.condition, "1");
    EXPECT_TRUE(scope.arguments.empty());
    library->setOrganizationId(QString("org"));
    scope = library->scopeClause("m.organization_id");
    EXPECT_EQ(scope.condition, "(m.organization_id IS NULL OR m.organization_id = ?)");
    EXPECT_EQ(scope.argumentTexts, std::vector<QString>{"org"});
}

TEST_F(LibraryTest, WorkspaceCheckOfAMeetingFailsClosed) {
    library->setOwnerId(QString("u"));
    const auto mine = meeting(), other = meeting(), loose = meeting();
    library->setOrganizationId(QString("A"));
    library->insertMeeting(mine);
    library->insertMeeting(other);
    write([&](Database& d) { d.execute("UPDATE meetings SET organization_id = 'B' WHERE id = ?", idText(other)); });
    library->setOrganizationId(std::nullopt);
    library->insertMeeting(loose);
    library->setOrganizationId(QString("A"));
    EXPECT_TRUE(library->organizationIdOfMeeting(mine.id));
    EXPECT_FALSE(library->organizationIdOfMeeting(other.id));
    EXPECT_TRUE(library->organizationIdOfMeeting(loose.id));
    EXPECT_TRUE(library->organizationIdOfMeeting(ids::newUuid()));
    // A read that fails answers false, so nothing acts on a meeting it could not check.
    write([](Database& d) { d.execute("ALTER TABLE meetings RENAME TO meetings_away"); });
    EXPECT_FALSE(library->organizationIdOfMeeting(mine.id));
    write([](Database& d) { d.execute("ALTER TABLE meetings_away RENAME TO meetings"); });
    library->setOrganizationId(std::nullopt);
    EXPECT_TRUE(library->organizationIdOfMeeting(other.id));
}

TEST_F(LibraryTest, UnownedMeetingsAreClaimedOnceForTheFirstWorkspace) {
    library->setOwnerId(QString("u"));
    const auto early = meeting("Early", "2025-01-01 09:00:00.000");
    library->insertMeeting(early);
    complete(early);
    library->setOrganizationId(QString("A"));
    EXPECT_EQ(scalar("SELECT organization_id FROM meetings"), "A");
    EXPECT_EQ(preferences.boolValue("meetings.workspaceClaimed.u"), true);
    // Later meetings without a workspace are no longer claimed, and stay visible in B.
    library->setOrganizationId(std::nullopt);
    const auto late = meeting("Late", "2025-02-01 09:00:00.000");
    library->insertMeeting(late);
    complete(late);
    library->setOrganizationId(QString("B"));
    EXPECT_EQ(scalar("SELECT organization_id FROM meetings WHERE title = 'Late'"), "NULL");
    ASSERT_TRUE(pumpUntil([&] {
        return library->meetings().size() == 1 && library->meetings()[0].title == QString("Late");
    }));
}

TEST_F(LibraryTest, SettingTheSameOwnerChangesNothing) {
    library->setOwnerId(QString("u"));
    ASSERT_TRUE(library->isObserving());
    int restarts = 0;
    QObject::connect(library.get(), &MeetingLibrary::observationChanged, [&] { ++restarts; });
    library->setOwnerId(QString("u"));
    EXPECT_EQ(restarts, 0);
    library->setOwnerId(std::nullopt);
    EXPECT_FALSE(library->isObserving());
    EXPECT_TRUE(library->meetings().empty());
}

// A meeting from its start to the list

TEST_F(LibraryTest, AMeetingGrowsLineByLineAndJoinsTheListWhenCompleted) {
    library->setOwnerId(QString("u"));
    auto m = meeting("Weekly planning");
    m.folderIds = {"f2", "f1"};
    library->insertMeeting(m);
    EXPECT_EQ(scalar("SELECT mode || title_pending || call_app_pending FROM meetings"), "local00");
    const auto first = line("Hello everyone", 1), second = line("Let's start", 5);
    clock.advance(std::chrono::seconds(10));
    library->appendSegmentLater(m.id, second);
    library->appendSegmentLater(m.id, first);
    library->saveSpeakerLater(m.id, MeetingSpeaker{"ana", "Ana", std::nullopt});
    settle();
    EXPECT_TRUE(library->meetings().empty());  // still recording
    EXPECT_EQ(scalar("SELECT ended_at FROM meetings"), dates::formatDatabaseDate(clock.now()));

    clock.advance(std::chrono::seconds(60));
    complete(m, {first, second}, {{"ana", "Ana", std::nullopt}, {"me", "Me", std::nullopt}});
    ASSERT_TRUE(pumpUntil([&] { return library->meetings().size() == 1; }));
    const StoredMeeting& listed = library->meetings()[0];
    EXPECT_EQ(listed.id, m.id);
    EXPECT_EQ(listed.title, "Weekly planning");
    EXPECT_EQ(listed.folderIds, (std::vector<QString>{"f1", "f2"}));
    EXPECT_EQ(listed.uploadState, StoredMeeting::UploadState::pending);
    ASSERT_TRUE(pumpUntil([&] { return library->listPreviews().count(m.id) == 1; }));
    const auto& preview = library->listPreviews().at(m.id);
    EXPECT_EQ(preview.firstLine, "Hello everyone");
    EXPECT_EQ(preview.firstNote, std::nullopt);
    EXPECT_EQ(preview.participantNames, std::vector<QString>{"Ana"});
    EXPECT_EQ(library->participants(m.id), (std::vector<QString>{"You", "Ana"}));
    EXPECT_EQ(library->transcript(m.id).segments.size(), 2u);
    EXPECT_EQ(library->storedMeeting(m.id), listed);
}

TEST_F(LibraryTest, LineWritesFollowTheirRules) {
    library->setOwnerId(QString("u"));
    const auto m = meeting();
    library->insertMeeting(m);
    const QDateTime t0 = at("2025-03-04 10:00:00.000");
    auto l = line("first");
    write([&](Database& d) {
        MeetingLibrary::appendSegments(d, ids::newUuid(), l, t0);  // no such meeting: nothing, no error
        MeetingLibrary::appendSegments(d, m.id, l, t0);
        l.text = "second version";
        l.originalText = "edited";
        l.editedAt = t0;
        MeetingLibrary::appendSegments(d, m.id, l, at("2025-03-04 09:30:00.000"));  // earlier: end stays
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) || text || ifnull(original_text, '-') || ifnull(edited_at, '-') FROM "
                     "transcript_segments"),
              "1second version--");
    EXPECT_EQ(scalar("SELECT ended_at FROM meetings"), "2025-03-04 10:00:00.000");
    write([&](Database& d) {
        MeetingLibrary::saveSpeakers(d, m.id, {"s1", "Speaker 1", std::nullopt});
        MeetingLibrary::saveSpeakers(d, m.id, {"s1", "Ana", QString("p")});
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) || name || person_id FROM meeting_speakers"), "1Anap");
    // Remote id keeps a meeting in cloud mode.
    write([&](Database& d) {
        MeetingLibrary::markCloud(d, m.id);
        MeetingLibrary::setRemoteId(d, "R", m.id);
        MeetingLibrary::markLocal(d, m.id);
    });
    EXPECT_EQ(scalar("SELECT mode FROM meetings"), "cloud");

    complete(m, {line("final")});
    const std::string end = scalar("SELECT ended_at FROM meetings");
    write([&](Database& d) {
        MeetingLibrary::appendSegments(d, m.id, line("late"), at("2025-03-05 00:00:00.000"));
        MeetingLibrary::saveSpeakers(d, m.id, {"s9", "Late", std::nullopt});
    });
    EXPECT_EQ(scalar("SELECT group_concat(text) FROM transcript_segments"), "final");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meeting_speakers"), "0");
    EXPECT_EQ(scalar("SELECT ended_at FROM meetings"), end);
}

TEST_F(LibraryTest, CompletionKeepsWhatTheStoredRowKnows) {
    library->setOwnerId(QString("u"));
    library->setOrganizationId(QString("A"));
    auto m = meeting("Stored title");
    library->insertMeeting(m);
    write([&](Database& d) {
        d.execute("UPDATE meetings SET organization_id = 'Z', sync_refused_at = '2025-01-01 00:00:00.000' WHERE id = ?",
                  idText(m));
    });
    m.title.reset();
    complete(m);
    EXPECT_EQ(scalar("SELECT title || '|' || organization_id || '|' || sync_error FROM meetings"),
              "Stored title|Z|" + strings::text("core.api.error.server").toStdString());
    // A meeting whose row went away during the recording is stored again.
    const auto gone = meeting("Gone");
    library->insertMeeting(gone);
    write([&](Database& d) { d.execute("DELETE FROM meetings WHERE id = ?", idText(gone)); });
    clock.advance(std::chrono::minutes(5));
    complete(gone, {line("kept")});
    EXPECT_EQ(scalar("SELECT created_at || organization_id FROM meetings WHERE title = 'Gone'"),
              dates::formatDatabaseDate(clock.now()) + "A");
    // Without an owner nothing is written.
    library->setOwnerId(std::nullopt);
    EXPECT_THROW(library->insertMeeting(meeting()), LibraryError);
    EXPECT_TRUE(test::failsWith<LibraryError>(library->completeMeeting(meeting(), {}, {})));
}

TEST_F(LibraryTest, TheListShowsOnlyCompletedMeetingsOfTheOwnerInScope) {
    library->setOwnerId(QString("u"));
    auto a = meeting("A", "2025-03-01 09:00:00.000"), b = meeting("B", "2025-03-02 09:00:00.000"),
         c = meeting("C", "2025-03-03 09:00:00.000"), unfinished = meeting("U", "2025-03-04 09:00:00.000");
    for (auto* m : {&a, &b, &c, &unfinished}) library->insertMeeting(*m);
    for (auto* m : {&a, &b, &c}) complete(*m);
    write([&](Database& d) {
        d.execute("UPDATE meetings SET organization_id = 'other' WHERE id = ?", idText(b));
        d.execute("UPDATE meetings SET organization_id = 'mine' WHERE id = ?", idText(c));
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at, completed_at) VALUES ('X', 'someone', 'Theirs', 'd', 'd', 't', 'd', 'd', 'd')");
    });
    ASSERT_TRUE(pumpUntil([&] { return library->meetings().size() == 3; }));
    std::vector<QString> titles;
    for (const auto& m : library->meetings()) titles.push_back(*m.title);
    EXPECT_EQ(titles, (std::vector<QString>{"C", "B", "A"}));
    library->setOrganizationId(QString("mine"));
    ASSERT_TRUE(pumpUntil([&] { return library->meetings().size() == 2; }));
    EXPECT_EQ(*library->meetings()[0].title, "C");
    EXPECT_EQ(*library->meetings()[1].title, "A");
    // Reads of one meeting stay within the owner.
    EXPECT_EQ(*library->storedMeeting(unfinished.id)->title, "U");
    EXPECT_FALSE(library->storedMeeting(*ids::parse("00000000-0000-0000-0000-000000000000")));
}

TEST_F(LibraryTest, AFailedLoadIsLoggedAndTheListFollowsTheNextChange) {
    library->setOwnerId(QString("u"));
    const auto a = meeting("A");
    library->insertMeeting(a);
    complete(a);
    ASSERT_TRUE(pumpUntil([&] { return library->meetings().size() == 1; }));
    test::LogCapture logs;
    write([&](Database& d) {
        d.execute("ALTER TABLE transcript_segments RENAME TO segments_away");
        d.execute("INSERT INTO folder_memberships VALUES (?, 'f')", idText(a));
    });
    ASSERT_TRUE(pumpUntil([&] { return logs.contains("Could not load the meeting list"); }));
    EXPECT_EQ(library->meetings().size(), 1u);
    write([&](Database& d) { d.execute("ALTER TABLE segments_away RENAME TO transcript_segments"); });
    const auto b = meeting("B", "2025-03-05 09:00:00.000");
    library->insertMeeting(b);
    complete(b);
    EXPECT_TRUE(pumpUntil([&] { return library->meetings().size() == 2; }));
}

TEST_F(LibraryTest, ParticipantRuleAndTitles) {
    std::vector<SpeakerRecord> speakers{{"M", "a", "Dana", {}}, {"M", "b", "dana ", {}}, {"M", "c", "Me", {}},
                                        {"M", "d", "", {}},     {"M", "e", " You ", {}}, {"M", "others", "Zed", {}}};
    EXPECT_EQ(MeetingLibrary::participantNames(speakers), std::vector<QString>{"Dana"});
    EXPECT_EQ(normalizedMeetingTitle("  Untitled meeting "), std::nullopt);
    EXPECT_EQ(normalizedMeetingTitle(" \n "), std::nullopt);
    EXPECT_EQ(normalizedMeetingTitle(QString::fromUtf8("Meeting · 3 May")), std::nullopt);
    EXPECT_EQ(normalizedMeetingTitle(QString::fromUtf8("Voice note · x")), std::nullopt);
    EXPECT_EQ(normalizedMeetingTitle("untitled Meeting"), "untitled Meeting");
    EXPECT_EQ(normalizedMeetingTitle(QString::fromUtf8("meeting · x")), QString::fromUtf8("meeting · x"));
    EXPECT_EQ(normalizedMeetingTitle(" Retro "), " Retro ");
    StoredMeeting voice;
    voice.kind = MeetingKind::voiceNote;
    EXPECT_EQ(voice.displayTitle("Fallback"), strings::text("mac.recording.voice_note_title"));
    EXPECT_EQ(StoredMeeting{}.displayTitle("Fallback"), "Fallback");
}

TEST_F(LibraryTest, UploadStateFollowsTheSyncColumns) {
    MeetingRecord r;
    r.id = ids::newUpper();
    r.updatedAt = at("2025-01-01 10:00:00.000");
    EXPECT_EQ(MeetingLibrary::storedMeetingFromRecord(r, {}).uploadState, StoredMeeting::UploadState::pending);
    r.syncError = "boom";
    EXPECT_EQ(MeetingLibrary::storedMeetingFromRecord(r, {}).uploadState, StoredMeeting::UploadState::failed);
    r.syncedAt = r.updatedAt;
    EXPECT_EQ(MeetingLibrary::storedMeetingFromRecord(r, {}).uploadState, StoredMeeting::UploadState::uploaded);
    r.kind = "quick_thought";
    EXPECT_EQ(MeetingLibrary::storedMeetingFromRecord(r, {}).kind, MeetingKind::voiceNote);
}

// Unfinished meetings

TEST_F(LibraryTest, RecoveryKeepsWhatIsWorthKeepingAndDeletesTheRest) {
    library->setOwnerId(QString("u"));
    auto withLines = meeting("lines"), withNotebook = meeting("notebook"), withNote = meeting("note"),
         withAudio = meeting("audio"), tagsOnly = meeting("tags"), recording = meeting("recording");
    for (auto* m : {&withLines, &withNotebook, &withNote, &withAudio, &tagsOnly, &recording}) library->insertMeeting(*m);
    write([&](Database& d) {
        MeetingLibrary::appendSegments(d, withLines.id, line("x"), at("2025-03-04 09:10:00.000"));
        d.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at, finalized) VALUES (?, '', 'd', 0)",
                  idText(withNotebook));
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, created_at) VALUES ('A', ?, "
                  "'note', 1, 'd')",
                  idText(withNote));
        d.execute("INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, "
                  "microphone_audio_file, created_at) VALUES ('R', ?, 'audio', 0, 5, 'mic.wav', 'd')",
                  idText(withAudio));
        d.execute("INSERT INTO meeting_tags VALUES (?, 'T', 't', 'person', NULL, 'd')", idText(tagsOnly));
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at) VALUES ('THEIRS', 'someone', 't', 'd', 'd', 't', 'd', 'd')");
    });
    std::vector<QUuid> uploads;
    QObject::connect(library.get(), &MeetingLibrary::uploadRequested, [&](const QUuid& id) { uploads.push_back(id); });
    clock.advance(std::chrono::hours(1));
    test::LogCapture logs;
    auto recovered = library->recoverUnfinishedMeetings(recording.id);
    std::sort(recovered.begin(), recovered.end());
    std::vector<QUuid> expected{withLines.id, withNotebook.id, withNote.id, withAudio.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(recovered, expected);
    EXPECT_EQ(uploads.size(), 4u);
    EXPECT_TRUE(logs.contains("Velto recovered 4 unfinished meeting(s)"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings WHERE title = 'tags'"), "0");
    EXPECT_EQ(scalar("SELECT completed_at IS NULL FROM meetings WHERE title = 'recording'"), "1");
    EXPECT_EQ(scalar("SELECT completed_at IS NULL FROM meetings WHERE id = 'THEIRS'"), "1");
    EXPECT_EQ(scalar("SELECT completed_at || '|' || updated_at FROM meetings WHERE title = 'lines'"),
              "2025-03-04 09:10:00.000|" + dates::formatDatabaseDate(clock.now()));
    EXPECT_EQ(scalar("SELECT finalized FROM meeting_notes"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meeting_recordings"), "1");

    library->setOwnerId(std::nullopt);
    EXPECT_TRUE(library->recoverUnfinishedMeetings(std::nullopt).empty());
}

TEST_F(LibraryTest, FailedStartsAndDiscardedVoiceNotesLeaveNothing) {
    library->setOwnerId(QString("u"));
    auto failed = meeting("failed"), known = meeting("known");
    known.remoteId = "R";
    library->insertMeeting(failed);
    library->insertMeeting(known);
    for (const auto* m : {&failed, &known}) QDir().mkpath(MeetingLibrary::recordingsFolder(m->id));
    library->deleteUnfinishedMeeting(failed.id);
    library->deleteUnfinishedMeeting(known.id);
    EXPECT_FALSE(QFileInfo::exists(MeetingLibrary::recordingsFolder(failed.id)));
    EXPECT_TRUE(QFileInfo::exists(MeetingLibrary::recordingsFolder(known.id)));
    EXPECT_EQ(scalar("SELECT group_concat(title) FROM meetings"), "known");

    auto voice = meeting("voice"), cloudVoice = meeting("cloud voice"), notVoice = meeting("meeting");
    voice.kind = cloudVoice.kind = MeetingKind::voiceNote;
    for (auto* m : {&voice, &cloudVoice, &notVoice}) library->insertMeeting(*m);
    write([&](Database& d) { MeetingLibrary::markCloud(d, cloudVoice.id); });
    for (auto* m : {&voice, &cloudVoice, &notVoice}) QCoro::waitFor(library->discardAbandonedQuickThought(m->id));
    EXPECT_EQ(scalar("SELECT group_concat(title, ',') FROM (SELECT title FROM meetings ORDER BY title)"),
              "cloud voice,known,meeting");
}

// Deletion

TEST_F(LibraryTest, DeletionRemovesTheServiceCopyRowsAndFiles) {
    library->setOwnerId(QString("u"));
    auto m = meeting("Cloud");
    m.remoteId = "R1";
    library->insertMeeting(m);
    write([&](Database& d) { MeetingLibrary::markCloud(d, m.id); });
    const ScreenshotsRootAt root(temp.path());
    const QString shots = temp.file("shots");
    QDir().mkpath(shots);
    for (const char* name : {"a.png", "b.png"}) {
        QFile f(shots + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
    }
    write([&](Database& d) {
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, file_path, created_at) VALUES "
                  "('S1', ?, 'screenshot', 2, ?, 'd'), ('S2', ?, 'screenshot', 1, ?, 'd')",
                  idText(m), QUrl::fromLocalFile(shots + "/b.png").toString(), idText(m), shots + "/a.png");
    });
    QDir().mkpath(MeetingLibrary::recordingsFolder(m.id));
    const auto summary = library->deletionSummary(m.id);
    EXPECT_TRUE(summary.isCloud && summary.hasServerCopy);
    EXPECT_EQ(summary.screenshotCount, 2);
    EXPECT_EQ(summary.screenshotFolder, "shots");
    EXPECT_FALSE(summary.hasRecording);

    // Offline: nothing changes.
    service->outcome = MeetingService::DeleteOutcome::offline;
    EXPECT_TRUE(test::failsWith<DeleteError>(library->deleteMeeting(m.id)));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings"), "1");
    // Not found on the service counts as deleted.
    service->outcome = MeetingService::DeleteOutcome::notFound;
    QCoro::waitFor(library->deleteMeeting(m.id));
    EXPECT_EQ(service->deleted, (std::vector<QString>{"R1", "R1"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings"), "0");
    EXPECT_FALSE(QFileInfo::exists(shots));
    EXPECT_FALSE(QFileInfo::exists(MeetingLibrary::recordingsFolder(m.id)));
}

TEST_F(LibraryTest, DeletionNeverTouchesAStoredScreenshotPathOutsideItsFolder) {
    library->setOwnerId(QString("u"));
    auto m = meeting("Cloud");
    m.remoteId = "R1";
    library->insertMeeting(m);
    write([&](Database& d) { MeetingLibrary::markCloud(d, m.id); });
    const ScreenshotsRootAt root(temp.file("Velto"));
    const QString inside = temp.file("Velto/Meeting/00.01.png");
    const QString outside = temp.file("keep/notes.txt");
    QDir().mkpath(temp.file("Velto/Meeting"));
    QDir().mkpath(temp.file("keep"));
    for (const QString& path : {inside, outside}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
    }
    write([&](Database& d) {
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, file_path, created_at) VALUES "
                  "('S1', ?, 'screenshot', 1, ?, 'd'), ('S2', ?, 'screenshot', 2, ?, 'd'), "
                  "('S3', ?, 'screenshot', 3, ?, 'd')",
                  idText(m), inside, idText(m), outside, idText(m), temp.file("Velto/Meeting/../../keep/notes.txt"));
    });
    EXPECT_EQ(library->deletionSummary(m.id).screenshotCount, 1) << "only the file inside counts";
    test::LogCapture logs;
    service->outcome = MeetingService::DeleteOutcome::deleted;
    QCoro::waitFor(library->deleteMeeting(m.id));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings"), "0");
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(logs.contains(QStringLiteral("outside the screenshots folder")));
}

TEST_F(LibraryTest, DeletionLeavesOtherOwnersAndLocalScreenshotsAlone) {
    library->setOwnerId(QString("u"));
    const auto local = meeting("Local");
    library->insertMeeting(local);
    const QString shot = temp.file("local.png");
    QFile(shot).open(QIODevice::WriteOnly);
    write([&](Database& d) {
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, file_path, created_at) VALUES "
                  "('S', ?, 'screenshot', 1, ?, 'd')",
                  idText(local), shot);
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at) VALUES ('8F1C3A5E-1111-4222-8333-944455556666', 'someone', 't', 'd', 'd', 't', 'd', 'd')");
    });
    service->throwRefusal = true;
    QCoro::waitFor(library->deleteMeeting(local.id));  // no remote id: no service call
    EXPECT_TRUE(service->deleted.empty());
    EXPECT_TRUE(QFileInfo::exists(shot));
    QCoro::waitFor(library->deleteMeeting(*ids::parse("8F1C3A5E-1111-4222-8333-944455556666")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings"), "1");
}

// Folder memberships

TEST_F(LibraryTest, FolderMembershipsFollowTheService) {
    library->setOwnerId(QString("u"));
    auto synced = meeting("synced"), absent = meeting("absent"), local = meeting("local"),
         recording = meeting("recording"), uploading = meeting("uploading");
    synced.folderIds = {"a", "b"};
    absent.folderIds = local.folderIds = recording.folderIds = uploading.folderIds = {"a"};
    synced.remoteId = "R-synced";
    absent.remoteId = "R-absent";
    recording.remoteId = "R-recording";
    uploading.remoteId = "R-uploading";
    for (auto* m : {&synced, &absent, &local, &recording, &uploading}) {
        library->insertMeeting(*m);
        if (m->remoteId) write([&](Database& d) { MeetingLibrary::markCloud(d, m->id); });
    }
    write([&](Database& d) { MeetingLibrary::setFolderMembership(d, true, synced.id, "a"); });
    auto folders = [&](const StoredMeeting& m) { return read([&](Database& d) { return MeetingLibrary::folderIds(d, m.id); }); };
    EXPECT_EQ(folders(synced), (std::vector<QString>{"a", "b"}));
    // Same set in another order, with repetition: nothing changes.
    library->syncFolderMemberships({{"R-synced", {"b", "a", "b"}}}, std::nullopt);
    EXPECT_EQ(folders(synced), (std::vector<QString>{"a", "b"}));
    MeetingLibrary::uploadingMeetingIds().insert(idText(uploading));
    library->syncFolderMemberships({{"R-synced", {"z", "c"}}, {"R-recording", {}}, {"R-uploading", {}}},
                                   recording.id);
    MeetingLibrary::uploadingMeetingIds().clear();
    EXPECT_EQ(folders(synced), (std::vector<QString>{"c", "z"}));
    EXPECT_EQ(folders(absent), std::vector<QString>{"a"});
    EXPECT_EQ(folders(recording), std::vector<QString>{"a"});
    EXPECT_EQ(folders(uploading), std::vector<QString>{"a"});
    library->syncFolderMemberships({{"R-absent", {}}}, std::nullopt);
    EXPECT_TRUE(folders(absent).empty());
    write([&](Database& d) { MeetingLibrary::setFolderMembership(d, false, local.id, "nope"); });
    EXPECT_EQ(folders(local), std::vector<QString>{"a"});
}

// The list follows each change by reading again only the meetings it names: after every step it
// holds what a load of the whole list gives, in the same order.
TEST_F(LibraryTest, TheListFollowsEachChangeAsAWholeLoadWould) {
    library->setOwnerId(QString("u"));
    auto a = meeting("A", "2025-03-01 09:00:00.000"), b = meeting("B", "2025-03-02 09:00:00.000"),
         c = meeting("C", "2025-03-03 09:00:00.000"), live = meeting("Live", "2025-03-05 09:00:00.000");
    for (auto* m : {&a, &b, &c, &live}) library->insertMeeting(*m);
    for (auto* m : {&a, &b, &c}) complete(*m, {line("first words")});
    settle();
    const auto wholeLoad = [&] {
        auto snapshot = read([&](Database& d) {
            return MeetingLibrary::loadList(d, "u", library->scopeClause("organization_id"));
        });
        std::vector<StoredMeeting> list;
        for (const auto& r : snapshot.records) {
            auto f = snapshot.folderIds.find(r.id);
            list.push_back(MeetingLibrary::storedMeetingFromRecord(
                r, f == snapshot.folderIds.end() ? std::vector<QString>{} : f->second));
        }
        return std::pair{list, snapshot.previews};
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const auto notes = [&](const StoredMeeting& m, const char* text, double at) {
        write([&](Database& d) {
            d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at) VALUES (?, ?, "
                      "'note', ?, ?, 'd')",
                      ids::newUpper(), idText(m), at, QString(text));
        });
    };
    const TranscriptSegment earlier = line("said before", -5);
    const std::vector<Step> steps = {
        {"a line of the meeting being recorded", [&] { library->appendSegmentLater(live.id, line("live words")); }},
        {"a line before a listed meeting's first", [&] {
             write([&](Database& d) {
                 d.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                           "VALUES (?, ?, -5, -4, 'said before', 'system')",
                           ids::upper(earlier.id), idText(b));
             });
         }},
        {"that line removed", [&] { write([&](Database& d) { MeetingLibrary::deleteSegment(d, earlier.id); }); }},
        {"a personal note", [&] { notes(a, "remember", 3); }},
        {"speakers", [&] {
             write([&](Database& d) {
                 d.execute("INSERT INTO meeting_speakers (meeting_id, client_id, name) VALUES (?, 's1', 'Dana')", idText(c));
                 d.execute("INSERT INTO meeting_speakers (meeting_id, client_id, name) VALUES (?, 's2', 'Lee')", idText(c));
             });
         }},
        {"a folder membership", [&] {
             write([&](Database& d) { MeetingLibrary::setFolderMembership(d, true, a.id, "folder-2"); });
             write([&](Database& d) { MeetingLibrary::setFolderMembership(d, true, a.id, "folder-1"); });
         }},
        {"a rename", [&] { write([&](Database& d) { d.execute("UPDATE meetings SET title = 'A2' WHERE id = ?", idText(a)); }); }},
        {"a new start that moves a meeting first",
         [&] {
             write([&](Database& d) {
                 d.execute("UPDATE meetings SET started_at = '2025-03-09 09:00:00.000' WHERE id = ?", idText(a));
             });
         }},
        {"the same start as another meeting",
         [&] {
             write([&](Database& d) {
                 d.execute("UPDATE meetings SET started_at = '2025-03-03 09:00:00.000' WHERE id = ?", idText(b));
             });
         }},
        {"the recording completed", [&] { complete(live, {line("live words")}); }},
        {"a meeting of another workspace", [&] {
             library->setOrganizationId(QString("mine"));
             settle();
             write([&](Database& d) { d.execute("UPDATE meetings SET organization_id = 'other' WHERE id = ?", idText(c)); });
         }},
        {"back in scope", [&] { write([&](Database& d) { d.execute("UPDATE meetings SET organization_id = NULL WHERE id = ?", idText(c)); }); }},
        {"a meeting given to another owner",
         [&] { write([&](Database& d) { d.execute("UPDATE meetings SET owner_user_id = 'x' WHERE id = ?", idText(b)); }); }},
        {"many meetings at once", [&] {
             write([&](Database& d) {
                 for (int i = 0; i < 40; ++i)
                     d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                               "created_at, updated_at, completed_at) VALUES (?1, 'u', ?2, ?3, ?3, 't', ?3, ?3, ?3)",
                               ids::newUpper(), QStringLiteral("Bulk %1").arg(i), QString("2025-02-01 09:00:00.000"));
             });
         }},
        {"every line of every meeting", [&] { write([&](Database& d) { d.execute("DELETE FROM transcript_segments"); }); }},
        {"a meeting deleted", [&] { write([&](Database& d) { d.execute("DELETE FROM meetings WHERE id = ?", idText(live)); }); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        settle();
        const auto [list, previews] = wholeLoad();
        // Newest first; meetings that start together come in no fixed order.
        const auto& shown = library->meetings();
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                                   [](const auto& x, const auto& y) { return x.startedAt > y.startedAt; }));
        const auto byStartAndId = [](std::vector<StoredMeeting> v) {
            std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
                return x.startedAt != y.startedAt ? x.startedAt > y.startedAt : x.id < y.id;
            });
            std::vector<std::string> out;
            for (const auto& m : v)
                out.push_back((m.title.value_or("-") + " " + m.startedAt.toString(Qt::ISODate) + " " +
                               QString::number(m.folderIds.size()) + " " + m.transcriberId)
                                  .toStdString());
            return std::pair{out, v};
        };
        EXPECT_EQ(byStartAndId(shown).first, byStartAndId(list).first);
        EXPECT_TRUE(byStartAndId(shown).second == byStartAndId(list).second);
        EXPECT_TRUE(library->listPreviews() == previews);
    }
    // The steps showed what they changed.
    EXPECT_EQ(library->meetings().size(), 42u);
    EXPECT_EQ(library->meetings()[0].id, a.id);
    EXPECT_EQ(library->meetings()[0].folderIds, (std::vector<QString>{"folder-1", "folder-2"}));
    EXPECT_EQ(library->listPreviews().at(a.id).firstNote, QString("remember"));
    EXPECT_EQ(library->listPreviews().at(c.id).participantNames, (std::vector<QString>{"Dana", "Lee"}));
}
