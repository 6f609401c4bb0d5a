#pragma once
// A grant of the service for one cloud speech stream: the endpoint that issued it, the provider,
// its model, the socket URL and a short-lived token with its expiry. The URL, "auth" and the token
// never appear in the grant's description (what logs print).

#include "api/Decoding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace velto::transcription::cloud {

enum class TranscriptionPurpose { meeting, dictation };

struct TranscriptionSession {
    enum class Provider { soniox, deepgram };

    QString endpointSlug;
    QString providerName;
    QString model;
    QUrl url;
    QString auth;
    QString token;
    QDateTime expiresAt;

    // The provider whose raw value ("soniox", "deepgram") equals the name exactly; none otherwise.
    [[nodiscard]] std::optional<Provider> provider() const;
    // "TranscriptionSession(<slug>, <provider>, expires <date>)".
    [[nodiscard]] QString description() const;

    // All seven keys are required; "expires_at" follows the service's date rule.
    static TranscriptionSession fromJson(const api::wire::json& value);

    bool operator==(const TranscriptionSession&) const = default;
};

QString rawValue(TranscriptionSession::Provider provider);
std::optional<TranscriptionSession::Provider> transcriptionProvider(const QString& raw);

}  // namespace velto::transcription::cloud
