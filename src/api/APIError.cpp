#include "api/APIError.h"

#include "core/Strings.h"

namespace velto::api {

APIError::APIError(Kind kind, std::optional<QString> message, int status, QString text)
    : kind_(kind), message_(std::move(message)), status_(status), text_(std::move(text)) {
    what_ = localizedDescription().toStdString();
}

APIError APIError::unauthorized(std::optional<QString> message) { return {Kind::unauthorized, std::move(message), 0, {}}; }
APIError APIError::signInExpired(std::optional<QString> message) { return {Kind::signInExpired, std::move(message), 0, {}}; }
APIError APIError::forbidden(std::optional<QString> message) { return {Kind::forbidden, std::move(message), 0, {}}; }
APIError APIError::server(int status, std::optional<QString> message) { return {Kind::server, std::move(message), status, {}}; }
APIError APIError::network(QString text) { return {Kind::network, std::nullopt, 0, std::move(text)}; }
APIError APIError::notFound() { return {Kind::notFound, std::nullopt, 0, {}}; }
APIError APIError::offline() { return network(core::strings::text("core.api.error.offline")); }

QString APIError::localizedDescription() const {
    switch (kind_) {
    case Kind::unauthorized:
    case Kind::signInExpired:
        return message_ ? *message_ : core::strings::text("core.api.error.session_expired");
    case Kind::forbidden:
        return message_ ? *message_ : core::strings::text("core.api.error.forbidden");
    case Kind::server:
        return message_ ? *message_ : core::strings::text("core.api.error.server");
    case Kind::network:
        return text_;
    case Kind::notFound:
        return core::strings::text("core.api.error.not_found");
    }
    return {};
}

SingleSignOnRequired::SingleSignOnRequired(std::optional<QString> message) : message_(std::move(message)) {
    what_ = localizedDescription().toStdString();
}

QString SingleSignOnRequired::localizedDescription() const {
    return message_ ? *message_ : core::strings::text("core.account.error.sso_required");
}

TransportError::TransportError(int code, QString description) : code_(code), description_(std::move(description)) {
    what_ = description_.toStdString();
}

QString describeError(const std::exception& error) {
    if (const auto* api = dynamic_cast<const APIError*>(&error)) return api->localizedDescription();
    return QString::fromUtf8(error.what());
}

}  // namespace velto::api
