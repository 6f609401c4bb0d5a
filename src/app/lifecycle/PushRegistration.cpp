#include "app/lifecycle/PushRegistration.h"

#include "api/APIError.h"
#include "api/AccountClient.h"
#include "core/Logging.h"

#include <QFile>
#include <QPointer>
#include <QXmlStreamReader>
#include <variant>

VELTO_LOGGING_CATEGORY(lcPush, "velto.push")

namespace velto::app::lifecycle {

namespace {

// One value of a text property list: a dictionary, a text, or something else.
struct PlistValue;
using PlistDict = std::vector<std::pair<QString, PlistValue>>;
struct PlistValue {
    std::variant<std::monostate, QString, std::shared_ptr<PlistDict>> value;
};

// Reads the element the reader stands on (a start element) and leaves it at its end.
PlistValue readValue(QXmlStreamReader& xml) {
    const QStringView name = xml.name();
    if (name == QLatin1String("string")) return {xml.readElementText()};
    if (name != QLatin1String("dict")) {
        xml.skipCurrentElement();
        return {};
    }
    auto dict = std::make_shared<PlistDict>();
    std::optional<QString> key;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key")) {
            if (key) {  // a key without a value
                xml.raiseError(QStringLiteral("key without value"));
                return {};
            }
            key = xml.readElementText();
            continue;
        }
        if (!key) {
            xml.raiseError(QStringLiteral("value without key"));
            return {};
        }
        dict->emplace_back(*key, readValue(xml));
        key.reset();
    }
    if (key) xml.raiseError(QStringLiteral("key without value"));
    return {dict};
}

const PlistValue* entry(const PlistValue& dict, QStringView key) {
    const auto* entries = std::get_if<std::shared_ptr<PlistDict>>(&dict.value);
    if (!entries) return nullptr;
    for (const auto& [name, value] : **entries)
        if (name == key) return &value;
    return nullptr;
}

}  // namespace

void NoPushService::requestToken(PushRegistration& registration) {
    registration.didFailToRegister(QStringLiteral("this desktop has no push service"));
}

PushRegistration::PushRegistration(core::Preferences& preferences, std::shared_ptr<PushTokenSource> source,
                                   QString profilePath, QObject* parent)
    : QObject(parent), preferences_(preferences), source_(std::move(source)), profilePath_(std::move(profilePath)) {}

QString PushRegistration::pushTokenHex(const QByteArray& token) { return QString::fromLatin1(token.toHex()); }

api::APNsEnvironment PushRegistration::readPushEnvironment(const QString& profilePath) {
    using api::APNsEnvironment;
    QFile file(profilePath);
    if (!file.open(QIODevice::ReadOnly)) return APNsEnvironment::production;
    const QByteArray bytes = file.readAll();
    const qsizetype start = bytes.indexOf("<?xml");
    const QByteArray endMarker("</plist>");
    const qsizetype end = bytes.indexOf(endMarker);
    if (start < 0 || end < 0 || end < start) return APNsEnvironment::production;
    QXmlStreamReader xml(bytes.mid(start, end + endMarker.size() - start));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")) return APNsEnvironment::production;
    if (!xml.readNextStartElement()) return APNsEnvironment::production;
    const PlistValue root = readValue(xml);
    if (xml.hasError()) return APNsEnvironment::production;
    const PlistValue* entitlements = entry(root, u"Entitlements");
    const PlistValue* aps = entitlements ? entry(*entitlements, u"com.apple.developer.aps-environment") : nullptr;
    const QString* text = aps ? std::get_if<QString>(&aps->value) : nullptr;
    if (!text || *text == QLatin1String("production")) return APNsEnvironment::production;
    return APNsEnvironment::development;
}

api::APNsEnvironment PushRegistration::environment() {
    if (!environment_) environment_ = readPushEnvironment(profilePath_);
    return *environment_;
}

void PushRegistration::registerForPush(const QString& userId, std::shared_ptr<api::VeltoClient> client) {
    userId_ = userId;
    client_ = std::move(client);
    if (source_) source_->requestToken(*this);
}

void PushRegistration::didRegister(const QByteArray& token) {
    if (!userId_ || !client_) return;  // nobody to register for: dropped
    auto registering = registerPushSubscription(client_, pushTokenHex(token));
}

void PushRegistration::didFailToRegister(const QString& reason) {
    // Expected where the desktop offers no push service: the service then simply does not push.
    qCInfo(lcPush, "No push subscription: %s", qPrintable(reason));
}

QCoro::Task<> PushRegistration::registerPushSubscription(std::shared_ptr<api::VeltoClient> client, QString token) {
    QPointer<PushRegistration> self(this);
    const std::optional<QString> user = userId_;
    if (!client || !user) co_return;
    std::optional<QString> id;
    try {
        auto subscribing = api::areaOf<api::AccountClient>(client.get())->subscribePush(std::move(token), environment());
        id = co_await subscribing;
    } catch (const std::exception& error) {
        qCWarning(lcPush, "Velto push: registration failed: %s", qPrintable(api::describeError(error)));
        co_return;
    }
    if (!self) co_return;
    if (id) {
        self->preferences_.setValue(kSubscriptionIdKey, id->toStdString());
        self->preferences_.setValue(kSubscriptionUserKey, user->toStdString());
    } else {
        self->preferences_.remove(kSubscriptionIdKey);
        self->preferences_.remove(kSubscriptionUserKey);
    }
}

QCoro::Task<> PushRegistration::removePushSubscription() {
    QPointer<PushRegistration> self(this);
    const std::optional<QString> leaving = std::exchange(userId_, std::nullopt);
    std::shared_ptr<api::VeltoClient> client = client_;
    if (!client) co_return;
    const auto id = preferences_.stringValue(kSubscriptionIdKey);
    if (!id) co_return;
    // Another user's subscription stays: it is not this sign-out's to remove.
    const auto owner = preferences_.stringValue(kSubscriptionUserKey);
    if (owner && (!leaving || QString::fromStdString(*owner) != *leaving)) co_return;
    try {
        auto removing = api::areaOf<api::AccountClient>(client.get())->unsubscribePush(QString::fromStdString(*id));
        co_await removing;
    } catch (const std::exception& error) {
        qCWarning(lcPush, "Velto push: removal failed: %s", qPrintable(api::describeError(error)));
        co_return;
    }
    if (!self) co_return;
    // A registration that finished meanwhile keeps its own id.
    if (self->preferences_.stringValue(kSubscriptionIdKey) == id) {
        self->preferences_.remove(kSubscriptionIdKey);
        self->preferences_.remove(kSubscriptionUserKey);
    }
}

}  // namespace velto::app::lifecycle
