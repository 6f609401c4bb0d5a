#pragma once
// How one stream talks to its provider: the WebSocket opening request (URL, "Authorization" bearer
// header, 60 s time-out), the text sent right after opening, the keep-alive text and the text that
// ends the audio. Made from the stream's grant and options each time a stream opens.

#include "transcription/CloudStreamOptions.h"
#include "transcription/cloud/TranscriptionSession.h"

#include <QNetworkRequest>
#include <QString>
#include <optional>
#include <stdexcept>

namespace velto::transcription::cloud {

struct CloudStreamDialect {
    // The grant names a provider this system does not speak, or a socket URL that would carry the
    // token in clear (anything but "wss", except "ws" to a loopback address).
    class DialectError : public std::runtime_error {
    public:
        enum class Kind { unknownProvider, insecureURL };
        DialectError(Kind kind, QString detail);
        [[nodiscard]] Kind kind() const { return kind_; }
        // The provider name (unknownProvider) or the URL's scheme (insecureURL).
        [[nodiscard]] const QString& detail() const { return detail_; }
        [[nodiscard]] QString localizedDescription() const;

    private:
        Kind kind_;
        QString detail_;
    };

    static constexpr int timeoutMs = 60000;

    TranscriptionSession::Provider provider;
    QNetworkRequest request;
    std::optional<QString> firstMessage;
    QString keepalive;
    QString end;

    // Throws DialectError.
    static CloudStreamDialect make(const TranscriptionSession& session, const CloudStreamOptions& options);

    // The grant's URL with the Deepgram parameters that it lacks appended in their fixed order.
    static QUrl deepgramURL(const QUrl& url, const QString& language);
    // The Soniox first message: compact JSON with its keys in ascending order.
    static QString sonioxFirstMessage(const QString& model, const CloudStreamOptions& options);
    // Whether the socket URL may carry a token: "wss", or "ws" to 127.0.0.0/8, ::1 or localhost.
    static bool isSecureEnough(const QUrl& url);
};

}  // namespace velto::transcription::cloud
