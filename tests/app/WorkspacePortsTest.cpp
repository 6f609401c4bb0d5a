// What the workspace settings' delete sheet counts as still waiting for the service, over the real
// meeting store: finished cloud meetings not yet uploaded, and meetings whose recordings,
// screenshots, finalised notebook or diagnostics still wait in their queue, each meeting once and
// only in its own workspace.
#include "app/wiring/WorkspacePorts.h"

#include "core/Preferences.h"
#include "store/MeetingLibrary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::app::wiring;

namespace {

class WaitingUploadsTest : public ::testing::Test {
protected:
    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    store::MeetingLibrary library{db, nullptr, &preferences};
    LibraryWaitingUploads uploads{library};

    void SetUp() override {
        library.setOwnerId(QStringLiteral("user-1"));
        library.setOrganizationId(QStringLiteral("org-1"));
    }
    // A finished cloud meeting of the user, uploaded and unchanged since.
    void uploadedMeeting(const char* id, const char* organization, const char* owner = "user-1") {
        db->queue().write([&](store::Database& d) {
            d.execute("INSERT INTO meetings (id, owner_user_id, organization_id, title, started_at, ended_at, completed_at,\n"
                      "  transcriber_id, created_at, updated_at, synced_at, mode, remote_id)\n"
                      "VALUES (?, ?, ?, 'M', '2026-01-01', '2026-01-01', '2026-01-01', 't', '2026-01-01', '2026-01-01',\n"
                      "  '2026-01-02', 'cloud', ?)",
                      std::string(id), std::string(owner), std::string(organization), std::string("remote-") + id);
        });
    }
    void run(const std::string& sql) {
        db->queue().write([&](store::Database& d) { d.execute(sql); });
    }
};

TEST_F(WaitingUploadsTest, EachMeetingWithSomethingStillQueuedCountsOnceInItsOwnWorkspace) {
    uploadedMeeting("m1", "org-1");
    uploadedMeeting("m2", "org-1");
    uploadedMeeting("m3", "org-2");
    uploadedMeeting("m4", "org-1", "someone-else");
    EXPECT_EQ(uploads.waitingMeetings(QStringLiteral("org-1")), 0);

    // A recording and a screenshot of the same meeting: one meeting.
    run("INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, microphone_audio_file, created_at)\n"
        "VALUES ('r1', 'm1', 'take', 0, 5, 'mic.wav', '2026-01-01')");
    run("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, created_at) VALUES ('a1', 'm1', 'screenshot', 1, '2026-01-01')");
    EXPECT_EQ(uploads.waitingMeetings(QStringLiteral("org-1")), 1);
    // Diagnostics of another meeting; a changed meeting of the other workspace counts there only.
    run("INSERT INTO meeting_diagnostics (id, meeting_id, report, updated_at) VALUES ('d1', 'm2', '{}', '2026-01-01')");
    run("UPDATE meetings SET updated_at = '2026-02-01' WHERE id = 'm3'");
    EXPECT_EQ(uploads.waitingMeetings(QStringLiteral("org-1")), 2);
    EXPECT_EQ(uploads.waitingMeetings(QStringLiteral("org-2")), 1);
    // Someone else's queued screenshot is not the user's to wait for.
    run("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, created_at) VALUES ('a2', 'm4', 'screenshot', 1, '2026-01-01')");
    EXPECT_EQ(uploads.waitingMeetings(QStringLiteral("org-1")), 2);
    // Uploaded, or given up on with an error, is no longer waiting.
    run("UPDATE meeting_recordings SET uploaded_at = '2026-01-03'");
    run("UPDATE meeting_annotations SET upload_error = 'too large' WHERE id = 'a1'");
    run("UPDATE meeting_diagnostics SET uploaded_at = '2026-01-03'");
    EXPECT_EQ(uploads.waitingMeetings(QStringLiteral("org-1")), 0);
}

}  // namespace
