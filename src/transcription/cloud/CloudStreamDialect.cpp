#include "transcription/cloud/CloudStreamDialect.h"

#include "core/Strings.h"

#include <QHostAddress>
#include <QSet>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace velto::transcription::cloud {

CloudStreamDialect::DialectError::DialectError(Kind kind, QString detail)
    : std::runtime_error(kind == Kind::unknownProvider ? "unknown speech provider" : "insecure speech socket URL"),
      kind_(kind), detail_(std::move(detail)) {}

QString CloudStreamDialect::DialectError::localizedDescription() const {
    if (kind_ == Kind::unknownProvider) return core::strings::format("transcription.cloud.error.unknown_provider", {detail_});
    return core::strings::format("transcription.cloud.error.insecure_url", {detail_});
}

bool CloudStreamDialect::isSecureEnough(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"wss") return true;
    if (scheme != u"ws") return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl CloudStreamDialect::deepgramURL(const QUrl& url, const QString& language) {
    if (!url.isValid()) return url;
    QSet<QString> present;
    const QUrlQuery existing(url);
    for (const auto& item : existing.queryItems(QUrl::FullyDecoded)) present.insert(item.first);
    const std::pair<const char*, QString> wanted[] = {
        {"encoding", QStringLiteral("linear16")}, {"sample_rate", QStringLiteral("16000")},
        {"channels", QStringLiteral("1")},        {"interim_results", QStringLiteral("true")},
        {"endpointing", QStringLiteral("300")},   {"smart_format", QStringLiteral("true")},
        {"punctuate", QStringLiteral("true")},    {"language", language},
    };
    QString query = url.hasQuery() ? url.query(QUrl::FullyEncoded) : QString();
    for (const auto& [name, value] : wanted) {
        if (present.contains(QLatin1String(name))) continue;
        if (!query.isEmpty()) query += QLatin1Char('&');
        query += QLatin1String(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    QUrl out = url;
    out.setQuery(query, QUrl::TolerantMode);
    return out.isValid() ? out : url;
}

QString CloudStreamDialect::sonioxFirstMessage(const QString& model, const CloudStreamOptions& options) {
    // nlohmann::json keeps object keys sorted, and dump() without indent writes no white space.
    nlohmann::json message = nlohmann::json::object();
    message["audio_format"] = "pcm_s16le";
    if (!options.terms.isEmpty()) {
        nlohmann::json terms = nlohmann::json::array();
        for (const auto& term : options.terms) terms.push_back(term.toStdString());
        message["context"] = {{"terms", terms}};
    }
    message["enable_endpoint_detection"] = !options.separatesSpeakers;
    message["enable_language_identification"] = true;
    if (options.separatesSpeakers) message["enable_speaker_diarization"] = true;
    if (!options.languageHints.isEmpty()) {
        nlohmann::json hints = nlohmann::json::array();
        for (const auto& hint : options.languageHints) hints.push_back(hint.toStdString());
        message["language_hints"] = hints;
    }
    message["model"] = model.toStdString();
    message["num_channels"] = 1;
    message["sample_rate"] = 16000;
    return QString::fromStdString(message.dump());
}

CloudStreamDialect CloudStreamDialect::make(const TranscriptionSession& session, const CloudStreamOptions& options) {
    const auto provider = session.provider();
    if (!provider) throw DialectError(DialectError::Kind::unknownProvider, session.providerName);
    if (!isSecureEnough(session.url)) throw DialectError(DialectError::Kind::insecureURL, session.url.scheme());

    const QUrl url = *provider == TranscriptionSession::Provider::deepgram ? deepgramURL(session.url, options.language)
                                                                          : session.url;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setRawHeader("Authorization", "Bearer " + session.token.toUtf8());

    if (*provider == TranscriptionSession::Provider::deepgram)
        return {*provider, request, std::nullopt, QStringLiteral(R"({"type":"KeepAlive"})"),
                QStringLiteral(R"({"type":"CloseStream"})")};
    return {*provider, request, sonioxFirstMessage(session.model, options), QStringLiteral(R"({"type":"keepalive"})"),
            QString()};
}

}  // namespace velto::transcription::cloud
