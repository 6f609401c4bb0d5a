#pragma once
// AccountStore: the account state machine (loading, signed in, signed out) that every view and
// long-lived model reads. It restores the session at start-up (offline from the cached state),
// completes every sign-in (adopt), ends sessions, and falls back to a parked account when the
// current session ends.
//
// The session counter `generation` goes up whenever the current session ends or is replaced; an
// operation notes it before it suspends for the service and applies its result only when it is
// unchanged afterwards, so results of an ended session are dropped.
//
// Main thread only.
#include "accounts/AccountPlatform.h"
#include "accounts/AccountService.h"
#include "accounts/AppLanguageSettings.h"
#include "accounts/ParkedAccounts.h"
#include "core/Clock.h"
#include "core/Generation.h"
#include "core/Preferences.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

namespace velto::accounts {

// A browser sign-in whose callback carried an error: "denied" for "access_denied"
// ("core.account.sign_in.cancelled"), else "failed" ("core.account.sign_in.failed").
class ServerSignInError : public std::exception {
public:
    enum class Kind { denied, failed };
    explicit ServerSignInError(Kind kind) : kind_(kind) {}
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return "the browser sign-in did not succeed"; }

private:
    Kind kind_;
};

// Another signed-in account as the switcher lists it.
struct OtherAccount {
    QString userId;
    std::optional<QString> email;
    QString displayName;
    std::vector<WorkspaceSummary> workspaces;
    std::optional<WorkspaceSummary> lastWorkspace;
    bool needsSignIn = false;
    bool operator==(const OtherAccount&) const = default;
};

// A parked account that can be used, with a service client of its own whose requests use and
// whose refreshes rotate that account's parked tokens.
struct ParkedSession {
    QString userId;
    std::optional<QString> email;
    QString displayName;
    std::optional<QString> organizationId;
    std::shared_ptr<api::VeltoClient> client;
};

// What the service told about the sessions linked to this device.
struct DeviceLookup {
    enum class Kind {
        accounts,     // the sessions by their identifier ("sid" of their refresh tokens)
        unsupported,  // the service does not offer device sessions (404)
        unavailable,  // nothing could be learned this time
    };
    Kind kind = Kind::unavailable;
    std::map<QString, api::DeviceAccount> accounts;
    static DeviceLookup of(std::map<QString, api::DeviceAccount> map) { return {Kind::accounts, std::move(map)}; }
    static DeviceLookup unsupported() { return {Kind::unsupported, {}}; }
    static DeviceLookup unavailable() { return {Kind::unavailable, {}}; }
    bool operator==(const DeviceLookup&) const = default;
};

// The device link of the last sign-in or switch; the device lookup waits for it.
class DeviceLinkTask : public QObject {
    Q_OBJECT
public:
    bool finished = false;
signals:
    void done();
};

// A switch of accounts under way; a switch asked for meanwhile waits for its end.
class AccountSwitchTask : public QObject {
    Q_OBJECT
signals:
    void done();
};

class AccountStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY statusChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(QString singleSignOnRequired READ singleSignOnRequiredText NOTIFY singleSignOnRequiredChanged)

public:
    class Status {
    public:
        enum class Kind { signedIn, loading, signedOut };
        static Status signedIn(model::AccountState state) { return Status(Kind::signedIn, std::move(state)); }
        static Status loading() { return Status(Kind::loading, std::nullopt); }
        static Status signedOut() { return Status(Kind::signedOut, std::nullopt); }
        [[nodiscard]] Kind kind() const { return kind_; }
        [[nodiscard]] const std::optional<model::AccountState>& state() const { return state_; }
        bool operator==(const Status&) const = default;

    private:
        Status(Kind kind, std::optional<model::AccountState> state) : kind_(kind), state_(std::move(state)) {}
        Kind kind_;
        std::optional<model::AccountState> state_;
    };

    static constexpr const char* kCacheKey = "account.lastState";

    AccountStore(AccountService& service, std::shared_ptr<ParkedAccountStore> parked, core::Preferences* defaults = nullptr,
                 AccountPlatform* platform = nullptr, std::optional<AppLanguageSettings> languages = std::nullopt,
                 QObject* parent = nullptr);

    // A hook awaited before every sign-out (the push subscription's removal).
    std::function<QCoro::Task<void>()> willSignOut;

    // Restore at start-up; never fails.
    QCoro::Task<void> start();
    // Fresh account data; errors are dropped.
    QCoro::Task<void> reload();
    // Completes a sign-in: signed in with the state, cached, parked duplicate removed.
    void adopt(const model::AccountState& state);
    // A state without a workspace is moved into the personal one (else the first listed).
    QCoro::Task<model::AccountState> ensureWorkspace(model::AccountState state);
    [[nodiscard]] std::optional<model::AccountState> cachedState() const;

    [[nodiscard]] const Status& status() const { return status_; }
    [[nodiscard]] std::optional<model::AccountState> state() const { return status_.state(); }
    [[nodiscard]] bool isSignedIn() const { return status_.kind() == Status::Kind::signedIn; }
    [[nodiscard]] bool isLoading() const { return status_.kind() == Status::Kind::loading; }
    // The signed-in state's `AccountState::can`; while nobody is signed in, `grantedWithoutMap`.
    [[nodiscard]] bool can(const QString& capability) const;
    // Only what the signed-in state's map grants (`AccountState::grants`).
    [[nodiscard]] bool grants(const QString& capability) const;
    [[nodiscard]] bool canViewMeetingsAndNotes() const;
    [[nodiscard]] std::optional<model::PolicyFeature> canCreateFolder() const;

    QCoro::Task<void> loadWorkspaces();
    // Raises the service's error.
    QCoro::Task<void> switchWorkspace(QString organizationId);
    [[nodiscard]] const std::vector<WorkspaceSummary>& workspaces() const { return workspaces_; }

    // Sign-out and parked accounts.
    void dropSession();
    QCoro::Task<void> signOut();
    QCoro::Task<void> signOutAll();
    QCoro::Task<bool> resumeParkedAccount(std::optional<QString> preferredUserId = std::nullopt);
    void refreshOtherAccounts();
    void updateParkedTokens(const QString& usedRefreshToken, const api::SessionTokens& issued);
    [[nodiscard]] const std::vector<OtherAccount>& otherAccounts() const { return otherAccounts_; }

    // Switching and other accounts.
    // Parks the current account at the front and makes the target current, optionally in a given
    // workspace. Offline, a cached state of the target stands in; any other failure restores the
    // previous account and raises the service's error. Switches run one at a time: one asked for
    // while another runs starts when that one has ended, from the account it made current. A
    // switch whose session is replaced meanwhile (a sign-out, say) applies nothing and ends quietly.
    QCoro::Task<void> switchTo(QString userId, std::optional<QString> organizationId = std::nullopt);
    // Parks the current account and shows the sign-in screens for another one.
    void startAddingAccount(std::optional<QString> email = std::nullopt);
    [[nodiscard]] std::optional<QString> addingFromName() const;
    [[nodiscard]] const std::optional<QString>& addingEmail() const { return addingEmail_; }
    QCoro::Task<void> cancelAddingAccount();
    QCoro::Task<void> removeOtherAccount(QString userId);
    [[nodiscard]] std::optional<model::AccountState> cachedStateOfUser(const QString& userId) const;
    // Asks which parked sessions are still valid and what workspaces they have: from the device
    // sessions when the service lists them, else through each parked account's own client (which
    // then links that session to this device). Never fails.
    QCoro::Task<void> checkOtherAccounts();
    // The usable parked accounts, in the parked list's order, each with its own client (built on
    // first use and kept for the life of the store).
    std::vector<ParkedSession> parkedSessions();
    [[nodiscard]] const std::map<QString, std::vector<WorkspaceSummary>>& parkedWorkspaces() const {
        return parkedWorkspaces_;
    }
    void setParkedWorkspaces(const QString& userId, std::vector<WorkspaceSummary> list) {
        parkedWorkspaces_[userId] = std::move(list);
    }

    // Device sessions.
    // Links the current session to this device (POST "auth/device/sessions", {"switched":true}
    // after a switch); started in the background, its outcome ignored. Nothing without a device-key
    // store or tokens.
    void linkDevice(bool switched);
    // The sessions linked to this device; never fails (see DeviceLookup). A refused listing (403)
    // links the current session and asks once more.
    QCoro::Task<DeviceLookup> lookUpDeviceAccounts();
    // The device accounts by session identifier (the later of two with one identifier wins).
    // Raises the service's error.
    QCoro::Task<std::map<QString, api::DeviceAccount>> deviceAccountsBySession();
    [[nodiscard]] const std::shared_ptr<DeviceLinkTask>& deviceLink() const { return deviceLink_; }

    // The account and its workspace; each raises the service's error and changes nothing then.
    // Names are trimmed of spaces and tabs at both ends.
    QCoro::Task<void> updateName(QString firstName, QString lastName);
    // Deletes the account on the service, then ends the session as a sign-out does.
    QCoro::Task<void> deleteAccount();
    // Whether the signed-in state may transfer / delete its workspace: only in a team workspace
    // whose capabilities grant "organization.transfer" / "organization.delete".
    [[nodiscard]] bool workspaceTransferAction() const;
    [[nodiscard]] bool workspaceDeleteAction() const;
    QCoro::Task<void> transferWorkspace(QString membershipId);
    QCoro::Task<void> deleteWorkspace(QString confirmationName);

    // Sign-in flows: each raises the client's errors unchanged and ends in adopt. Addresses and
    // names are trimmed of spaces and tabs at both ends; passwords, codes and tokens are sent as given.
    QCoro::Task<void> signIn(QString email, QString password);
    QCoro::Task<void> signUp(QString firstName, QString lastName, QString email, QString password);
    QCoro::Task<void> requestPasswordReset(QString email);
    QCoro::Task<void> sendSignInCode(QString email);
    QCoro::Task<void> verifySignInCode(QString email, QString code);
    QCoro::Task<void> verifyTwoStep(QString pendingToken, QString code);
    QCoro::Task<void> verifyEmail(QString code);
    QCoro::Task<void> resendVerificationEmail();
    // The browser round trip with a fresh PKCE pair, through the platform adapter.
    QCoro::Task<void> signInWithGoogle();
    QCoro::Task<void> signInWithAppleInBrowser();
    QCoro::Task<bool> lookUpSingleSignOn(QString email);
    QCoro::Task<void> signInWithSingleSignOn(QString email);
    QCoro::Task<void> continueSingleSignOn();
    void cancelBrowserSignIn();
    // The platform's Sign in with Apple: its credential is sent unchanged (the name only when one
    // of its parts is given), then the state is adopted and this computer's session linked.
    QCoro::Task<void> signInWithApple(QString identityToken, std::optional<QString> authorizationCode = std::nullopt,
                                      std::optional<QString> firstName = std::nullopt,
                                      std::optional<QString> lastName = std::nullopt);
    // Passkey ceremonies through the platform adapter; offered only while it can run them.
    [[nodiscard]] bool passkeysAvailable() const { return platform_ && platform_->passkeysAvailable(); }
    QCoro::Task<void> signInWithPasskey();
    QCoro::Task<void> completeTwoStepWithPasskey(QString pendingToken);
    // Registers a new passkey under the platform's proposed name; the store does not change.
    QCoro::Task<model::Passkey::Summary> registerPasskey();
    QCoro::Task<std::vector<model::Passkey::Summary>> passkeys();
    static QString trimmed(const QString& text);

    // The account's language value (none: the automatic choice).
    [[nodiscard]] const std::optional<QString>& locale() const { return locale_; }
    // PATCH "account"; the reply's value becomes the locale and is followed on this computer.
    QCoro::Task<void> setLanguage(std::optional<QString> tag);
    // Started by every adoption: learns the account's language and applies it when it changed.
    QCoro::Task<void> syncAccountLanguage(core::Generation::Token noted);

    // The single-sign-on notice (the message of a refused request); ignored for 600 s after the
    // user dismissed it.
    void noteSingleSignOnRequired(const QString& message);
    void dismissSingleSignOnPrompt();
    void setClock(core::Clock* clock) { clock_ = clock; }
    [[nodiscard]] const std::optional<QString>& singleSignOnRequired() const { return singleSignOnRequired_; }
    [[nodiscard]] QString singleSignOnRequiredText() const { return singleSignOnRequired_.value_or(QString()); }

    [[nodiscard]] core::Generation::Token generation() const { return generation_.current(); }
    [[nodiscard]] bool addingAccount() const { return addingAccount_; }
    void setAddingAccount(bool adding) { addingAccount_ = adding; }
    [[nodiscard]] const std::set<QString>& parkedNeedSignIn() const { return parkedNeedSignIn_; }
    void markParkedNeedsSignIn(const QString& userId) { parkedNeedSignIn_.insert(userId); }
    [[nodiscard]] AccountService& service() { return service_; }
    [[nodiscard]] ParkedAccountStore& parked() { return *parked_; }

    // A parked record can be used only when its refresh token names its own user.
    static bool isUsable(const ParkedAccount& account);

signals:
    void statusChanged();
    void otherAccountsChanged();
    void workspacesChanged();
    void singleSignOnRequiredChanged();
    void localeChanged();

private:
    void setStatus(Status status);
    void setWorkspaces(std::vector<WorkspaceSummary> list);
    void writeCache(const model::AccountState& state);
    QCoro::Task<void> browserSignIn(QUrl start, QString verifier);
    // The end of every sign-in: adopt the state, then link this device's session.
    void completeSignIn(const model::AccountState& state);
    [[nodiscard]] std::optional<QString> sessionUserId() const;
    QCoro::Task<void> performSwitch(QString userId, std::optional<QString> organizationId);

    AccountService& service_;
    AccountPlatform* platform_;
    std::shared_ptr<ParkedAccountStore> parked_;
    core::Preferences& defaults_;
    Status status_ = Status::loading();
    std::optional<AppLanguageSettings> languages_;
    std::optional<QString> locale_;
    std::optional<QString> singleSignOnRequired_;
    std::optional<QDateTime> singleSignOnPromptDismissedAt_;
    core::Clock* clock_ = &core::Clock::system();
    std::vector<OtherAccount> otherAccounts_;
    bool addingAccount_ = false;
    std::optional<QString> addingFrom_;
    std::optional<QString> addingEmail_;
    std::map<QString, std::vector<WorkspaceSummary>> parkedWorkspaces_;
    std::set<QString> parkedNeedSignIn_;
    core::Generation generation_;
    std::vector<WorkspaceSummary> workspaces_;
    std::shared_ptr<DeviceLinkTask> deviceLink_;
    std::shared_ptr<AccountSwitchTask> switching_;  // the switch under way
    std::map<QString, std::shared_ptr<api::VeltoClient>> parkedClients_;
};

}  // namespace velto::accounts
