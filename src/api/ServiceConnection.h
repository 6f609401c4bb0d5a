#pragma once
// The one connection to the Velto service that every area's endpoints go through: send() builds
// the URL and headers, carries the bearer token, meets a rejected access token with one shared
// refresh and maps failures (APIError, SingleSignOnRequired, TwoStepSignInRequired,
// VerificationCooldown); stream() reads a line-by-line answer. The areas' endpoints are the
// clients over it (api/AccountClient.h, api/MeetingClient.h, api/WorkspaceClient.h,
// api/CalendarClient.h, api/PeopleClient.h, api/NoteClient.h, api/FolderClient.h,
// api/AskClient.h); api/VeltoClient.h is the client with all of them, which the program makes once.
//
// A connection and its session live on one thread (the main thread): call its operations from
// there. Destroying it ends its requests in flight: their replies are aborted and every caller
// still waiting fails with RequestCancelled.
#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "api/AskFileLinks.h"
#include "api/Decoding.h"
#include "api/DeviceKeyStore.h"
#include "api/RefreshCoordinator.h"
#include "api/RequestCancel.h"
#include "api/TokenStore.h"
#include "accounts/model/AccountRecords.h"
#include "core/Clock.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class QNetworkReply;

namespace velto::api {

class VeltoClient;

// A body sent as is, with its content type (multipart uploads, images).
struct RawBody {
    QByteArray bytes;
    QString contentType;
};

// The arguments of one request; the defaults are what most operations use.
struct SendRequest {
    QString path;                                // relative path, optionally "?" and an encoded query
    QByteArray method = "GET";
    std::optional<nlohmann::ordered_json> body;  // sent as JSON when present and no rawBody is given
    bool authorized = true;                      // attach the stored access token when no token is given
    std::optional<QString> token;                // a bearer token to use instead of the stored one
    bool allowRefresh = true;                    // a 401 may be met by one refresh and one re-send
    std::optional<RawBody> rawBody;
    std::optional<double> timeout;               // seconds; 60 when absent
    std::optional<QString> deviceKey;            // "X-Device-Key"
    std::shared_ptr<RequestCancel> cancel;       // ends the request early when the caller asks
    std::optional<qint64> maxBytes;              // the largest answer read; answerLimit(path) when absent
};

struct StreamRequest {
    QString path;
    QByteArray method = "GET";
    std::optional<nlohmann::ordered_json> body;
    std::optional<double> timeout;
    bool allowRefresh = true;
    // Ends the stream early: nothing is sent once cancelled, and a stream under way has its reply
    // aborted; it then fails with RequestCancelled, also between two lines.
    std::shared_ptr<RequestCancel> cancel;
    // The longest line (one event) read, and the largest failure answer; kStreamLineBytes when absent.
    std::optional<qint64> maxLineBytes;
};

// Called once per non-empty line with its UTF-8 bytes (without the line break), in order; the next
// line is read only after the handler's task has finished. It must not throw.
using LineHandler = std::function<QCoro::Task<void>(QByteArray line)>;

class ServiceConnection {
public:
    using SingleSignOnCallback = std::function<void(const SingleSignOnRequired&)>;
    using TokensRotatedCallback = std::function<void(const QString& usedRefreshToken, const SessionTokens& issued)>;

    using AccountState = accounts::model::AccountState;

    ServiceConnection(QUrl rootURL, std::shared_ptr<TokenStore> tokens, QNetworkAccessManager* session,
                      std::shared_ptr<DeviceKeyStore> deviceKey, QString locale);
    // Aborts the requests in flight; their callers resume from the event loop, never inside it.
    virtual ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // The process-wide transport: no cookies are stored or sent, redirects are followed only within
    // the same origin (scheme, host, port), so no bearer token ever reaches another host.
    static QNetworkAccessManager* sharedSession();

    [[nodiscard]] const QUrl& rootURL() const { return rootURL_; }
    [[nodiscard]] const QUrl& baseURL() const { return baseURL_; }
    [[nodiscard]] QNetworkAccessManager* session() const { return session_; }
    [[nodiscard]] const std::shared_ptr<TokenStore>& tokens() const { return tokens_; }
    [[nodiscard]] const std::shared_ptr<DeviceKeyStore>& deviceKey() const { return deviceKey_; }
    [[nodiscard]] const QString& locale() const { return locale_; }
    [[nodiscard]] AskFileLinks& askFileLinks() { return askFileLinks_; }
    [[nodiscard]] RefreshCoordinator& refresher() { return refresher_; }

    void setOnSingleSignOnRequired(SingleSignOnCallback callback);
    void setOnTokensRotatedElsewhere(TokensRotatedCallback callback);

    // baseURL + path components of `path`; the text after the first "?" becomes the query as written.
    static QUrl makeURL(const QUrl& baseURL, const QString& path);
    // One path segment with everything but letters, digits and "-._~" percent-encoded ("/", "?",
    // "#", "&" and "%" included), so an identifier can never re-target a request. An empty
    // identifier, "." and ".." throw APIError::notFound before anything is sent.
    static QString pathSegment(const QString& identifier);
    // "meetings/<id>", the id as one path segment.
    static QString meetingPath(const QString& meetingId);
    // A query value with only ASCII letters and digits left as they are.
    static QString queryValue(const QString& value);

    // The one send path. Returns the answer's body (possibly empty) for a 2xx status.
    QCoro::Task<QByteArray> send(SendRequest request);

    // Reads a newline-delimited JSON answer line by line as it arrives. Transport failures are
    // thrown as TransportError, after the lines received before them were handled; a client
    // destroyed meanwhile (by a line's handler too) ends it with RequestCancelled, and so does the
    // request's own cancel (no line is handed on after it).
    QCoro::Task<void> stream(StreamRequest request, LineHandler onLine);

    // Decodes an answer; any failure becomes APIError::network with the unexpected-response text
    // for `path`.
    template <class T>
    static T decodeResponse(const QByteArray& bytes, const QString& path) {
        try {
            return wire::decode<T>(wire::parse(bytes));
        } catch (const std::exception&) {
            throw unexpectedResponse(path);
        }
    }
    // The payload of {"data": T}.
    template <class T>
    static T decodeData(const QByteArray& bytes, const QString& path) {
        return decodeResponse<Envelope<T>>(bytes, path).data;
    }
    static APIError unexpectedResponse(const QString& path);

    // The largest answer each route may send (bytes). An answer that announces or sends more fails
    // as an unexpected answer, at once: the reply is aborted and what arrived of it let go. Sign-in
    // and account answers are small; transcripts the largest; everything else in between.
    static constexpr qint64 kSignInAnswerBytes = 256 * 1024;
    static constexpr qint64 kAnswerBytes = 8 * 1024 * 1024;
    static constexpr qint64 kTranscriptAnswerBytes = 64 * 1024 * 1024;
    // One event of a stream (a line), and a stream's failure answer.
    static constexpr qint64 kStreamLineBytes = 4 * 1024 * 1024;
    // How far past its limit a reply may be read ahead before its abort lands.
    static constexpr qint64 kReadAheadMargin = 256 * 1024;
    static qint64 answerLimit(const QString& path);

    // Failure mapping of a non-2xx answer (calls the single-sign-on callback when a token was sent).
    [[nodiscard]] std::exception_ptr mapErrorResponse(int status, const QByteArray& body, bool tokenSent) const;
    static APIError apiError(int status, const QByteArray& body);
    static std::optional<QString> errorCode(const QByteArray& body);
    static std::optional<QString> apiErrorMessage(const QByteArray& body);
    static std::optional<QString> errorMessage(const QByteArray& body);

    // POST "auth/refresh" with the stored refresh token; only the refresh coordinator calls it.
    QCoro::Task<SessionTokens> refreshTokens();

protected:
    // Only for the areas' clients, whose connection the client that has them all makes
    // (a virtual base is made by the most derived class).
    ServiceConnection() = default;

    // Waits `duration` on `clock`, ending at once when `stop` is cancelled meanwhile; false when stopped.
    static QCoro::Task<bool> pauseUnlessStopped(core::Clock& clock, std::chrono::milliseconds duration,
                                                std::shared_ptr<RequestCancel> stop);

    // What a request's coroutine keeps of its client, since it may outlive it: whether the client
    // is gone, and the replies in flight, which are aborted when it goes.
    class Requests {
    public:
        // Aborts the reply (from the event loop) when the client goes before it ends.
        void track(QNetworkReply* reply);
        // The client goes.
        void end();
        [[nodiscard]] bool clientGone() const { return gone_; }

    private:
        bool gone_ = false;
        std::vector<QPointer<QNetworkReply>> replies_;  // those not seen finished yet
    };

    QUrl rootURL_;
    QUrl baseURL_;
    QNetworkAccessManager* session_ = nullptr;
    std::shared_ptr<TokenStore> tokens_;
    std::shared_ptr<DeviceKeyStore> deviceKey_;
    QString locale_;
    RefreshCoordinator refresher_;
    AskFileLinks askFileLinks_;
    mutable std::mutex callbackMutex_;
    SingleSignOnCallback onSingleSignOnRequired_;
    TokensRotatedCallback onTokensRotatedElsewhere_;
    std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
};

// The area's endpoints of a client, for code that holds the client without its whole declaration:
// api::areaOf<api::FolderClient>(client) (none for none). Made for each area client.
template <class Area>
Area* areaOf(VeltoClient* client);
template <class Area>
const Area* areaOf(const VeltoClient* client);

}  // namespace velto::api
