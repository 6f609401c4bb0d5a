// The notes settings row over the assist settings of an account signed in to the fake service:
// a blocking policy shows the switch off whatever is stored and says why; a flip stores once.
#include "accounts/AccountPreferences.h"
#include "accounts/AssistSettings.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeServiceClient.h"
#include "notes/views/NotesSettingsRowModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using nlohmann::json;

namespace {

json policyJson(bool notes, const char* message = nullptr) {
    json features;
    for (const char* key : {"ask", "notes", "live_assist", "cloud_meetings", "sending"})
        features[key] = {{"available", true}};
    if (!notes) {
        features["notes"] = {{"available", false}, {"reason", "local_only"}};
        if (message) features["notes"]["message"] = message;
    }
    return {{"allowed_processing_modes", {"cloud_enhanced"}},
            {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features", features}};
}

class NotesSettingsRow : public ::testing::Test {
protected:
    NotesSettingsRow() {
        EXPECT_TRUE(fake.listening());
        fakes::installPolicyRoutes(fake.service);
        user = fake.service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        fake.signIn();
        assist.adoptAccount(user, QStringLiteral("org_a"));
    }
    void serve(const json& policy) {
        fake.service.state["policy"] = policy;
        QCoro::waitFor(assist.refreshPolicy());
        ASSERT_EQ(assist.policy().kind(), accounts::model::PolicyState::Kind::current);
    }
    [[nodiscard]] std::optional<bool> stored() {
        return accounts::AccountPreferences(user, defaults).boolean("notes.afterEachMeeting");
    }

    test::FakeServiceClient fake;
    QString user;
    Preferences defaults;
    accounts::AssistSettings assist{*fake.client, &defaults};
};

TEST_F(NotesSettingsRow, ABlockingPolicyShowsTheSwitchOffWhateverIsStoredUntilItAllowsNotesAgain) {
    velto::notes::views::NotesSettingsRowModel row;
    row.setAssist(&assist);
    serve(policyJson(true));
    EXPECT_FALSE(row.blocked());
    EXPECT_TRUE(row.blockedText().isEmpty());
    EXPECT_TRUE(row.isOn());

    QSignalSpy changed(&row, &velto::notes::views::NotesSettingsRowModel::changed);
    serve(policyJson(false));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(row.blocked());
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(row.blockedText(), strings::text("mac.settings.summaries.workspace_keeps_local"));
    row.setOn(false);  // a flip while blocked stores nothing
    EXPECT_TRUE(assist.writesNotesAfterMeeting());

    serve(policyJson(false, "Acme keeps notes off"));
    EXPECT_EQ(row.blockedText(), QStringLiteral("Acme keeps notes off"));
    serve(policyJson(true));
    EXPECT_FALSE(row.blocked());
    EXPECT_TRUE(row.isOn());
}

TEST_F(NotesSettingsRow, AFlipStoresThePreferenceOnceForTheSignedInAccount) {
    velto::notes::views::NotesSettingsRowModel row;
    row.setAssist(&assist);
    serve(policyJson(true));
    QSignalSpy preference(&assist, &accounts::AssistSettings::writesNotesAfterMeetingChanged);
    row.setOn(false);
    EXPECT_EQ(preference.count(), 1);
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(stored(), false);

    // Blocked and allowed again: the stored preference, off, shows again.
    serve(policyJson(false));
    serve(policyJson(true));
    EXPECT_FALSE(row.isOn());
}

}  // namespace
