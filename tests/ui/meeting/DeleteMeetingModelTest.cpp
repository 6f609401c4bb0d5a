#include "ui/meeting/DeleteMeetingModel.h"

#include "core/AppStrings.h"
#include "store/LibraryFixture.h"

#include <gtest/gtest.h>

namespace velto::ui {
namespace {

using store::MeetingLibrary;
using store::MeetingService;

QString t(const char* key) {
    return strings::appText(key);
}

TEST(DeletionMessage, SentencesInOrder) {
    struct Case {
        MeetingLibrary::DeletionSummary summary;
        QStringList expected;
    } cases[] = {
        {{}, {t("mac.meeting.delete.local"), t("mac.meeting.delete.cannot_undo")}},
        {{false, true, 3, QStringLiteral("Shots"), true},
         {t("mac.meeting.delete.local_with_server"), t("mac.meeting.delete.recording_too"),
          AppStrings::meetingDeleteScreenshotsStayInFolder(QStringLiteral("Shots"), 3), t("mac.meeting.delete.cannot_undo")}},
        {{false, false, 2, std::nullopt, false},
         {strings::appFormat("mac.meeting.delete.screenshots_stay", {2}).prepend(t("mac.meeting.delete.local") + " "),
          t("mac.meeting.delete.cannot_undo")}},
        {{true, true, 2, QStringLiteral("Shots"), false},
         {strings::appFormat("mac.meeting.delete.cloud_with_screenshots", {2}), t("mac.meeting.delete.cannot_undo")}},
        {{true, false, 0, std::nullopt, true},
         {t("mac.meeting.delete.cloud"), t("mac.meeting.delete.recording_too"), t("mac.meeting.delete.cannot_undo")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deletionMessage(c.summary), c.expected.join(QLatin1Char(' ')));
    }
}

}  // namespace
}  // namespace velto::ui
