#pragma once
// Registration of this device for the service's pushes. The account follower names the signed-in
// user and the client (registerForPush); the token source asks the desktop's push service for a
// device token and answers through didRegister / didFailToRegister; the token is sent to the
// service (PUT "push/mac-subscription") for the remembered user. The account store's sign-out hook
// removes the subscription (removePushSubscription).
//
// The stored subscription ("push.macSubscriptionId") is kept with the user it was made for
// ("push.macSubscriptionUser"): a sign-out removes only that user's subscription, and a
// registration for another user replaces both. The outcomes are written to the plain log as
// "Velto push: …" lines, never with the token. Main thread only.
//
// The Linux desktop has no push service for the application: its token source says so, and the
// registration stops there.
#include "api/ShareRecords.h"
#include "core/Preferences.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}

namespace velto::app::lifecycle {

class PushRegistration;

// Where device tokens come from: a request, answered later (or at once) through the registration's
// didRegister / didFailToRegister.
class PushTokenSource {
public:
    virtual ~PushTokenSource() = default;
    virtual void requestToken(PushRegistration& registration) = 0;
};

// The desktop has no push service: every request fails with that reason.
class NoPushService final : public PushTokenSource {
public:
    void requestToken(PushRegistration& registration) override;
};

class PushRegistration : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSubscriptionIdKey = "push.macSubscriptionId";
    static constexpr const char* kSubscriptionUserKey = "push.macSubscriptionUser";

    // `profilePath`: the embedded provisioning profile the push environment is read from.
    PushRegistration(core::Preferences& preferences, std::shared_ptr<PushTokenSource> source, QString profilePath,
                     QObject* parent = nullptr);

    // Lower-case hexadecimal, two digits a byte, in byte order, no separators.
    static QString pushTokenHex(const QByteArray& token);
    // "development" when the profile's property list grants the push entitlement with any text but
    // "production"; production whenever the file, the list or the entitlement is missing or odd.
    static api::APNsEnvironment readPushEnvironment(const QString& profilePath);

    // Remembers the user and the client, then asks the source for a token.
    void registerForPush(const QString& userId, std::shared_ptr<api::VeltoClient> client);
    // The source's answers.
    void didRegister(const QByteArray& token);
    void didFailToRegister(const QString& reason);
    // Sends the token for the remembered user; the returned id is stored with that user.
    QCoro::Task<> registerPushSubscription(std::shared_ptr<api::VeltoClient> client, QString token);
    // Forgets the user (the client stays) and removes that user's stored subscription at the service.
    QCoro::Task<> removePushSubscription();

    [[nodiscard]] const std::optional<QString>& userId() const { return userId_; }
    [[nodiscard]] api::APNsEnvironment environment();

private:
    core::Preferences& preferences_;
    std::shared_ptr<PushTokenSource> source_;
    QString profilePath_;
    std::optional<api::APNsEnvironment> environment_;
    std::optional<QString> userId_;
    std::shared_ptr<api::VeltoClient> client_;
};

}  // namespace velto::app::lifecycle
