#include "integrations/IntegrationCatalog.h"

#include "api/CoreStrings.h"
#include "core/Strings.h"
#include "integrations/IntegrationsLogging.h"
#include "integrations/MemberReading.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace velto::integrations {

VELTO_LOGGING_CATEGORY(lcIntegrations, "velto.integrations")

namespace wire = api::wire;
using api::DecodingError;
using wire::json;
using reading::memberOr;

namespace {

bool contains(const std::vector<QString>& list, const char* word) {
    const QString text = QString::fromLatin1(word);
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A present text that is not a URL fails, like any value of the wrong type.
std::optional<QUrl> optionalURL(const json& object, std::string_view key) {
    const auto text = wire::optional<QString>(object, key);
    if (!text) return std::nullopt;
    auto url = parsedURL(*text);
    if (!url) throw DecodingError(std::string(key) + ": expected a URL");
    return url;
}

// An object of key → T.
template <class T>
std::map<QString, T> decodeMap(const json& value) {
    if (!value.is_object()) throw DecodingError("expected an object");
    std::map<QString, T> out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        try {
            out.emplace(QString::fromStdString(it.key()), wire::decode<T>(it.value()));
        } catch (const DecodingError& error) {
            throw DecodingError(it.key() + ": " + error.what());
        }
    }
    return out;
}

template <class T>
std::optional<std::map<QString, T>> optionalMap(const json& object, std::string_view key) {
    const json* value = wire::member(object, key);
    if (!value || value->is_null()) return std::nullopt;
    try {
        return decodeMap<T>(*value);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}

}  // namespace

// ---- Reading

IntegrationInfo::Feature IntegrationInfo::Feature::fromJson(const json& value) {
    wire::requireObject(value, "feature");
    return {wire::required<QString>(value, "key"), wire::required<QString>(value, "title"),
            wire::required<QString>(value, "description"), wire::optional<QString>(value, "scope")};
}

IntegrationInfo::Connection::FeatureSwitch IntegrationInfo::Connection::FeatureSwitch::fromJson(const json& value) {
    wire::requireObject(value, "feature switch");
    return {wire::required<QString>(value, "key"), wire::required<bool>(value, "on"),
            wire::optional<IntegrationAvailability>(value, "switch")};
}

IntegrationInfo::Connection IntegrationInfo::Connection::fromJson(const json& value) {
    wire::requireObject(value, "connection");
    Connection out;
    out.id = wire::required<QString>(value, "id");
    out.integrationSlug = wire::required<QString>(value, "integration_slug");
    out.scope = wire::required<QString>(value, "scope");
    out.label = wire::optional<QString>(value, "label");
    out.status = wire::required<QString>(value, "status");
    const json* settings = wire::member(value, "settings");
    if (!settings) throw DecodingError("missing key settings");
    try {
        for (auto& [section, fields] : decodeMap<json>(*settings))
            try {
                out.settings.emplace(section, decodeMap<IntegrationSettingValue>(fields));
            } catch (const DecodingError& error) {
                throw DecodingError(section.toStdString() + ": " + error.what());
            }
    } catch (const DecodingError& error) {
        throw DecodingError(std::string("settings: ") + error.what());
    }
    out.connectedBy = wire::optional<QString>(value, "connected_by");
    out.rawCapabilities = wire::optional<std::vector<QString>>(value, "capabilities");
    out.actions = optionalMap<IntegrationAvailability>(value, "actions");
    out.notice = wire::optional<IntegrationAvailability>(value, "notice");
    out.connectedAt = wire::optional<QDateTime>(value, "connected_at");
    out.createdAt = wire::optional<QDateTime>(value, "created_at");
    out.paused = memberOr(value, "paused", false);
    out.switching = wire::optional<IntegrationAvailability>(value, "switch");
    out.features = memberOr(value, "features", std::vector<FeatureSwitch>{});
    return out;
}

IntegrationInfo IntegrationInfo::fromJson(const json& value) {
    wire::requireObject(value, "integration");
    IntegrationInfo out;
    out.slug = wire::required<QString>(value, "slug");
    out.name = wire::required<QString>(value, "name");
    out.description = wire::required<QString>(value, "description");
    out.docsUrl = optionalURL(value, "docs_url");
    out.category = wire::required<QString>(value, "category");
    out.scope = wire::required<QString>(value, "scope");
    out.auth = wire::required<QString>(value, "auth");
    out.capabilities = wire::required<std::vector<QString>>(value, "capabilities");
    out.settings = wire::required<IntegrationSettingsDefinition>(value, "settings");
    out.available = wire::required<bool>(value, "available");
    out.availability = wire::optional<IntegrationAvailability>(value, "availability");
    out.canManage = wire::required<bool>(value, "can_manage");
    out.connections = wire::required<std::vector<Connection>>(value, "connections");
    out.rawFeatures = wire::optional<std::vector<Feature>>(value, "features");
    out.summary = wire::optional<QString>(value, "summary");
    out.rawHowUsed = wire::optional<std::vector<QString>>(value, "how_used");
    return out;
}

IntegrationAction IntegrationAction::fromJson(const json& value) {
    wire::requireObject(value, "integration action");
    IntegrationAction out;
    out.id = wire::required<QString>(value, "id");
    out.integrationSlug = wire::required<QString>(value, "integration_slug");
    out.kind = wire::required<QString>(value, "kind");
    out.action = wire::optional<QString>(value, "action");
    out.target = wire::required<QString>(value, "target");
    out.targetLabel = wire::optional<QString>(value, "target_label");
    out.meetingId = wire::optional<QString>(value, "meeting_id");
    out.rawStatus = wire::required<QString>(value, "status");
    out.url = optionalURL(value, "url");
    out.failure = wire::optional<QString>(value, "failure");
    out.failureCode = wire::optional<QString>(value, "failure_code");
    out.failureMessage = wire::optional<QString>(value, "failure_message");
    return out;
}

// ---- The catalogue, entry by entry

QString failingKey(const DecodingError& error) {
    // Failures read "key: key: … leaf"; the leaf names a missing key or says what was expected,
    // and only a bad date quotes its text, which stays out.
    static const QRegularExpression keyLike(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString text = QString::fromUtf8(error.what());
    QStringList keys;
    qsizetype from = 0;
    while (true) {
        const qsizetype colon = text.indexOf(QLatin1String(": "), from);
        const QString piece = text.mid(from, colon < 0 ? -1 : colon - from);
        if (colon >= 0 && keyLike.match(piece).hasMatch()) {
            keys.append(piece);
            from = colon + 2;
            continue;
        }
        if (piece.startsWith(QLatin1String("missing key "))) {
            const QString key = piece.mid(12);
            if (keyLike.match(key).hasMatch()) keys.append(key);
        }
        break;
    }
    return keys.join(QLatin1Char('.'));
}

std::vector<IntegrationInfo> decodeCatalogue(const json& data) {
    if (!data.is_array()) throw DecodingError("expected an array");
    std::vector<IntegrationInfo> out;
    out.reserve(data.size());
    for (const json& entry : data) {
        try {
            out.push_back(IntegrationInfo::fromJson(entry));
        } catch (const DecodingError& error) {
            const auto slug = wire::lenient<QString>(entry, "slug");
            const QString key = failingKey(error);
            qCWarning(lcIntegrations, "The catalogue entry %s was left out: its %s did not read",
                      slug ? qUtf8Printable(*slug) : "without a slug",
                      key.isEmpty() ? "shape" : qUtf8Printable(QStringLiteral("key \"%1\"").arg(key)));
        }
    }
    return out;
}

// ---- Queries

bool IntegrationInfo::Connection::allows(const QString& capability) const {
    if (actions) {
        const auto it = actions->find(capability);
        return it != actions->end() && it->second.available;
    }
    if (needsReconnect()) return false;
    const auto list = capabilities();
    return std::find(list.begin(), list.end(), capability) != list.end();
}

bool IntegrationInfo::isAvailable() const { return availability ? availability->available : available; }

std::optional<QString> IntegrationInfo::unavailableMessage() const {
    if (!availability || availability->available) return std::nullopt;
    return availability->message;
}

bool IntegrationInfo::readsEvents() const { return contains(capabilities, capabilityReadEvents); }

bool IntegrationInfo::postsMessages() const {
    return contains(capabilities, capabilityPostMessage) && settings.messageTarget.has_value();
}

bool IntegrationInfo::sendsEmail() const {
    return contains(capabilities, capabilitySendEmail) || contains(capabilities, capabilityCreateEmailDraft);
}

std::optional<IntegrationRemoteOption> IntegrationInfo::savedMessageTarget(const Connection& connection) const {
    const auto& target = settings.messageTarget;
    if (!target || !target->defaultSection || !target->defaultField) return std::nullopt;
    const auto section = connection.settings.find(*target->defaultSection);
    if (section == connection.settings.end()) return std::nullopt;
    const IntegrationSettingValue value = valueOf(section->second, *target->defaultField);
    if (value.kind() != IntegrationSettingValue::Kind::option) return std::nullopt;
    return value.remoteOptions().front();
}

IntegrationAction::Status IntegrationAction::status() const {
    if (rawStatus == QLatin1String("failed")) return Status::failed;
    if (rawStatus == QLatin1String("sent")) return Status::sent;
    return Status::pending;
}

QString rawValue(IntegrationAction::Status status) {
    switch (status) {
    case IntegrationAction::Status::sent: return QStringLiteral("sent");
    case IntegrationAction::Status::failed: return QStringLiteral("failed");
    case IntegrationAction::Status::pending: break;
    }
    return QStringLiteral("pending");
}

QString IntegrationAction::failureText(const QString& integrationName) const {
    namespace text = api::CoreStrings;
    if (failureMessage) return *failureMessage;
    const QString channel = targetLabel ? *targetLabel : core::strings::coreText("core.integrations.failure.the_channel");
    if (failure == QLatin1String("needs_reconnect")) return text::integrationsFailureReconnect(integrationName);
    if (failure == QLatin1String("bad_input")) {
        if (!failureCode) return text::integrationsFailureRefused(integrationName);
        if (*failureCode == QLatin1String("not_in_channel") || *failureCode == QLatin1String("channel_not_found"))
            return text::integrationsFailureNotInChannel(channel, integrationName);
        return text::integrationsFailureRefusedWithCode(integrationName, *failureCode);
    }
    return text::integrationsFailureNoAnswer(integrationName);
}

QString IntegrationAction::emailFailureText(const QString& integrationName) const {
    namespace text = api::CoreStrings;
    if (failureMessage) return *failureMessage;
    if (failure == QLatin1String("needs_reconnect")) return text::integrationsEmailFailureReconnect(integrationName);
    if (failure == QLatin1String("bad_input")) {
        if (failureCode && failureCode->contains(QLatin1Char(' '))) return *failureCode;
        return text::integrationsEmailFailureRefused(integrationName);
    }
    return text::integrationsFailureNoAnswer(integrationName);
}

}  // namespace velto::integrations
