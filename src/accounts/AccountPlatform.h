#pragma once
// AccountPlatform: what the account store needs of the operating system — the client's name, a
// name for a new passkey, the browser round trip of a sign-in, and the passkey ceremonies.
//
// LinuxAccountPlatform opens the sign-in address with the desktop's URL handler (xdg-open through
// Qt) and waits for the browser to hand back the application's own URL with the host "auth"; a
// second process started for that URL forwards it to the running instance over a socket only the
// same user can reach (SignInCallbackChannel). Its passkey ceremonies run through the passkey sheet
// over an authenticator; Linux has no platform authenticator (LinuxAuthenticator), so there the
// options are checked and both ceremonies fail with PasskeyUnavailable, and passkeysAvailable() is
// false so that no screen offers a passkey.
#include "accounts/model/Passkey.h"
#include "platform/passkeys/Authenticator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

namespace velto::accounts {

// A browser sign-in that was cancelled, or replaced by a newer one.
class SignInCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "the browser sign-in was cancelled"; }
};

// The browser could not be opened ("mac.auth.browser.could_not_open").
class SignInError : public std::exception {
public:
    enum class Kind { couldNotOpen };
    explicit SignInError(Kind kind = Kind::couldNotOpen) : kind_(kind) {}
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return "the browser could not be opened"; }
    bool operator==(const SignInError&) const = default;

private:
    Kind kind_;
};

// No passkey ceremony can run here ("mac.passkeys.sheet.unavailable").
class PasskeyUnavailable : public std::exception {
public:
    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return "passkeys are not available"; }
};

class AccountPlatform {
public:
    virtual ~AccountPlatform() = default;
    // Sent as the "client" query item of the browser sign-in start addresses.
    [[nodiscard]] virtual QString platformName() const = 0;
    // The name proposed for a new passkey.
    [[nodiscard]] virtual QString passkeyDeviceName() const = 0;
    // Opens the address in the browser and returns the callback address; throws SignInError or
    // SignInCancelled. Main thread.
    virtual QCoro::Task<QUrl> open(QUrl address) = 0;
    // Ends a pending open with SignInCancelled; nothing pending, nothing happens.
    virtual void cancelOpen() = 0;
    virtual QCoro::Task<model::Passkey::Assertion> assertPasskey(model::Passkey::SignInOptions options) = 0;
    virtual QCoro::Task<model::Passkey::Registration> registerPasskey(model::Passkey::RegistrationOptions options) = 0;
    // Whether a passkey ceremony can run here at all; the screens offer passkeys only then.
    [[nodiscard]] virtual bool passkeysAvailable() const { return false; }
};

// One browser sign-in waiting for its callback.
class PendingSignIn : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    QUrl callback;
    std::exception_ptr error;
signals:
    void done();
};

// The process-wide browser sign-in: at most one pending at a time. Main thread only.
class ServerSignInFlow {
public:
    using Opener = std::function<bool(const QUrl&)>;

    // `scheme` is the application's own URL scheme (its bundle identifier); the opener defaults to
    // the desktop's URL handler.
    explicit ServerSignInFlow(QString scheme, Opener opener = {});

    // The application's flow, created on first use with the given scheme.
    static ServerSignInFlow& shared(const QString& scheme);

    // Cancels whatever is pending, opens the address and waits for its callback; throws
    // SignInError when the browser cannot be asked, SignInCancelled when cancelled or replaced.
    QCoro::Task<QUrl> start(QUrl address);
    // Ends the pending sign-in with SignInCancelled.
    void cancelPending();
    void cancel() { cancelPending(); }
    // A URL that reached the application. A sign-in callback (exactly the application's scheme and
    // the host "auth") is always claimed: it resumes the pending sign-in with the whole URL, or is
    // dropped when none waits. Any other URL is not claimed and goes to the next handler.
    bool handleCallback(const QUrl& url);
    [[nodiscard]] bool isCallback(const QUrl& url) const;

    [[nodiscard]] bool hasPending() const { return pending_ != nullptr; }
    [[nodiscard]] const QString& scheme() const { return scheme_; }
    void setOpener(Opener opener) { opener_ = std::move(opener); }

private:
    void finish(QUrl callback, std::exception_ptr error);

    QString scheme_;
    Opener opener_;
    std::shared_ptr<PendingSignIn> pending_;
};

class LinuxAccountPlatform final : public AccountPlatform {
public:
    // `authenticator` answers the passkey ceremonies (LinuxAuthenticator when none is given);
    // `serviceHost` is the host of the service whose options the ceremonies accept.
    explicit LinuxAccountPlatform(ServerSignInFlow& flow, platform::passkeys::Authenticator* authenticator = nullptr,
                                  QString serviceHost = {});

    [[nodiscard]] QString platformName() const override { return QStringLiteral("linux"); }
    // "mac.passkeys.name.device" with the host name, or "mac.passkeys.name.fallback" without one.
    [[nodiscard]] QString passkeyDeviceName() const override;
    QCoro::Task<QUrl> open(QUrl address) override;
    void cancelOpen() override;
    QCoro::Task<model::Passkey::Assertion> assertPasskey(model::Passkey::SignInOptions options) override;
    QCoro::Task<model::Passkey::Registration> registerPasskey(model::Passkey::RegistrationOptions options) override;
    [[nodiscard]] bool passkeysAvailable() const override;

    // The name of a new passkey for a given host name (empty: none).
    static QString passkeyDeviceName(const QString& hostName);

private:
    ServerSignInFlow& flow_;
    platform::passkeys::Authenticator* authenticator_;
    QString serviceHost_;
};

}  // namespace velto::accounts
