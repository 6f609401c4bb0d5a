#include "accounts/AccountStore.h"
#include "api/AccountClient.h"
#include "api/WorkspaceClient.h"

#include "accounts/PasskeyEndpoints.h"
#include "accounts/ServerSignIn.h"
#include "api/APIError.h"
#include "core/Strings.h"
#include "api/Jwt.h"
#include "core/Logging.h"
#include "core/StartupClock.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace velto::accounts {

VELTO_LOGGING_CATEGORY(lcAccount, "velto.account")

namespace {
const QString kSub = QStringLiteral("sub");
const QString kSid = QStringLiteral("sid");

std::string userCacheKey(const QString& userId) {
    return std::string(AccountStore::kCacheKey) + "." + userId.toStdString();
}

bool isRejection(const api::APIError& error) {
    return error.kind() == api::APIError::Kind::unauthorized || error.kind() == api::APIError::Kind::signInExpired;
}

// Ends another session on the service; its outcome is not needed.
QCoro::Task<void> signOutQuietly(AccountService& service, QString refreshToken) {
    try {
        auto task = service.signOutSession(std::move(refreshToken));
        co_await task;
    } catch (const std::exception& error) {
        qCInfo(lcAccount, "signing out a replaced session failed: %s", error.what());
    }
}
}  // namespace

AccountStore::AccountStore(AccountService& service, std::shared_ptr<ParkedAccountStore> parked, core::Preferences* defaults,
                           AccountPlatform* platform, std::optional<AppLanguageSettings> languages, QObject* parent)
    : QObject(parent),
      service_(service),
      platform_(platform),
      parked_(std::move(parked)),
      defaults_(defaults ? *defaults : core::Preferences::shared()),
      languages_(std::move(languages)) {
    if (languages_) locale_ = languages_->appliedAccountValue();
    QPointer<AccountStore> self(this);
    service_.setOnSingleSignOnRequired([self](const QString& message) {
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(), [self, message] { if (self) self->noteSingleSignOnRequired(message); }, Qt::QueuedConnection);
    });
    service_.setOnTokensRotatedElsewhere([self](const QString& used, const api::SessionTokens& issued) {
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(), [self, used, issued] { if (self) self->updateParkedTokens(used, issued); }, Qt::QueuedConnection);
    });
    refreshOtherAccounts();
}

bool AccountStore::isUsable(const ParkedAccount& account) {
    return api::jwtStringClaim(kSub, account.tokens.refreshToken) == account.userId;
}

void AccountStore::setStatus(Status status) {
    if (status == status_) return;
    status_ = std::move(status);
    emit statusChanged();
}

void AccountStore::setWorkspaces(std::vector<WorkspaceSummary> list) {
    if (list == workspaces_) return;
    workspaces_ = std::move(list);
    emit workspacesChanged();
}

void AccountStore::noteSingleSignOnRequired(const QString& message) {
    if (singleSignOnPromptDismissedAt_ && singleSignOnPromptDismissedAt_->secsTo(clock_->now()) < 600) return;
    if (singleSignOnRequired_ == message) return;
    singleSignOnRequired_ = message;
    emit singleSignOnRequiredChanged();
}

void AccountStore::dismissSingleSignOnPrompt() {
    if (!singleSignOnRequired_) return;
    singleSignOnRequired_.reset();
    singleSignOnPromptDismissedAt_ = clock_->now();
    emit singleSignOnRequiredChanged();
}

// ---- Restore, adopt, reload

QCoro::Task<void> AccountStore::start() {
    QPointer<AccountStore> self(this);
    const auto noted = generation_.current();
    core::startup::mark("account: reading tokens");
    const auto tokens = service_.tokens().load();
    core::startup::mark("account: tokens read");
    if (!tokens) {
        if (addingAccount_) {
            setStatus(Status::signedOut());
            co_return;
        }
        auto resume = resumeParkedAccount();
        const bool resumed = co_await resume;
        if (self && !resumed) setStatus(Status::signedOut());
        co_return;
    }

    std::optional<model::AccountState> fetched;
    bool rejected = false;
    try {
        core::startup::mark("account: asking");
        auto task = service_.accountState();
        fetched = co_await task;
        core::startup::mark("account: answered");
    } catch (const api::APIError& error) {
        rejected = isRejection(error);
        if (!rejected) qCInfo(lcAccount, "account state unavailable at start: %s", error.what());
    } catch (const std::exception& error) {
        qCInfo(lcAccount, "account state unavailable at start: %s", error.what());
    }
    if (!self) co_return;

    if (fetched) {
        auto ensure = ensureWorkspace(std::move(*fetched));
        model::AccountState ensured = co_await ensure;
        core::startup::mark("account: workspace ensured");
        if (self && generation_.isCurrent(noted)) adopt(ensured);
        co_return;
    }
    // Every path applies its result only to the session it started with: the offline fall-back to
    // the cache too, so a sign-in or sign-out that happened meanwhile is not overwritten.
    if (!generation_.isCurrent(noted)) co_return;
    if (rejected) {
        dropSession();
        auto resume = resumeParkedAccount();
        co_await resume;
        co_return;
    }
    if (auto cached = cachedState()) {
        setStatus(Status::signedIn(std::move(*cached)));
    } else {
        setStatus(Status::signedOut());
    }
}

void AccountStore::writeCache(const model::AccountState& state) {
    const nlohmann::json encoded = nlohmann::json::parse(state.toJson().dump());
    defaults_.setValue(kCacheKey, encoded);
    defaults_.setValue(userCacheKey(state.user.id), encoded);
}

void AccountStore::adopt(const model::AccountState& state) {
    const bool wasSignedOut = status_.kind() == Status::Kind::signedOut;
    setStatus(Status::signedIn(state));
    writeCache(state);
    addingAccount_ = false;
    addingFrom_.reset();
    addingEmail_.reset();
    parkedNeedSignIn_.erase(state.user.id);
    if (languages_) {
        const auto noted = generation_.current();
        QPointer<AccountStore> self(this);
        QMetaObject::invokeMethod(
            this, [self, noted] { if (self) self->syncAccountLanguage(noted); }, Qt::QueuedConnection);
    }

    if (wasSignedOut) {
        std::optional<ParkedAccount> replaced;
        parked_->update([&](std::vector<ParkedAccount>& list) {
            auto it = std::find_if(list.begin(), list.end(), [&](const ParkedAccount& a) { return a.userId == state.user.id; });
            if (it == list.end()) return false;
            replaced = *it;
            std::erase_if(list, [&](const ParkedAccount& a) { return a.userId == state.user.id; });
            return true;
        });
        if (replaced && isUsable(*replaced)) signOutQuietly(service_, replaced->tokens.refreshToken);
    }
    refreshOtherAccounts();
}

QCoro::Task<model::AccountState> AccountStore::ensureWorkspace(model::AccountState state) {
    if (state.organization) co_return state;
    QPointer<AccountStore> self(this);
    std::vector<WorkspaceSummary> list;
    try {
        auto task = service_.workspaces();
        list = co_await task;
    } catch (const std::exception&) {
        co_return state;
    }
    if (!self || list.empty()) co_return state;
    setWorkspaces(list);
    auto personal = std::find_if(list.begin(), list.end(), [](const WorkspaceSummary& w) { return w.isPersonal(); });
    const QString chosen = (personal != list.end() ? *personal : list.front()).id;
    try {
        auto task = service_.selectWorkspace(chosen);
        model::AccountState selected = co_await task;
        co_return selected;
    } catch (const std::exception&) {
        co_return state;
    }
}

QCoro::Task<void> AccountStore::reload() {
    QPointer<AccountStore> self(this);
    const auto noted = generation_.current();
    std::optional<model::AccountState> fetched;
    try {
        auto task = service_.accountState();
        fetched = co_await task;
    } catch (const std::exception&) {
        co_return;
    }
    if (!self || !generation_.isCurrent(noted)) co_return;
    auto ensure = ensureWorkspace(std::move(*fetched));
    model::AccountState ensured = co_await ensure;
    if (self && generation_.isCurrent(noted)) adopt(ensured);
}

std::optional<model::AccountState> AccountStore::cachedState() const {
    std::optional<QString> claim;
    if (auto tokens = service_.tokens().load()) claim = api::jwtStringClaim(kSub, tokens->refreshToken);
    std::optional<nlohmann::json> data;
    if (claim) data = defaults_.value(userCacheKey(*claim));
    if (!data) data = defaults_.value(kCacheKey);
    if (!data) return std::nullopt;
    try {
        model::AccountState state = model::AccountState::fromJson(*data);
        if (claim && state.user.id != *claim) return std::nullopt;
        return state;
    } catch (const model::RecordError&) {
        return std::nullopt;
    }
}

// ---- Capabilities and workspaces

bool AccountStore::can(const QString& capability) const {
    if (!isSignedIn()) return model::grantedWithoutMap(capability);
    return status_.state()->can(capability);
}

bool AccountStore::grants(const QString& capability) const {
    return isSignedIn() && status_.state()->grants(capability);
}

bool AccountStore::canViewMeetingsAndNotes() const {
    return can(QStringLiteral("meetings.view")) && can(QStringLiteral("notes.view"));
}

std::optional<model::PolicyFeature> AccountStore::canCreateFolder() const {
    if (!isSignedIn()) return std::nullopt;
    return status_.state()->canCreateFolder;
}

QCoro::Task<void> AccountStore::loadWorkspaces() {
    QPointer<AccountStore> self(this);
    const auto noted = generation_.current();
    try {
        auto task = service_.workspaces();
        auto list = co_await task;
        if (self && generation_.isCurrent(noted)) setWorkspaces(std::move(list));
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> AccountStore::switchWorkspace(QString organizationId) {
    QPointer<AccountStore> self(this);
    auto task = service_.selectWorkspace(std::move(organizationId));
    model::AccountState state = co_await task;
    if (self) adopt(state);
}

// ---- Sign-out and parked accounts

std::optional<QString> AccountStore::sessionUserId() const {
    if (auto tokens = service_.tokens().load()) {
        if (auto claim = api::jwtStringClaim(kSub, tokens->refreshToken)) return claim;
    }
    if (auto state = status_.state()) return state->user.id;
    return std::nullopt;
}

void AccountStore::dropSession() {
    generation_.advance();
    if (singleSignOnRequired_) {
        singleSignOnRequired_.reset();
        emit singleSignOnRequiredChanged();
    }
    if (auto user = sessionUserId()) defaults_.remove(userCacheKey(*user));
    service_.tokens().clear();
    defaults_.remove(kCacheKey);
    setStatus(Status::signedOut());
}

QCoro::Task<void> AccountStore::signOut() {
    QPointer<AccountStore> self(this);
    if (willSignOut) {
        auto hook = willSignOut();
        co_await hook;
        if (!self) co_return;
    }
    try {
        auto task = service_.signOut();
        co_await task;
    } catch (const std::exception& error) {
        qCInfo(lcAccount, "sign-out on the service failed: %s", error.what());
    }
    if (!self) co_return;
    dropSession();
    auto resume = resumeParkedAccount();
    co_await resume;
}

QCoro::Task<void> AccountStore::signOutAll() {
    QPointer<AccountStore> self(this);
    if (willSignOut) {
        auto hook = willSignOut();
        co_await hook;
        if (!self) co_return;
    }
    if (auto tokens = service_.tokens().load()) {
        try {
            auto task = service_.signOutAllDevices(tokens->refreshToken);
            co_await task;
        } catch (const std::exception& error) {
            qCInfo(lcAccount, "signing out every device failed: %s", error.what());
        }
    }
    if (!self) co_return;
    const auto list = parked_->load();
    parked_->save({});
    refreshOtherAccounts();
    for (const auto& account : list) {
        defaults_.remove(userCacheKey(account.userId));
        if (!isUsable(account)) continue;
        auto task = signOutQuietly(service_, account.tokens.refreshToken);
        co_await task;
        if (!self) co_return;
    }
    if (!self) co_return;
    try {
        auto task = service_.signOut();
        co_await task;
    } catch (const std::exception& error) {
        qCInfo(lcAccount, "sign-out on the service failed: %s", error.what());
    }
    if (!self) co_return;
    dropSession();
    auto resume = resumeParkedAccount();
    co_await resume;
}

QCoro::Task<bool> AccountStore::resumeParkedAccount(std::optional<QString> preferredUserId) {
    QPointer<AccountStore> self(this);
    std::vector<ParkedAccount> usable;
    for (const auto& account : parked_->load()) {
        if (isUsable(account)) usable.push_back(account);
    }
    if (usable.empty()) co_return false;
    auto chosen = usable.front();
    if (preferredUserId) {
        auto it = std::find_if(usable.begin(), usable.end(), [&](const ParkedAccount& a) { return a.userId == *preferredUserId; });
        if (it != usable.end()) chosen = *it;
    }
    parked_->update([&](std::vector<ParkedAccount>& list) {
        std::erase_if(list, [&](const ParkedAccount& a) { return a.userId == chosen.userId; });
        return true;
    });
    generation_.advance();
    service_.tokens().save(chosen.tokens);
    setWorkspaces({});
    refreshOtherAccounts();
    auto restart = start();
    co_await restart;
    co_return true;
}

void AccountStore::refreshOtherAccounts() {
    const auto current = status_.state() ? std::optional<QString>(status_.state()->user.id) : std::nullopt;
    std::vector<OtherAccount> out;
    for (const auto& account : parked_->load()) {
        if (current && account.userId == *current) continue;
        OtherAccount other;
        other.userId = account.userId;
        other.email = account.email;
        other.displayName = account.displayName;
        if (auto it = parkedWorkspaces_.find(account.userId); it != parkedWorkspaces_.end()) other.workspaces = it->second;
        if (account.organizationId) {
            other.lastWorkspace =
                WorkspaceSummary{*account.organizationId, account.organizationName.value_or(account.displayName), std::nullopt};
        }
        other.needsSignIn = parkedNeedSignIn_.count(account.userId) > 0;
        out.push_back(std::move(other));
    }
    if (out == otherAccounts_) return;
    otherAccounts_ = std::move(out);
    emit otherAccountsChanged();
}

void AccountStore::updateParkedTokens(const QString& usedRefreshToken, const api::SessionTokens& issued) {
    parked_->update([&](std::vector<ParkedAccount>& list) {
        for (auto& account : list) {
            if (account.tokens.refreshToken != usedRefreshToken) continue;
            account.tokens = issued;
            return true;
        }
        return false;
    });
}

// ---- Switching and other accounts

QCoro::Task<void> AccountStore::switchTo(QString userId, std::optional<QString> organizationId) {
    QPointer<AccountStore> self(this);
    // Until a switch has ended, the status still shows the account it leaves while the token store
    // holds the target's session: a switch begun in between would park the one under the other's
    // tokens, and the two answers would be adopted in whatever order they came.
    while (const auto running = switching_) {
        auto ended = qCoro(running.get(), &AccountSwitchTask::done);
        co_await ended;
        if (!self) co_return;
    }
    const auto handle = std::make_shared<AccountSwitchTask>();
    switching_ = handle;
    std::exception_ptr failure;
    try {
        auto task = performSwitch(std::move(userId), std::move(organizationId));
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && switching_ == handle) switching_.reset();
    emit handle->done();  // the next switch starts, in the order they were asked for
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> AccountStore::performSwitch(QString userId, std::optional<QString> organizationId) {
    QPointer<AccountStore> self(this);
    const auto previousTokens = service_.tokens().load();
    if (!isSignedIn() || !previousTokens) co_return;
    const model::AccountState previous = *status_.state();

    auto list = parked_->load();
    auto it = std::find_if(list.begin(), list.end(), [&](const ParkedAccount& a) { return a.userId == userId; });
    if (it == list.end()) co_return;
    const ParkedAccount target = *it;
    if (!isUsable(target)) {
        parkedNeedSignIn_.insert(userId);
        refreshOtherAccounts();
        throw api::APIError::unauthorized();
    }
    const auto position = size_t(it - list.begin());
    list.erase(it);
    list.insert(list.begin(), ParkedAccount(previous, *previousTokens));
    parked_->save(list);
    const auto noted = generation_.advance();
    service_.tokens().save(target.tokens);

    std::optional<model::AccountState> loaded;
    std::exception_ptr failure;
    std::optional<api::APIError::Kind> failureKind;
    try {
        if (organizationId && target.organizationId != organizationId) {
            auto task = service_.selectWorkspace(*organizationId);
            loaded = co_await task;
        } else {
            auto task = service_.accountState();
            loaded = co_await task;
        }
    } catch (const api::APIError& error) {
        failure = std::current_exception();
        failureKind = error.kind();
    } catch (...) {
        failure = std::current_exception();
    }
    // Another session took over meanwhile (a sign-out, an account added): neither the answer nor
    // the restore below is for it.
    if (!self || !generation_.isCurrent(noted)) co_return;

    if (loaded) {
        setWorkspaces({});
        auto ensure = ensureWorkspace(std::move(*loaded));
        model::AccountState ensured = co_await ensure;
        if (!self || !generation_.isCurrent(noted)) co_return;
        adopt(ensured);
        linkDevice(true);
        try {
            auto task = service_.workspaces();
            auto workspaces = co_await task;
            if (self && generation_.isCurrent(noted)) setWorkspaces(std::move(workspaces));
        } catch (const std::exception&) {
        }
        co_return;
    }

    // Offline: the target's cached state stands in, when it is for the workspace asked for.
    if (failureKind == api::APIError::Kind::network && (!organizationId || target.organizationId == organizationId)) {
        if (auto cached = cachedStateOfUser(userId)) {
            setWorkspaces({});
            setStatus(Status::signedIn(std::move(*cached)));
            refreshOtherAccounts();
            co_return;
        }
    }

    // Restore the previous session; the target goes back where it was, with any rotated tokens.
    auto restored = parked_->load();
    std::erase_if(restored, [&](const ParkedAccount& a) { return a.userId == previous.user.id; });
    if (auto current = service_.tokens().load()) {
        ParkedAccount again = target;
        again.tokens = *current;
        restored.insert(restored.begin() + std::ptrdiff_t(std::min(position, restored.size())), again);
    }
    if (failureKind == api::APIError::Kind::unauthorized || failureKind == api::APIError::Kind::signInExpired) {
        parkedNeedSignIn_.insert(userId);
    }
    parked_->save(restored);
    generation_.advance();
    service_.tokens().save(*previousTokens);
    refreshOtherAccounts();
    std::rethrow_exception(failure);
}

void AccountStore::startAddingAccount(std::optional<QString> email) {
    const auto tokens = service_.tokens().load();
    if (!isSignedIn() || !tokens) return;
    const model::AccountState current = *status_.state();
    auto list = parked_->load();
    std::erase_if(list, [&](const ParkedAccount& a) { return a.userId == current.user.id; });
    list.insert(list.begin(), ParkedAccount(current, *tokens));
    parked_->save(list);
    addingFrom_ = current.user.id;
    addingEmail_ = std::move(email);
    addingAccount_ = true;
    generation_.advance();
    service_.tokens().clear();
    defaults_.remove(kCacheKey);
    if (singleSignOnRequired_) {
        singleSignOnRequired_.reset();
        emit singleSignOnRequiredChanged();
    }
    setWorkspaces({});
    setStatus(Status::signedOut());
    refreshOtherAccounts();
}

std::optional<QString> AccountStore::addingFromName() const {
    if (!addingAccount_ || !addingFrom_) return std::nullopt;
    for (const auto& account : parked_->load()) {
        if (account.userId == *addingFrom_) return account.email.value_or(account.displayName);
    }
    return std::nullopt;
}

QCoro::Task<void> AccountStore::cancelAddingAccount() {
    if (!addingAccount_) co_return;
    if (platform_) platform_->cancelOpen();
    addingAccount_ = false;
    addingEmail_.reset();
    const auto from = std::exchange(addingFrom_, std::nullopt);
    auto resume = resumeParkedAccount(from);
    co_await resume;
}

QCoro::Task<void> AccountStore::removeOtherAccount(QString userId) {
    std::optional<ParkedAccount> removed;
    parked_->update([&](std::vector<ParkedAccount>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const ParkedAccount& a) { return a.userId == userId; });
        if (it == list.end()) return false;
        removed = *it;
        std::erase_if(list, [&](const ParkedAccount& a) { return a.userId == userId; });
        return true;
    });
    if (!removed) co_return;
    parkedWorkspaces_.erase(userId);
    parkedNeedSignIn_.erase(userId);
    defaults_.remove(userCacheKey(userId));
    refreshOtherAccounts();
    if (isUsable(*removed)) {
        auto task = signOutQuietly(service_, removed->tokens.refreshToken);
        co_await task;
    }
}

std::optional<model::AccountState> AccountStore::cachedStateOfUser(const QString& userId) const {
    auto data = defaults_.value(userCacheKey(userId));
    if (!data) return std::nullopt;
    try {
        model::AccountState state = model::AccountState::fromJson(*data);
        if (state.user.id != userId) return std::nullopt;
        return state;
    } catch (const model::RecordError&) {
        return std::nullopt;
    }
}

QCoro::Task<void> AccountStore::checkOtherAccounts() {
    QPointer<AccountStore> self(this);
    auto lookUp = lookUpDeviceAccounts();
    const DeviceLookup lookup = co_await lookUp;
    if (!self) co_return;
    for (const auto& account : parked_->load()) {
        if (!isUsable(account)) {
            parkedNeedSignIn_.insert(account.userId);
            continue;
        }
        if (lookup.kind == DeviceLookup::Kind::accounts) {
            if (auto sid = api::jwtStringClaim(kSid, account.tokens.refreshToken)) {
                if (auto found = lookup.accounts.find(*sid); found != lookup.accounts.end()) {
                    parkedWorkspaces_[account.userId] = found->second.organizations;
                    if (found->second.signedIn) {
                        parkedNeedSignIn_.erase(account.userId);
                    } else {
                        parkedNeedSignIn_.insert(account.userId);
                    }
                    continue;
                }
            }
        }
        std::shared_ptr<api::VeltoClient> client;
        for (const auto& session : parkedSessions()) {
            if (session.userId == account.userId) client = session.client;
        }
        if (!client) continue;
        try {
            auto listing = api::areaOf<api::WorkspaceClient>(client.get())->workspaces();
            auto list = co_await listing;
            if (!self) co_return;
            parkedWorkspaces_[account.userId] = std::move(list);
            parkedNeedSignIn_.erase(account.userId);
        } catch (const api::APIError& error) {
            if (!self) co_return;
            if (isRejection(error)) parkedNeedSignIn_.insert(account.userId);
            continue;
        } catch (const std::exception&) {
            if (!self) co_return;
            continue;
        }
        if (lookup.kind == DeviceLookup::Kind::unsupported) continue;
        try {
            auto link = api::areaOf<api::AccountClient>(client.get())->linkDeviceSession(false, std::nullopt);
            co_await link;
        } catch (const std::exception& error) {
            qCInfo(lcAccount, "linking a parked session to this device failed: %s", error.what());
        }
        if (!self) co_return;
    }
    refreshOtherAccounts();
}

std::vector<ParkedSession> AccountStore::parkedSessions() {
    std::vector<ParkedSession> sessions;
    for (const auto& account : parked_->load()) {
        if (!isUsable(account)) continue;
        auto& client = parkedClients_[account.userId];
        if (!client) client = service_.makeParkedClient(std::make_shared<ParkedSessionTokens>(account.userId, parked_));
        if (!client) {
            parkedClients_.erase(account.userId);
            continue;
        }
        sessions.push_back({account.userId, account.email, account.displayName, account.organizationId, client});
    }
    return sessions;
}

// ---- Device sessions

namespace {
QCoro::Task<void> runDeviceLink(AccountService& service, bool switched, QString accessToken,
                                std::shared_ptr<DeviceLinkTask> handle) {
    try {
        auto task = service.linkDeviceSession(switched, std::move(accessToken));
        co_await task;
    } catch (const std::exception& error) {
        qCInfo(lcAccount, "linking this device's session failed: %s", error.what());
    }
    handle->finished = true;
    emit handle->done();
}
}  // namespace

void AccountStore::linkDevice(bool switched) {
    if (!service_.hasDeviceKeyStore()) return;
    const auto tokens = service_.tokens().load();
    if (!tokens) return;
    auto handle = std::make_shared<DeviceLinkTask>();
    deviceLink_ = handle;
    runDeviceLink(service_, switched, tokens->accessToken, handle);
}

QCoro::Task<std::map<QString, api::DeviceAccount>> AccountStore::deviceAccountsBySession() {
    auto task = service_.deviceAccounts();
    const auto list = co_await task;
    std::map<QString, api::DeviceAccount> bySession;
    for (const auto& account : list) bySession.insert_or_assign(account.sessionId, account);
    co_return bySession;
}

QCoro::Task<DeviceLookup> AccountStore::lookUpDeviceAccounts() {
    QPointer<AccountStore> self(this);
    if (parked_->load().empty()) co_return DeviceLookup::unavailable();
    if (!service_.hasDeviceKeyStore() || !service_.tokens().load()) co_return DeviceLookup::unavailable();
    // Without a key nothing can be listed; the client would answer not-found, which means
    // something else (no device sessions on the service).
    if (!service_.deviceKey()) co_return DeviceLookup::unavailable();
    if (auto link = deviceLink_; link && !link->finished) {
        auto done = qCoro(link.get(), &DeviceLinkTask::done);
        co_await done;
    }
    if (!self) co_return DeviceLookup::unavailable();
    auto lookupFailure = [](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const api::APIError& error) {
            return error.kind() == api::APIError::Kind::notFound ? DeviceLookup::unsupported() : DeviceLookup::unavailable();
        } catch (...) {
            return DeviceLookup::unavailable();
        }
    };
    std::exception_ptr failure;
    try {
        auto listing = deviceAccountsBySession();
        auto map = co_await listing;
        co_return DeviceLookup::of(std::move(map));
    } catch (const api::APIError& error) {
        if (error.kind() != api::APIError::Kind::forbidden) co_return lookupFailure(std::current_exception());
    } catch (...) {
        co_return DeviceLookup::unavailable();
    }
    if (!self) co_return DeviceLookup::unavailable();
    // Not linked yet: link the current session and ask once more.
    try {
        const auto tokens = service_.tokens().load();
        auto link = service_.linkDeviceSession(false, tokens ? std::optional(tokens->accessToken) : std::nullopt);
        co_await link;
        if (!self) co_return DeviceLookup::unavailable();
        auto listing = deviceAccountsBySession();
        auto map = co_await listing;
        co_return DeviceLookup::of(std::move(map));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return lookupFailure(failure);
}

// ---- The account and its workspace

QCoro::Task<void> AccountStore::updateName(QString firstName, QString lastName) {
    QPointer<AccountStore> self(this);
    auto task = service_.updateName(trimmed(firstName), trimmed(lastName));
    model::AccountState state = co_await task;
    if (self) adopt(state);
}

QCoro::Task<void> AccountStore::deleteAccount() {
    QPointer<AccountStore> self(this);
    auto task = service_.deleteAccount();
    co_await task;
    if (!self) co_return;
    if (willSignOut) {
        auto hook = willSignOut();
        co_await hook;
        if (!self) co_return;
    }
    dropSession();
    auto resume = resumeParkedAccount();
    co_await resume;
}

bool AccountStore::workspaceTransferAction() const {
    return isSignedIn() && status_.state()->canInTeam(QStringLiteral("organization.transfer"));
}

bool AccountStore::workspaceDeleteAction() const {
    return isSignedIn() && status_.state()->canInTeam(QStringLiteral("organization.delete"));
}

QCoro::Task<void> AccountStore::transferWorkspace(QString membershipId) {
    QPointer<AccountStore> self(this);
    auto task = service_.transferWorkspaceOwnership(std::move(membershipId));
    co_await task;
    if (!self) co_return;
    auto refresh = reload();
    co_await refresh;
}

QCoro::Task<void> AccountStore::deleteWorkspace(QString confirmationName) {
    QPointer<AccountStore> self(this);
    auto task = service_.deleteWorkspace(std::move(confirmationName));
    co_await task;
    if (!self) co_return;
    const auto noted = generation_.current();
    try {
        auto listing = service_.workspaces();
        auto list = co_await listing;
        if (self && generation_.isCurrent(noted)) setWorkspaces(std::move(list));
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    auto refresh = reload();
    co_await refresh;
}

// ---- Sign-in flows

void AccountStore::completeSignIn(const model::AccountState& state) {
    adopt(state);
    linkDevice(false);
}

QString ServerSignInError::localizedDescription() const {
    return core::strings::text(kind_ == Kind::denied ? "core.account.sign_in.cancelled" : "core.account.sign_in.failed");
}

QString AccountStore::trimmed(const QString& text) {
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0, end = text.size();
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QCoro::Task<void> AccountStore::signIn(QString email, QString password) {
    QPointer<AccountStore> self(this);
    auto task = service_.signIn(trimmed(email), std::move(password));
    model::AccountState state = co_await task;
    if (self) completeSignIn(state);
}

QCoro::Task<void> AccountStore::signUp(QString firstName, QString lastName, QString email, QString password) {
    QPointer<AccountStore> self(this);
    const QString address = trimmed(email);
    auto create = service_.createAccount({trimmed(firstName), trimmed(lastName), address, password});
    co_await create;
    if (!self) co_return;
    auto task = service_.signIn(address, std::move(password));
    model::AccountState state = co_await task;
    if (self) completeSignIn(state);
}

QCoro::Task<void> AccountStore::requestPasswordReset(QString email) {
    auto task = service_.requestPasswordReset(trimmed(email));
    co_await task;
}

QCoro::Task<void> AccountStore::sendSignInCode(QString email) {
    auto task = service_.sendSignInCode(trimmed(email));
    co_await task;
}

QCoro::Task<void> AccountStore::verifySignInCode(QString email, QString code) {
    QPointer<AccountStore> self(this);
    auto task = service_.verifySignInCode(trimmed(email), std::move(code));
    model::AccountState state = co_await task;
    if (self) completeSignIn(state);
}

QCoro::Task<void> AccountStore::verifyTwoStep(QString pendingToken, QString code) {
    QPointer<AccountStore> self(this);
    auto task = service_.verifyTwoStep(std::move(pendingToken), std::move(code));
    model::AccountState state = co_await task;
    if (self) completeSignIn(state);
}

QCoro::Task<void> AccountStore::verifyEmail(QString code) {
    QPointer<AccountStore> self(this);
    auto task = service_.verifyEmail(std::move(code));
    co_await task;
    if (!self) co_return;
    auto refresh = reload();
    co_await refresh;
}

QCoro::Task<void> AccountStore::resendVerificationEmail() {
    auto task = service_.resendVerificationEmail();
    co_await task;
}

QCoro::Task<void> AccountStore::browserSignIn(QUrl start, QString verifier) {
    QPointer<AccountStore> self(this);
    if (!platform_) throw SignInError(SignInError::Kind::couldNotOpen);
    auto open = platform_->open(std::move(start));
    const QUrl callback = co_await open;
    if (!self) co_return;
    const auto reply = ServerSignIn::Reply::parse(callback);
    if (reply.kind == ServerSignIn::Reply::Kind::failed) {
        throw ServerSignInError(reply.text == QLatin1String("access_denied") ? ServerSignInError::Kind::denied
                                                                              : ServerSignInError::Kind::failed);
    }
    auto exchange = service_.handoff(reply.text, std::move(verifier));
    model::AccountState state = co_await exchange;
    if (self) completeSignIn(state);
}

QCoro::Task<void> AccountStore::signInWithGoogle() {
    auto* client = service_.client();
    if (!client || !platform_) throw SignInError(SignInError::Kind::couldNotOpen);
    const auto pair = ServerSignIn::PKCE::random();
    auto task = browserSignIn(
        ServerSignIn::serverSignInURL(*client, ServerSignIn::Provider::google, platform_->platformName(), pair.challenge),
        pair.verifier);
    co_await task;
}

QCoro::Task<void> AccountStore::signInWithAppleInBrowser() {
    auto* client = service_.client();
    if (!client || !platform_) throw SignInError(SignInError::Kind::couldNotOpen);
    const auto pair = ServerSignIn::PKCE::random();
    auto task = browserSignIn(
        ServerSignIn::serverSignInURL(*client, ServerSignIn::Provider::apple, platform_->platformName(), pair.challenge),
        pair.verifier);
    co_await task;
}

QCoro::Task<void> AccountStore::signInWithApple(QString identityToken, std::optional<QString> authorizationCode,
                                                std::optional<QString> firstName, std::optional<QString> lastName) {
    QPointer<AccountStore> self(this);
    auto exchange = service_.signInWithApple(std::move(identityToken), std::move(authorizationCode),
                                             std::move(firstName), std::move(lastName));
    model::AccountState state = co_await exchange;
    if (self) completeSignIn(state);
}

QCoro::Task<bool> AccountStore::lookUpSingleSignOn(QString email) {
    auto task = service_.singleSignOnLookup(trimmed(email));
    co_return co_await task;
}

QCoro::Task<void> AccountStore::signInWithSingleSignOn(QString email) {
    auto* client = service_.client();
    if (!client || !platform_) throw SignInError(SignInError::Kind::couldNotOpen);
    const auto pair = ServerSignIn::PKCE::random();
    auto task = browserSignIn(
        ServerSignIn::singleSignOnURL(*client, trimmed(email), platform_->platformName(), pair.challenge), pair.verifier);
    co_await task;
}

QCoro::Task<void> AccountStore::continueSingleSignOn() {
    QPointer<AccountStore> self(this);
    if (!isSignedIn() || !status_.state()->user.email) co_return;
    auto task = signInWithSingleSignOn(*status_.state()->user.email);
    co_await task;
    if (!self) co_return;
    singleSignOnPromptDismissedAt_.reset();
    if (singleSignOnRequired_) {
        singleSignOnRequired_.reset();
        emit singleSignOnRequiredChanged();
    }
}

// ---- Language

QCoro::Task<void> AccountStore::setLanguage(std::optional<QString> tag) {
    QPointer<AccountStore> self(this);
    auto task = service_.updateLanguage(std::move(tag));
    const auto value = co_await task;
    if (!self) co_return;
    if (locale_ != value) {
        locale_ = value;
        emit localeChanged();
    }
    if (languages_) languages_->followAccount(value);
}

QCoro::Task<void> AccountStore::syncAccountLanguage(core::Generation::Token noted) {
    QPointer<AccountStore> self(this);
    std::optional<QString> value;
    try {
        auto task = service_.accountLanguage();
        value = co_await task;
    } catch (const std::exception&) {
        co_return;
    }
    if (!self || !value || !generation_.isCurrent(noted)) co_return;
    if (locale_ != value) {
        locale_ = value;
        emit localeChanged();
    }
    if (languages_ && languages_->appliedAccountValue() != value) languages_->apply(value);
}

// ---- Passkeys

namespace {
api::VeltoClient& passkeyClient(AccountService& service, AccountPlatform* platform) {
    if (!service.client() || !platform) throw PasskeyUnavailable();
    return *service.client();
}
}  // namespace

QCoro::Task<void> AccountStore::signInWithPasskey() {
    QPointer<AccountStore> self(this);
    api::VeltoClient& client = passkeyClient(service_, platform_);
    auto optionsTask = passkeySignInOptions(client);
    auto options = co_await optionsTask;
    if (!self) co_return;
    auto sheet = platform_->assertPasskey(std::move(options));
    auto assertion = co_await sheet;
    auto verify = verifyPasskeySignIn(client, std::move(assertion));
    model::AccountState state = co_await verify;
    if (self) completeSignIn(state);
}

QCoro::Task<void> AccountStore::completeTwoStepWithPasskey(QString pendingToken) {
    QPointer<AccountStore> self(this);
    api::VeltoClient& client = passkeyClient(service_, platform_);
    auto optionsTask = passkeySecondStepOptions(client, pendingToken);
    auto options = co_await optionsTask;
    if (!self) co_return;
    auto sheet = platform_->assertPasskey(std::move(options));
    auto assertion = co_await sheet;
    auto verify = verifyPasskeySecondStep(client, pendingToken, std::move(assertion));
    model::AccountState state = co_await verify;
    if (self) completeSignIn(state);
}

QCoro::Task<model::Passkey::Summary> AccountStore::registerPasskey() {
    QPointer<AccountStore> self(this);
    api::VeltoClient& client = passkeyClient(service_, platform_);
    auto optionsTask = passkeyRegistrationOptions(client);
    auto options = co_await optionsTask;
    if (!self) throw PasskeyUnavailable();
    auto sheet = platform_->registerPasskey(std::move(options));
    auto registration = co_await sheet;
    if (!self) throw PasskeyUnavailable();
    auto send = accounts::registerPasskey(client, std::move(registration), platform_->passkeyDeviceName());
    co_return co_await send;
}

QCoro::Task<std::vector<model::Passkey::Summary>> AccountStore::passkeys() {
    api::VeltoClient& client = passkeyClient(service_, platform_);
    auto task = accounts::passkeys(client);
    co_return co_await task;
}

void AccountStore::cancelBrowserSignIn() {
    if (platform_) platform_->cancelOpen();
}

}  // namespace velto::accounts
