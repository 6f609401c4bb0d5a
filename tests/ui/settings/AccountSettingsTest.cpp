// The account page's models: the initials, the sign-out and delete rules with the recorder, the name
// editor and the deletion against the fake service, the other accounts' rows and rules, and the
// passkeys row's loads and adds; results that arrive after the views went away.
#include "../signin/SignInFixture.h"
#include "core/Strings.h"
#include "ui/settings/AccountSettingsModel.h"
#include "ui/settings/AccountSettingsStandIns.h"
#include "ui/shell/SidebarStandIns.h"

#include <QSignalSpy>

namespace velto::ui::settings {
namespace {

using State = ui::shell::CaptureRecorder::State;
using test::spinUntil;

TEST(AccountMonogramAvatarTest, TakesTheFirstCharacterOfTheFirstAndLastWord) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ada lovelace"), QStringLiteral("AL")},
        {QStringLiteral("Mary Ann Smith"), QStringLiteral("MS")},
        {QStringLiteral("  Ada  "), QStringLiteral("A")},
        {QStringLiteral("\u00e9mile zola"), QStringLiteral("\u00c9Z")},
        // A letter with a combining accent is one character; words split at tabs and line breaks too.
        {QStringLiteral("e\u0301mile\tzola"), QStringLiteral("E\u0301Z")},
        {QStringLiteral("ada\nbyron\u2003king"), QStringLiteral("AK")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral(" \n\t "), QStringLiteral("?")},
    };
    for (const auto& [name, initials] : cases) EXPECT_EQ(AccountMonogramAvatar::initials(name), initials) << name.toStdString();
    EXPECT_EQ(AccountMonogramAvatar::firstCharacter(QStringLiteral("grace")), QStringLiteral("G"));
    EXPECT_EQ(AccountMonogramAvatar::firstCharacter(QString()), QString());
}

accounts::model::AccountState::User ada() {
    accounts::model::AccountState::User user;
    user.id = QStringLiteral("usr_ada");
    user.firstName = QStringLiteral("Ada");
    user.lastName = QStringLiteral("Lovelace");
    user.email = QStringLiteral("ada@example.com");
    return user;
}

accounts::OtherAccount parked(const char* id, const char* name, std::optional<QString> email, bool needsSignIn) {
    accounts::OtherAccount account;
    account.userId = QString::fromLatin1(id);
    account.displayName = QString::fromLatin1(name);
    account.email = std::move(email);
    account.needsSignIn = needsSignIn;
    return account;
}

// The page's models over the store's operations in memory and a recorder of our own.
class AccountPageTest : public ::testing::Test {
protected:
    AccountPageTest() {
        port.setUser(ada());
        model = std::make_unique<AccountSettingsModel>(port, &recorder);
    }
    OtherAccountsModel& others() { return *model->otherAccounts(); }
    std::vector<OtherAccountsModel::Kind> kinds() {
        std::vector<OtherAccountsModel::Kind> out;
        for (const auto& row : others().rows()) out.push_back(row.kind);
        return out;
    }

    MemoryAccountSettings port;
    ui::shell::MemoryCaptureRecorder recorder;
    std::unique_ptr<AccountSettingsModel> model;
};

TEST_F(AccountPageTest, SignOutWaitsForTheRecorderWhileDeleteDoesNot) {
    const std::vector<std::pair<State, bool>> states = {{State::preparing, true}, {State::recording, true},
                                                        {State::finishing, true}, {State::idle, false},
                                                        {State::failed, false}};
    QSignalSpy moved(model.get(), &AccountSettingsModel::actionsChanged);
    for (const auto& [state, busy] : states) {
        recorder.set(state);
        EXPECT_EQ(model->signOutEnabled(), !busy) << int(state);
        EXPECT_TRUE(model->deleteEnabled()) << int(state);
    }
    EXPECT_EQ(moved.count(), int(states.size()));

    recorder.set(State::recording);
    model->signOut();
    EXPECT_EQ(port.signOuts, 0);
    recorder.set(State::idle);

    port.hold = true;
    model->signOut();
    EXPECT_TRUE(model->signingOut());
    EXPECT_EQ(model->signOutText(), core::strings::text("mac.settings.account.signing_out"));
    EXPECT_FALSE(model->signOutEnabled());
    EXPECT_FALSE(model->deleteEnabled());
    EXPECT_TRUE(others().busy());
    model->signOut();
    model->askToDelete();
    EXPECT_EQ(port.signOuts, 1);
    EXPECT_FALSE(model->confirmingDelete());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !model->signingOut(); }, 2000));
    EXPECT_FALSE(model->signedIn());
    EXPECT_FALSE(others().busy());
}

TEST_F(AccountPageTest, DeleteAsksFirstAndClearsAnEarlierFailure) {
    port.deleteFailure = QStringLiteral("Transfer the workspace first.");
    model->askToDelete();
    EXPECT_TRUE(model->confirmingDelete());
    model->confirmDelete();
    EXPECT_FALSE(model->confirmingDelete());
    ASSERT_TRUE(spinUntil([&] { return !model->deleting(); }, 2000));
    EXPECT_EQ(model->deleteFailure(), QStringLiteral("Transfer the workspace first."));
    EXPECT_TRUE(model->signedIn());

    // Pressing delete again clears the text before the dialog; cancelling leaves it cleared.
    model->askToDelete();
    EXPECT_FALSE(model->hasDeleteFailure());
    model->cancelDelete();
    EXPECT_FALSE(model->confirmingDelete());
    EXPECT_FALSE(model->hasDeleteFailure());
    EXPECT_EQ(port.deletions, 1);

    // A meeting does not hold deletion back; a running deletion holds back both buttons.
    recorder.set(State::recording);
    port.deleteFailure.reset();
    port.hold = true;
    model->askToDelete();
    model->confirmDelete();
    EXPECT_TRUE(model->deleting());
    EXPECT_EQ(model->deleteText(), core::strings::text("mac.settings.account.deleting"));
    EXPECT_FALSE(model->deleteEnabled());
    EXPECT_FALSE(model->signOutEnabled());
    model->confirmDelete();
    EXPECT_EQ(port.deletions, 2);
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !model->deleting(); }, 2000));
    EXPECT_FALSE(model->signedIn());
}

TEST_F(AccountPageTest, TheSheetAndTheDialogCloseWithTheSignedInState) {
    model->editName();
    model->askToDelete();
    EXPECT_TRUE(model->editingName());
    EXPECT_TRUE(model->confirmingDelete());
    port.setUser(std::nullopt);
    EXPECT_FALSE(model->editingName());
    EXPECT_FALSE(model->confirmingDelete());
    EXPECT_TRUE(model->displayName().isEmpty());
    EXPECT_EQ(others().count(), 0);
}

TEST_F(AccountPageTest, ResultsAfterThePageWentAwayTouchNothingThatIsGone) {
    port.hold = true;
    port.deleteFailure = QStringLiteral("refused");
    model->signOut();
    model->otherAccounts()->signOutAll();
    model->passkeys()->load();
    model->nameEditor()->begin(ada());
    model->nameEditor()->save();
    model.reset();
    port.release();
    test::spinFor(50);
    EXPECT_EQ(port.signOuts, 1);
    EXPECT_EQ(port.renames.size(), 1U);
}

TEST_F(AccountPageTest, OtherAccountsListTheCurrentParkedAddAndSignOutAllRows) {
    using Kind = OtherAccountsModel::Kind;
    EXPECT_EQ(kinds(), (std::vector{Kind::current, Kind::add}));
    EXPECT_EQ(others().rows()[0].name, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(others().rows()[0].email, QStringLiteral("ada@example.com"));

    port.setOtherAccounts({parked("usr_grace", "Grace Hopper", QStringLiteral("grace@example.com"), true),
                           parked("usr_kj", "kj@example.com", QStringLiteral("kj@example.com"), false)});
    EXPECT_EQ(kinds(), (std::vector{Kind::current, Kind::parked, Kind::parked, Kind::add, Kind::signOutAll}));
    EXPECT_EQ(others().rows()[1].userId, QStringLiteral("usr_grace"));
    EXPECT_EQ(others().rows()[1].email, QStringLiteral("grace@example.com"));
    // An e-mail equal to the name shows once.
    EXPECT_TRUE(others().rows()[2].email.isEmpty());
    const QModelIndex grace = others().index(1);
    EXPECT_EQ(others().data(grace, OtherAccountsModel::KindRole).toString(), QStringLiteral("parked"));
    EXPECT_EQ(others().data(grace, OtherAccountsModel::InitialRole).toString(), QStringLiteral("G"));

    others().shown();
    EXPECT_EQ(port.checks, 1);
}

TEST_F(AccountPageTest, DuringAMeetingOnlyParkedSignOutStaysAvailable) {
    port.setOtherAccounts({parked("usr_grace", "Grace Hopper", QStringLiteral("grace@example.com"), true),
                           parked("usr_anon", "Anon", std::nullopt, true)});
    recorder.set(State::recording);
    EXPECT_FALSE(others().addEnabled());
    EXPECT_FALSE(others().signInAgainEnabled());
    EXPECT_FALSE(others().signOutAllEnabled());
    EXPECT_TRUE(others().signOutEnabled());
    others().add();
    others().signInAgain(QStringLiteral("usr_grace"));
    others().signOutAll();
    EXPECT_TRUE(port.added.empty());
    EXPECT_EQ(port.signOutAlls, 0);
    others().signOutOf(QStringLiteral("usr_anon"));
    EXPECT_EQ(port.removed, std::vector<QString>{QStringLiteral("usr_anon")});

    // Once the meeting ended: signing in again starts with the account's e-mail, adding with none.
    recorder.set(State::idle);
    others().signInAgain(QStringLiteral("usr_grace"));
    others().add();
    EXPECT_EQ(port.added, (std::vector<std::optional<QString>>{QStringLiteral("grace@example.com"), std::nullopt}));
}

TEST_F(AccountPageTest, PageWorkHoldsBackEveryButtonOfTheGroup) {
    port.setOtherAccounts({parked("usr_grace", "Grace Hopper", std::nullopt, true)});
    port.hold = true;
    model->askToDelete();
    model->confirmDelete();
    EXPECT_FALSE(others().addEnabled());
    EXPECT_FALSE(others().signInAgainEnabled());
    EXPECT_FALSE(others().signOutEnabled());
    EXPECT_FALSE(others().signOutAllEnabled());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !model->deleting(); }, 2000));

    port.setUser(ada());
    port.hold = true;
    others().signOutAll();
    EXPECT_TRUE(others().signingOutAll());
    EXPECT_FALSE(others().signOutAllEnabled());
    EXPECT_EQ(others().signOutAllText(), core::strings::text("mac.settings.account.signing_out"));
    others().signOutAll();
    EXPECT_EQ(port.signOutAlls, 1);
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !others().signingOutAll(); }, 2000));
    EXPECT_EQ(others().count(), 0);
}

TEST_F(AccountPageTest, PasskeysShowTheirKindAndLastUse) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-04T10:00:00Z"), Qt::ISODate);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(PasskeysSettingsModel::kindLabel(QStringLiteral("multi_device")), core::strings::text("mac.passkeys.settings.synced"));
    for (const char* other : {"single_device", "", "Multi_device"})
        EXPECT_EQ(PasskeysSettingsModel::kindLabel(QString::fromLatin1(other)), core::strings::text("mac.passkeys.settings.device_only"));
    EXPECT_EQ(PasskeysSettingsModel::lastUseText(std::nullopt, now, english), core::strings::text("mac.passkeys.settings.not_used"));
    const std::vector<std::pair<qint64, const char*>> ago = {
        {-3600, "1 hour ago"}, {-5400, "1 hour ago"}, {-120, "2 minutes ago"}, {-86400, "yesterday"},
        {-3 * 86400, "3 days ago"}, {-14 * 86400, "2 weeks ago"}, {-400 * 86400, "last year"}, {0, "now"}};
    // The "C" locale speaks the catalog's language.
    EXPECT_EQ(PasskeysSettingsModel::relativePhrase(now.addSecs(-3600), now, QLocale::c()), QStringLiteral("1 hour ago"));
    for (const auto& [seconds, phrase] : ago)
        EXPECT_EQ(PasskeysSettingsModel::lastUseText(now.addSecs(seconds), now, english),
                  core::strings::format("mac.passkeys.settings.used", {QString::fromLatin1(phrase)}))
            << seconds;
}

TEST_F(AccountPageTest, PasskeysLoadAddAndKeepTheListUnderALaterFailure) {
    PasskeysSettingsModel& passkeys = *model->passkeys();
    port.loadFailure = QStringLiteral("The service is unavailable.");
    port.hold = true;
    passkeys.load();
    EXPECT_TRUE(passkeys.loading());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.loading(); }, 2000));
    EXPECT_EQ(passkeys.loadFailure(), QStringLiteral("The service is unavailable."));
    EXPECT_FALSE(passkeys.loaded());

    // "Try again": the failure clears and the progress shows while the load runs.
    port.loadFailure.reset();
    port.hold = true;
    passkeys.load();
    EXPECT_FALSE(passkeys.hasLoadFailure());
    EXPECT_TRUE(passkeys.loading() && !passkeys.loaded());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return passkeys.loaded(); }, 2000));
    EXPECT_EQ(passkeys.count(), 0);
    port.passkeyList.push_back({QStringLiteral("pk-other"), QStringLiteral("Phone"), QStringLiteral("multi_device"),
                                std::nullopt, QDateTime::currentDateTimeUtc()});

    // A successful add: the message, then the new list; the button keeps its progress until then.
    passkeys.add();
    EXPECT_TRUE(passkeys.working());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return passkeys.hasMessage(); }, 2000));
    EXPECT_EQ(passkeys.message(), core::strings::text("mac.passkeys.settings.added"));
    EXPECT_FALSE(passkeys.messageIsError());
    EXPECT_TRUE(passkeys.working());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.working(); }, 2000));
    EXPECT_EQ(passkeys.count(), 2);
    EXPECT_EQ(port.loads, 3);

    // A failed add shows its error; the next add clears it as it starts.
    port.hold = false;
    port.registerFailure = QStringLiteral("The passkey was refused.");
    passkeys.add();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.working(); }, 2000));
    EXPECT_EQ(passkeys.message(), QStringLiteral("The passkey was refused."));
    EXPECT_TRUE(passkeys.messageIsError());
    port.hold = true;
    passkeys.add();
    EXPECT_FALSE(passkeys.hasMessage());
    port.release();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.working(); }, 2000));

    // An add that completes at once reloads the whole list.
    port.hold = false;
    port.registerFailure.reset();
    passkeys.add();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.working(); }, 2000));
    EXPECT_EQ(passkeys.count(), 3);

    // A later failed load keeps the list.
    port.hold = false;
    port.loadFailure = QStringLiteral("Offline.");
    passkeys.load();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.loading(); }, 2000));
    EXPECT_EQ(passkeys.count(), 3);
    EXPECT_TRUE(passkeys.hasLoadFailure());
}

// Against the fake service, through the account store.
class AccountPageServiceTest : public test::SignInFixture {
protected:
    void SetUp() override {
        signInAda();
        port = std::make_unique<StoreAccountSettings>(*store);
        model = std::make_unique<AccountSettingsModel>(*port, &recorder);
    }
    AccountNameEditorModel& editor() { return *model->nameEditor(); }

    ui::shell::MemoryCaptureRecorder recorder;
    std::unique_ptr<StoreAccountSettings> port;
    std::unique_ptr<AccountSettingsModel> model;
};

TEST_F(AccountPageServiceTest, NameEditorSavesTrimmedNamesAndClosesOnSuccess) {
    EXPECT_EQ(model->displayName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(model->initials(), QStringLiteral("AL"));
    model->editName();
    EXPECT_TRUE(model->editingName());
    EXPECT_EQ(editor().firstName(), QStringLiteral("Ada"));
    EXPECT_EQ(editor().focusedField(), AccountNameEditorModel::First);

    editor().setFirstName(QStringLiteral(" \n\t "));
    EXPECT_FALSE(editor().canSave());
    editor().save();
    EXPECT_FALSE(editor().saving());

    editor().setFirstName(QStringLiteral("  Augusta "));
    editor().setLastName(QStringLiteral("King\n"));
    EXPECT_TRUE(editor().canSave());
    editor().save();
    EXPECT_TRUE(editor().saving());
    EXPECT_FALSE(editor().canSave());
    EXPECT_EQ(editor().saveText(), core::strings::text("mac.settings.account.saving_name"));
    editor().cancel();
    EXPECT_TRUE(model->editingName());
    ASSERT_TRUE(spinUntil([&] { return !editor().saving(); }, 3000));
    EXPECT_FALSE(model->editingName());
    const auto sent = nlohmann::json::parse(service.http().requests("PATCH", service.v1(QStringLiteral("account"))).last().body.toStdString());
    EXPECT_EQ(sent.value("first_name", ""), "Augusta");
    EXPECT_EQ(sent.value("last_name", ""), "King");
    EXPECT_EQ(model->displayName(), QStringLiteral("Augusta King"));

    // Opening again starts from the names the service returned; closing keeps no edits.
    model->editName();
    editor().setFirstName(QStringLiteral("Nobody"));
    editor().cancel();
    EXPECT_FALSE(model->editingName());
    model->editName();
    EXPECT_EQ(editor().firstName(), QStringLiteral("Augusta"));
}

TEST_F(AccountPageServiceTest, AFailedSaveKeepsTheSheetAndTheInput) {
    refuse("PATCH", QStringLiteral("account"), 422, "invalid", "That name can't be used.");
    model->editName();
    editor().setFirstName(QStringLiteral("Ada"));
    editor().setLastName(QStringLiteral("   "));
    editor().save();
    ASSERT_TRUE(spinUntil([&] { return !editor().saving(); }, 3000));
    EXPECT_TRUE(model->editingName());
    EXPECT_EQ(editor().failure(), QStringLiteral("That name can't be used."));
    EXPECT_EQ(editor().lastName(), QStringLiteral("   "));
    const auto sent = nlohmann::json::parse(service.http().requests("PATCH", service.v1(QStringLiteral("account"))).last().body.toStdString());
    EXPECT_EQ(sent.value("last_name", "?"), "");
    EXPECT_EQ(model->displayName(), QStringLiteral("Ada Lovelace"));
}

TEST_F(AccountPageServiceTest, AFailedDeletionKeepsTheAccountAndShowsTheServiceText) {
    refuse("DELETE", QStringLiteral("account"), 409, "workspace_owner", "Transfer your workspace before deleting.");
    model->askToDelete();
    model->confirmDelete();
    ASSERT_TRUE(spinUntil([&] { return !model->deleting(); }, 3000));
    EXPECT_EQ(model->deleteFailure(), QStringLiteral("Transfer your workspace before deleting."));
    EXPECT_TRUE(store->isSignedIn());

    service.http().clearScripts();
    model->askToDelete();
    model->confirmDelete();
    ASSERT_TRUE(spinUntil([&] { return !model->deleting(); }, 3000));
    EXPECT_FALSE(model->hasDeleteFailure());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(model->signedIn());
}

TEST_F(AccountPageServiceTest, PasskeysOfTheAccountAndACancelledSheet) {
    service.state["passkeys"][ada.toStdString()] = nlohmann::json::array(
        {{{"id", "pk1"}, {"name", "Laptop"}, {"device_type", "multi_device"}, {"created_at", "2025-01-01T00:00:00Z"},
          {"last_used_at", "2025-02-01T00:00:00Z"}}});
    PasskeysSettingsModel& passkeys = *model->passkeys();
    EXPECT_TRUE(passkeys.canAdd());
    passkeys.load();
    ASSERT_TRUE(spinUntil([&] { return passkeys.loaded(); }, 3000));
    ASSERT_EQ(passkeys.count(), 1);
    EXPECT_EQ(passkeys.data(passkeys.index(0), PasskeysSettingsModel::NameRole).toString(), QStringLiteral("Laptop"));
    EXPECT_EQ(passkeys.data(passkeys.index(0), PasskeysSettingsModel::KindLabelRole).toString(),
              core::strings::text("mac.passkeys.settings.synced"));

    // The person cancels the sheet: no message, no reload.
    const int listed = count("GET", QStringLiteral("account/passkeys"));
    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::cancel;
    passkeys.add();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.working(); }, 3000));
    EXPECT_FALSE(passkeys.hasMessage());
    EXPECT_EQ(count("GET", QStringLiteral("account/passkeys")), listed);

    // The sheet cannot run: its own text, in the danger colour.
    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::fail;
    passkeys.add();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.working(); }, 3000));
    EXPECT_EQ(passkeys.message(), core::strings::text("mac.passkeys.sheet.unavailable"));
    EXPECT_TRUE(passkeys.messageIsError());

    // A refused listing shows the service's failure and keeps the list.
    refuse("GET", QStringLiteral("account/passkeys"), 500, "server", "Passkeys are unavailable right now.");
    passkeys.load();
    ASSERT_TRUE(spinUntil([&] { return !passkeys.loading(); }, 3000));
    EXPECT_EQ(passkeys.loadFailure(), QStringLiteral("Passkeys are unavailable right now."));
    EXPECT_EQ(passkeys.count(), 1);
}

}  // namespace
}  // namespace velto::ui::settings
