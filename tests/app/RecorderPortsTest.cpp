// The recorder's ports over the real meeting store and the service client (the fake service).
#include "app/wiring/RecorderPorts.h"

#include "core/Ids.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::app::wiring;

namespace {

class RecorderStoreTest : public ::testing::Test {
protected:
    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    store::MeetingLibrary library{db, nullptr, &preferences};
    LibraryRecorderStore port{library};

    void SetUp() override {
        library.setOwnerId(QStringLiteral("user-1"));
        library.setOrganizationId(QStringLiteral("org-1"));
    }

    static recorder::NewMeeting newMeeting() {
        recorder::NewMeeting m;
        m.id = QUuid::createUuid();
        m.title = QStringLiteral("Planning");
        m.startedAt = m.endedAt = QDateTime::currentDateTimeUtc();
        m.transcriberId = QStringLiteral("apple-speechtranscriber");
        m.folderIds = {QStringLiteral("f2"), QStringLiteral("f1")};
        return m;
    }

    static TranscriptSegment line(const char* text, double start) {
        TranscriptSegment s;
        s.id = QUuid::createUuid();
        s.start = start;
        s.end = start + 1;
        s.text = QString::fromUtf8(text);
        s.channel = AudioChannel::microphone;
        return s;
    }

    std::string text(const std::string& sql, const QUuid& id) {
        return db->queue().read([&](store::Database& d) {
            auto value = d.fetchOne<std::optional<QString>>(sql, ids::upper(id));
            if (!value) return std::string("<none>");
            return *value ? (*value)->toStdString() : std::string("NULL");
        });
    }
    int64_t count(const std::string& sql, const QUuid& id) {
        return db->queue().read([&](store::Database& d) { return *d.fetchOne<int64_t>(sql, ids::upper(id)); });
    }
};

TEST_F(RecorderStoreTest, ANewMeetingIsStoredForTheOwnerInTheWorkspaceAndFolders) {
    const auto meeting = newMeeting();
    port.assignWorkspaceAndFolders(meeting);
    EXPECT_EQ(text("SELECT owner_user_id FROM meetings WHERE id = ?", meeting.id), "user-1");
    EXPECT_EQ(text("SELECT organization_id FROM meetings WHERE id = ?", meeting.id), "org-1");
    EXPECT_EQ(text("SELECT completed_at FROM meetings WHERE id = ?", meeting.id), "NULL");
    EXPECT_EQ(count("SELECT COUNT(*) FROM folder_memberships WHERE meeting_id = ?", meeting.id), 2);

    port.markCloud(meeting.id);
    port.setRemoteIdLater(QStringLiteral("mtg_1"), meeting.id);
    port.setTranscriberIdLater(QStringLiteral("soniox"), meeting.id);
    port.appendFinalSegment(meeting.id, line("Hello there", 1));
    db->queue().drain();
    EXPECT_EQ(text("SELECT mode FROM meetings WHERE id = ?", meeting.id), "cloud");
    EXPECT_EQ(text("SELECT remote_id FROM meetings WHERE id = ?", meeting.id), "mtg_1");
    EXPECT_EQ(text("SELECT transcriber_id FROM meetings WHERE id = ?", meeting.id), "soniox");
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", meeting.id), 1);
    // A line that has just become final is committed by the time the call returns.
    port.appendFinalSegment(meeting.id, line("Shown as final", 2));
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", meeting.id), 2);
    // A meeting with a service identifier stays cloud, and is not deleted as unfinished.
    port.markLocal(meeting.id);
    port.deleteUnfinishedMeeting(meeting.id);
    EXPECT_EQ(text("SELECT mode FROM meetings WHERE id = ?", meeting.id), "cloud");
}

TEST_F(RecorderStoreTest, SignedOutTheStartIsRefusedWithTheLibrarysText) {
    library.setOwnerId(std::nullopt);
    try {
        port.assignWorkspaceAndFolders(newMeeting());
        FAIL() << "stored while signed out";
    } catch (const recorder::RecorderLibraryError& error) {
        EXPECT_EQ(error.localizedDescription(), strings::text("mac.meeting.library.signed_out"));
    }
    recorder::FinishedMeeting finished{newMeeting(), std::nullopt};
    EXPECT_THROW(port.claimMeetingForWorkspace(finished, {}, {}), recorder::RecorderLibraryError);
}

TEST_F(RecorderStoreTest, TheFinishedMeetingReplacesItsLiveLinesAndIsCompleted) {
    auto meeting = newMeeting();
    port.assignWorkspaceAndFolders(meeting);
    const auto live = line("Hel", 0);
    port.appendFinalSegment(meeting.id, live);
    port.setRemoteIdLater(QStringLiteral("mtg_9"), meeting.id);
    db->queue().drain();

    meeting.title.reset();  // the recorder has no title: the stored one stays
    meeting.endedAt = meeting.startedAt.addSecs(60);
    port.claimMeetingForWorkspace({meeting, std::nullopt}, {line("Hello", 0), line("again", 2)}, {});
    EXPECT_NE(text("SELECT completed_at FROM meetings WHERE id = ?", meeting.id), "NULL");
    EXPECT_EQ(text("SELECT title FROM meetings WHERE id = ?", meeting.id), "Planning");
    EXPECT_EQ(text("SELECT remote_id FROM meetings WHERE id = ?", meeting.id), "mtg_9");
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", meeting.id), 2);
    const auto transcript = library.transcript(meeting.id);
    ASSERT_EQ(transcript.segments.size(), 2u);
    EXPECT_EQ(transcript.segments[0].text, "Hello");
    // A completed meeting takes no more live lines.
    port.appendFinalSegment(meeting.id, line("late", 5));
    db->queue().drain();
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", meeting.id), 2);
}

TEST(ClientRecorderMeetingsTest, CreatesTheMeetingOnTheService) {
    test::FakeServiceClient remote(QStringLiteral("key"));
    ASSERT_TRUE(remote.listening());
    remote.signIn();
    auto& service = remote.service;
    ClientRecorderMeetings meetings(*remote.client);

    recorder::CreateMeetingRequest request;
    request.clientId = QUuid::createUuid();
    request.title = QStringLiteral("Weekly");
    request.startedAt = QDateTime::currentDateTimeUtc();
    request.transcriberId = QStringLiteral("soniox");
    request.transcriberIsLocal = false;
    request.channels = {AudioChannel::microphone, AudioChannel::system};
    request.callApp = CallApp::zoomApp;
    const QString id = test::waitOrThrow(meetings.createMeeting(request));
    EXPECT_EQ(id, "mtg_1");
    const auto body = service.state["meetings"]["mtg_1"]["create"];
    EXPECT_EQ(body.value("client_id", ""), request.clientId.toString(QUuid::WithoutBraces).toLower().toStdString());
    EXPECT_EQ(body.value("title", ""), "Weekly");
    EXPECT_EQ(body.value("call_app", ""), "zoom_app");

    // Filing the created meeting into a folder.
    test::waitOrThrow(meetings.fileMeeting(QStringLiteral("fld_9"), id));
    ASSERT_EQ(service.state["filings"].size(), 1u);
    EXPECT_EQ(service.state["filings"][0].value("folder", ""), "fld_9");
    EXPECT_EQ(service.state["filings"][0].value("meeting", ""), "mtg_1");
}

}  // namespace
