#include "ui/meeting/DeleteMeetingModel.h"

#include "core/AppStrings.h"
#include "store/LibraryFixture.h"

#include <gtest/gtest.h>

namespace velto::ui::meeting {
namespace {

using store::MeetingLibrary;
using store::MeetingService;

QString t(const char* key) {
    return core::strings::appText(key);
}

TEST(DeletionMessage, SentencesInOrder) {
    struct Case {
        MeetingLibrary::DeletionSummary summary;
        QStringList expected;
    } cases[] = {
        {{}, {t("mac.meeting.delete.local"), t("mac.meeting.delete.cannot_undo")}},
        {{false, true, 3, QStringLiteral("Shots"), true},
         {t("mac.meeting.delete.local_with_server"), t("mac.meeting.delete.recording_too"),
          core::AppStrings::meetingDeleteScreenshotsStayInFolder(QStringLiteral("Shots"), 3), t("mac.meeting.delete.cannot_undo")}},
        {{false, false, 2, std::nullopt, false},
         {core::strings::appFormat("mac.meeting.delete.screenshots_stay", {2}).prepend(t("mac.meeting.delete.local") + " "),
          t("mac.meeting.delete.cannot_undo")}},
        {{true, true, 2, QStringLiteral("Shots"), false},
         {core::strings::appFormat("mac.meeting.delete.cloud_with_screenshots", {2}), t("mac.meeting.delete.cannot_undo")}},
        {{true, false, 0, std::nullopt, true},
         {t("mac.meeting.delete.cloud"), t("mac.meeting.delete.recording_too"), t("mac.meeting.delete.cannot_undo")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deletionMessage(c.summary), c.expected.join(QLatin1Char(' ')));
    }
}

}  // namespace
}  // namespace velto::ui::meeting

namespace velto::ui::meeting {

using store::model::StoredMeeting;
namespace {

class RecordedRemoval final : public WorkspaceMeetingRemoval {
public:
    std::vector<QString> removed;
    void removeWorkspaceMeeting(const QString& remoteId) override { removed.push_back(remoteId); }
};

class DeleteDialogTest : public test::LibraryTest {
protected:
    RecordedRemoval workspace;
    DeleteMeetingModel model;
    int deletions = 0;

    void SetUp() override {
        library->setOwnerId(QStringLiteral("u"));
        model.setLibrary(library.get());
        model.setWorkspaceMeetings(&workspace);
        QObject::connect(&model, &DeleteMeetingModel::deleted, [this] { ++deletions; });
    }
    StoredMeeting stored(std::optional<QString> remoteId) {
        auto m = meeting("Planning");
        m.remoteId = remoteId;
        library->insertMeeting(m);
        model.setMeetingId(m.id);
        return m;
    }
    void confirmAndWait() {
        model.confirmDelete();
        ASSERT_TRUE(pumpUntil([&] { return !model.deleting(); }));
        settle();
    }
    std::string meetings() { return scalar("SELECT COUNT(*) FROM meetings"); }
};

TEST_F(DeleteDialogTest, ALocalMeetingWithoutCopyReadsLocalThenCannotUndo) {
    stored(std::nullopt);
    EXPECT_EQ(model.message(), t("mac.meeting.delete.local") + " " + t("mac.meeting.delete.cannot_undo"));
    confirmAndWait();
    EXPECT_EQ(meetings(), "0");
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(workspace.removed.empty()) << "a meeting that never had a remote identifier";
}

TEST_F(DeleteDialogTest, WithoutAMeetingNothingHappens) {
    stored(std::nullopt);
    model.setMeetingId(std::nullopt);
    EXPECT_TRUE(model.message().isEmpty());
    confirmAndWait();
    EXPECT_EQ(meetings(), "1");
    EXPECT_EQ(deletions, 0);
    EXPECT_FALSE(model.hasFailure());
}

TEST_F(DeleteDialogTest, AMeetingTheServiceNoLongerKnowsIsStillDeleted) {
    stored(QStringLiteral("R1"));
    service->outcome = MeetingService::DeleteOutcome::notFound;
    confirmAndWait();
    EXPECT_EQ(meetings(), "0");
    EXPECT_EQ(workspace.removed, std::vector<QString>{"R1"});
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(model.hasFailure());
}

TEST_F(DeleteDialogTest, OfflineNothingIsDeletedAndTheOfflineTextShows) {
    stored(QStringLiteral("R1"));
    service->outcome = MeetingService::DeleteOutcome::offline;
    confirmAndWait();
    EXPECT_EQ(meetings(), "1");
    EXPECT_TRUE(workspace.removed.empty());
    EXPECT_EQ(deletions, 0);
    ASSERT_TRUE(model.hasFailure());
    EXPECT_EQ(model.failure(), t("mac.meeting.delete.offline"));
    model.dismissFailure();
    EXPECT_FALSE(model.hasFailure());
}

TEST_F(DeleteDialogTest, ASecondConfirmationWhileOneRunsDeletesNothingMore) {
    stored(QStringLiteral("R1"));
    model.confirmDelete();
    EXPECT_TRUE(model.deleting());
    DeleteMeetingModel reopened;  // the dialog opened again for the same meeting
    reopened.setLibrary(library.get());
    reopened.setMeetingId(model.meetingId());
    EXPECT_TRUE(reopened.deleting());
    reopened.confirmDelete();
    model.confirmDelete();
    ASSERT_TRUE(pumpUntil([&] { return !model.deleting(); }));
    settle();
    EXPECT_EQ(service->deleted, std::vector<QString>{"R1"});
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(model.hasFailure());
    EXPECT_FALSE(reopened.hasFailure());
}

}  // namespace
}  // namespace velto::ui::meeting
