#include "transcription/cloud/TranscriptionSession.h"

#include "core/Dates.h"

namespace velto::transcription::cloud {

QString rawValue(TranscriptionSession::Provider provider) {
    return provider == TranscriptionSession::Provider::soniox ? QStringLiteral("soniox") : QStringLiteral("deepgram");
}

std::optional<TranscriptionSession::Provider> transcriptionProvider(const QString& raw) {
    if (raw == u"soniox") return TranscriptionSession::Provider::soniox;
    if (raw == u"deepgram") return TranscriptionSession::Provider::deepgram;
    return std::nullopt;
}

std::optional<TranscriptionSession::Provider> TranscriptionSession::provider() const {
    return transcriptionProvider(providerName);
}

QString TranscriptionSession::description() const {
    return QStringLiteral("TranscriptionSession(") + endpointSlug + QStringLiteral(", ") + providerName +
           QStringLiteral(", expires ") + QString::fromStdString(core::dates::formatInternetDateTime(expiresAt)) +
           QStringLiteral(")");
}

TranscriptionSession TranscriptionSession::fromJson(const api::wire::json& value) {
    using namespace api::wire;
    api::wire::requireObject(value, "transcription session");
    TranscriptionSession session;
    session.endpointSlug = required<QString>(value, "endpoint_slug");
    session.providerName = required<QString>(value, "provider");
    session.model = required<QString>(value, "model");
    const QString url = required<QString>(value, "url");
    session.url = QUrl(url, QUrl::StrictMode);
    if (!session.url.isValid()) throw api::DecodingError("url: not a URL");
    session.auth = required<QString>(value, "auth");
    session.token = required<QString>(value, "token");
    session.expiresAt = required<QDateTime>(value, "expires_at");
    return session;
}

}  // namespace velto::transcription::cloud
