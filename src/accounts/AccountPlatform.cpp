#include "accounts/AccountPlatform.h"

#include "core/Strings.h"

#include <QDesktopServices>
#include <QSysInfo>
#include <map>
#include <qcoro/qcorosignal.h>

namespace velto::accounts {

QString SignInError::localizedDescription() const { return strings::text("mac.auth.browser.could_not_open"); }

QString PasskeyUnavailable::localizedDescription() const { return strings::text("mac.passkeys.sheet.unavailable"); }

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

bool ServerSignInFlow::handleCallback(const QUrl& url) {
    if (!pending_) return false;
    if (url.scheme().compare(scheme_, Qt::CaseInsensitive) != 0 || url.host() != QLatin1String("auth")) return false;
    finish(url, nullptr);
    return true;
}

// ---- LinuxAccountPlatform

LinuxAccountPlatform::LinuxAccountPlatform(ServerSignInFlow& flow) : flow_(flow) {}

QString LinuxAccountPlatform::passkeyDeviceName(const QString& hostName) {
    if (hostName.trimmed().isEmpty()) return strings::text("mac.passkeys.name.fallback");
    return strings::format("mac.passkeys.name.device", {hostName});
}

QString LinuxAccountPlatform::passkeyDeviceName() const { return passkeyDeviceName(QSysInfo::machineHostName()); }

QCoro::Task<QUrl> LinuxAccountPlatform::open(QUrl address) {
    auto task = flow_.start(std::move(address));
    co_return co_await task;
}

void LinuxAccountPlatform::cancelOpen() { flow_.cancel(); }

QCoro::Task<Passkey::Assertion> LinuxAccountPlatform::assertPasskey(Passkey::SignInOptions) {
    throw PasskeyUnavailable();
    co_return Passkey::Assertion{};
}

QCoro::Task<Passkey::Registration> LinuxAccountPlatform::registerPasskey(Passkey::RegistrationOptions) {
    throw PasskeyUnavailable();
    co_return Passkey::Registration{};
}

}  // namespace velto::accounts
