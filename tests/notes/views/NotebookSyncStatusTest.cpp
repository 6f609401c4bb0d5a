// The notebook's sync status over a library on a temporary database and the loopback fake
// service: the pending line for an unsynced revision, the failed line once an error is recorded,
// nothing once synced; a new read only when its own meeting's push counter rises.
#include "core/AppStrings.h"
#include "core/Ids.h"
#include "core/Strings.h"
#include "store/notebook/MeetingNotebooks.h"
#include "store/notebook/ServiceLibraryFixture.h"
#include "notes/views/MeetingNotebookSyncStatus.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

class NotebookSyncStatus : public ServiceLibraryTest {
protected:
    void finalize(const QString& text, const QUuid& id) { run(notebooks.finalizeNotebook(text, id)); }
    void push(const QUuid& id) { run(notebooks.pushPendingNotebooks(id)); }
    // Until the status's current read has landed.
    void settle(const velto::notes::views::MeetingNotebookSyncStatus& status) { ASSERT_TRUE(pumpUntil([&] { return !status.reading(); })); }
    // Shown over the meeting, its first read landed.
    void show(velto::notes::views::MeetingNotebookSyncStatus& status, const QUuid& id) {
        status.setNotebooks(&notebooks);
        status.setMeetingId(core::ids::upper(id));
        status.setShown(true);
        settle(status);
    }

    store::notebook::MeetingNotebooks notebooks{*library, client};
};

TEST_F(NotebookSyncStatus, PendingThenFailedThenNothingOnceSynced) {
    const QUuid id = addMeeting("cloud", QStringLiteral("r-1"));
    finalize(QStringLiteral("Agenda"), id);
    velto::notes::views::MeetingNotebookSyncStatus status;
    status.setNotebooks(&notebooks);
    status.setMeetingId(core::ids::upper(id));
    settle(status);
    EXPECT_EQ(status.reads(), 0);  // not shown yet
    status.setShown(true);
    settle(status);
    EXPECT_EQ(status.reads(), 1);
    EXPECT_TRUE(status.pending());
    EXPECT_EQ(status.line(), core::strings::text("mac.meeting.notebook.sync_pending"));

    fake.http().script("PUT", fake.v1("meetings/{id}/notebook"), HttpResponse::error(500, "boom", "Broken"));
    push(id);
    settle(status);
    EXPECT_EQ(status.reads(), 2);
    ASSERT_FALSE(status.problem().isEmpty());
    EXPECT_TRUE(status.pending());
    EXPECT_EQ(status.line(), core::AppStrings::meetingNotebookSyncFailed(status.problem()));

    fake.http().script("PUT", fake.v1("meetings/{id}/notebook"), HttpResponse::data({{"text", "Agenda"}, {"revision", 1}}));
    push(id);
    settle(status);
    EXPECT_EQ(status.reads(), 3);
    EXPECT_FALSE(status.pending());
    EXPECT_TRUE(status.line().isEmpty());
}

TEST_F(NotebookSyncStatus, AnotherMeetingsCounterStartsNoRead) {
    const QUuid mine = addMeeting("cloud", QStringLiteral("r-1"));
    const QUuid other = addMeeting("cloud", QStringLiteral("r-2"));
    finalize(QStringLiteral("Mine"), mine);
    finalize(QStringLiteral("Other"), other);
    velto::notes::views::MeetingNotebookSyncStatus status;
    show(status, mine);
    EXPECT_EQ(status.reads(), 1);
    fake.http().script("PUT", fake.v1("meetings/{id}/notebook"), HttpResponse::error(500, "boom", "Broken"));
    push(other);
    settle(status);
    EXPECT_EQ(status.reads(), 1);
    EXPECT_TRUE(status.problem().isEmpty());
    // Shown again with the same key: no second read.
    status.setShown(false);
    status.setShown(true);
    settle(status);
    EXPECT_EQ(status.reads(), 1);
}

TEST_F(NotebookSyncStatus, ALocalMeetingOrNoNotebookShowsNothing) {
    const QUuid local = addMeeting("local", std::nullopt);
    finalize(QStringLiteral("Kept here"), local);
    velto::notes::views::MeetingNotebookSyncStatus status;
    show(status, local);
    EXPECT_FALSE(status.pending());
    EXPECT_TRUE(status.line().isEmpty());
    show(status, addMeeting("cloud", QStringLiteral("r-3")));
    EXPECT_TRUE(status.line().isEmpty());
}

}  // namespace
}  // namespace velto::test
