#include "accounts/AccountPlatform.h"

#include "core/Strings.h"
#include "platform/passkeys/PasskeySheet.h"

#include <QDesktopServices>
#include <QSysInfo>
#include <map>
#include <qcoro/qcorosignal.h>

namespace velto::accounts {

QString SignInError::localizedDescription() const { return core::strings::text("mac.auth.browser.could_not_open"); }

QString PasskeyUnavailable::localizedDescription() const { return core::strings::text("mac.passkeys.sheet.unavailable"); }

// ---- ServerSignInFlow

ServerSignInFlow::ServerSignInFlow(QString scheme, Opener opener)
    : scheme_(std::move(scheme)), opener_(std::move(opener)) {
    if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

ServerSignInFlow& ServerSignInFlow::shared(const QString& scheme) {
    static ServerSignInFlow flow(scheme);
    return flow;
}

void ServerSignInFlow::finish(QUrl callback, std::exception_ptr error) {
    auto pending = std::move(pending_);
    pending_.reset();
    if (!pending) return;
    pending->callback = std::move(callback);
    pending->error = std::move(error);
    pending->finished = true;
    emit pending->done();
}

void ServerSignInFlow::cancelPending() { finish({}, std::make_exception_ptr(SignInCancelled())); }

QCoro::Task<QUrl> ServerSignInFlow::start(QUrl address) {
    cancelPending();
    auto pending = std::make_shared<PendingSignIn>();
    pending_ = pending;
    if (!opener_(address)) {
        if (pending_ == pending) pending_.reset();
        throw SignInError(SignInError::Kind::couldNotOpen);
    }
    if (!pending->finished) {
        auto done = qCoro(pending.get(), &PendingSignIn::done);
        co_await done;
    }
    if (pending->error) std::rethrow_exception(pending->error);
    co_return pending->callback;
}

bool ServerSignInFlow::isCallback(const QUrl& url) const {
    if (url.scheme().isEmpty() || url.scheme() != scheme_) return false;
    return !url.host(QUrl::FullyEncoded).isEmpty() && url.host(QUrl::FullyEncoded) == QLatin1String("auth");
}

bool ServerSignInFlow::handleCallback(const QUrl& url) {
    if (!isCallback(url)) return false;
    finish(url, nullptr);  // nothing waits: the late or repeated callback is dropped here
    return true;
}

// ---- LinuxAccountPlatform

LinuxAccountPlatform::LinuxAccountPlatform(ServerSignInFlow& flow, platform::passkeys::Authenticator* authenticator,
                                           QString serviceHost)
    : flow_(flow),
      authenticator_(authenticator ? authenticator : &platform::passkeys::LinuxAuthenticator::shared()),
      serviceHost_(std::move(serviceHost)) {}

bool LinuxAccountPlatform::passkeysAvailable() const { return authenticator_->isAvailable(); }

QString LinuxAccountPlatform::passkeyDeviceName(const QString& hostName) {
    if (hostName.trimmed().isEmpty()) return core::strings::text("mac.passkeys.name.fallback");
    return core::strings::format("mac.passkeys.name.device", {hostName});
}

QString LinuxAccountPlatform::passkeyDeviceName() const { return passkeyDeviceName(QSysInfo::machineHostName()); }

QCoro::Task<QUrl> LinuxAccountPlatform::open(QUrl address) {
    auto task = flow_.start(std::move(address));
    co_return co_await task;
}

void LinuxAccountPlatform::cancelOpen() { flow_.cancel(); }

// The sheet's cancel is the sign-in's cancellation; every other failure is PasskeyUnavailable.
namespace {
template <typename Result>
QCoro::Task<Result> throughSheet(QCoro::Task<Result> ceremony) {
    bool cancelled = false;
    bool failed = false;
    Result result{};
    try {
        result = co_await ceremony;
    } catch (const platform::passkeys::PasskeyCancelled&) {
        cancelled = true;
    } catch (...) {
        failed = true;
    }
    if (cancelled) throw SignInCancelled();
    if (failed) throw PasskeyUnavailable();
    co_return result;
}
}  // namespace

QCoro::Task<model::Passkey::Assertion> LinuxAccountPlatform::assertPasskey(model::Passkey::SignInOptions options) {
    platform::passkeys::PasskeySheet sheet(*authenticator_, serviceHost_);
    auto ceremony = throughSheet(sheet.requestAssertion(std::move(options)));
    co_return co_await ceremony;
}

QCoro::Task<model::Passkey::Registration> LinuxAccountPlatform::registerPasskey(model::Passkey::RegistrationOptions options) {
    platform::passkeys::PasskeySheet sheet(*authenticator_, serviceHost_);
    auto ceremony = throughSheet(sheet.requestRegistration(std::move(options)));
    co_return co_await ceremony;
}

}  // namespace velto::accounts
