#include "api/ServiceConnection.h"

#include "api/CoreStrings.h"
#include "api/AnswerLimit.h"
#include "api/Jwt.h"
#include "api/LoginResponse.h"
#include "core/Logging.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <coroutine>
#include <malloc.h>
#include <utility>

VELTO_LOGGING_CATEGORY(lcApi, "velto.api")

namespace velto::api {

namespace {

// Refuses every cookie and offers none.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    bool insertCookie(const QNetworkCookie&) override { return false; }
    bool updateCookie(const QNetworkCookie&) override { return false; }
};

// Whether a reply is still under way and can be aborted. One that has failed already (an HTTP error
// status, whose end the network thread has sent along with it) ends by itself: aborting it in
// between would only fail it a second time and drop the body it read.
bool abortable(const QNetworkReply* reply) { return !reply->isFinished() && reply->error() == QNetworkReply::NoError; }

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (!reply) return;
        if (abortable(reply)) reply->abort();
        reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Set on a reply once its abort is queued.
constexpr char kAbortQueued[] = "velto.abortQueued";

// Aborts the reply from the event loop, never inside the call that asks for it (a caller's cancel,
// the client's destructor): the abort resumes the request's coroutine, and so its caller's. Each
// reply is aborted once at most, however many ask; one deleted before its turn is left alone.
void abortLater(QNetworkReply* reply) {
    if (!abortable(reply) || reply->property(kAbortQueued).toBool()) return;
    reply->setProperty(kAbortQueued, true);
    QMetaObject::invokeMethod(
        reply, [guard = QPointer<QNetworkReply>(reply)] { if (guard && abortable(guard)) guard->abort(); },
        Qt::QueuedConnection);
}

int timeoutMs(const std::optional<double>& seconds) {
    const double s = seconds.value_or(60.0);
    if (!(s > 0)) return 1;
    return s * 1000 > 2e9 ? 2000000000 : int(s * 1000);
}

int statusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// No answer reached us (or it broke off): as opposed to an HTTP status Qt reports as an error.
bool isTransportFailure(QNetworkReply* reply) {
    const auto error = reply->error();
    if (error == QNetworkReply::NoError) return false;
    if (int(error) < 200) return true;
    return !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QNetworkRequest baseRequest(const QUrl& url, const std::optional<double>& timeout) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs(timeout));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

QNetworkReply* dispatch(QNetworkAccessManager* session, const QNetworkRequest& request, const QByteArray& method,
                        const std::optional<QByteArray>& payload) {
    if (payload) return session->sendCustomRequest(request, method, *payload);
    return session->sendCustomRequest(request, method, static_cast<QIODevice*>(nullptr));
}

// Wakes a waiting coroutine whenever the reply has news: its head, more bytes, or its end.
// The coroutine is resumed from the event loop (never inside the reply's own signal), at most once
// per wait; a wake-up for a probe that is gone is dropped with it.
class ReplyActivity : public QObject {
public:
    explicit ReplyActivity(QNetworkReply* reply) {
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyActivity::poke);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyActivity::poke);
        connect(reply, &QNetworkReply::finished, this, &ReplyActivity::poke);
    }
    struct Awaiter {
        ReplyActivity* probe;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { probe->waiting_ = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter next() { return {this}; }

private:
    void poke() {
        if (!waiting_ || scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scheduled_ = false;
                if (auto handle = std::exchange(waiting_, {})) handle.resume();
            },
            Qt::QueuedConnection);
    }
    std::coroutine_handle<> waiting_;
    bool scheduled_ = false;
};

// An answer past its limit, once per request: the memory it took is handed back to the system.
void refuseOversized(const QByteArray& method, const QString& path, qint64 limit) {
    qCWarning(lcApi, "%s %s sent more than %lld bytes: the answer was refused", method.constData(),
              qPrintable(path.section(QLatin1Char('?'), 0, 0)), static_cast<long long>(limit));
#ifdef __GLIBC__
    // The reply's buffers are freed once it is deleted (from the event loop); the allocator keeps
    // freed pages unless asked to give them back.
    QTimer::singleShot(250, [] { ::malloc_trim(0); });
#endif
}

// The length of the line break at `i`, or 0: LF, CR, CR LF, NEL, LS, PS.
qsizetype lineBreakAt(const QByteArray& buffer, qsizetype i) {
    const auto c = static_cast<unsigned char>(buffer[i]);
    if (c == '\n') return 1;
    if (c == '\r') return (i + 1 < buffer.size() && buffer[i + 1] == '\n') ? 2 : 1;
    if (c == 0xC2 && i + 1 < buffer.size() && static_cast<unsigned char>(buffer[i + 1]) == 0x85) return 2;
    if (c == 0xE2 && i + 2 < buffer.size() && static_cast<unsigned char>(buffer[i + 1]) == 0x80) {
        const auto d = static_cast<unsigned char>(buffer[i + 2]);
        if (d == 0xA8 || d == 0xA9) return 3;
    }
    return 0;
}

// The complete lines at the front of `buffer`, removed from it. A CR at the very end counts as a
// break; an LF that follows in the next piece then only makes an empty line, which is skipped.
QList<QByteArray> takeLines(QByteArray& buffer) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < buffer.size();) {
        const qsizetype length = lineBreakAt(buffer, i);
        if (length == 0) {
            ++i;
            continue;
        }
        lines.append(buffer.mid(start, i - start));
        i += length;
        start = i;
    }
    buffer.remove(0, start);
    return lines;
}

// Valid UTF-8 without the byte order marks a line may start with (the decoder drops only the first).
QByteArray cleanUtf8(const QByteArray& line) {
    const QString text = QString::fromUtf8(line);
    qsizetype start = 0;
    while (start < text.size() && text[start] == QChar(0xFEFF)) ++start;
    return QStringView(text).mid(start).toUtf8();
}

}  // namespace

ServiceConnection::ServiceConnection(QUrl rootURL, std::shared_ptr<TokenStore> tokens, QNetworkAccessManager* session,
                                     std::shared_ptr<DeviceKeyStore> deviceKey, QString locale)
    : rootURL_(std::move(rootURL)),
      session_(session),
      tokens_(std::move(tokens)),
      deviceKey_(std::move(deviceKey)),
      locale_(std::move(locale)) {
    baseURL_ = makeURL(rootURL_, QStringLiteral("v1"));
}

ServiceConnection::~ServiceConnection() { requests_->end(); }

void ServiceConnection::Requests::track(QNetworkReply* reply) {
    std::erase_if(replies_, [](const QPointer<QNetworkReply>& tracked) { return !tracked || tracked->isFinished(); });
    replies_.emplace_back(reply);
}

void ServiceConnection::Requests::end() {
    gone_ = true;
    // Those finished, failed or deleted meanwhile are skipped; one its caller cancelled is not
    // aborted again.
    for (const auto& reply : std::exchange(replies_, {})) {
        if (reply) abortLater(reply);
    }
}

namespace {

// The shared session's network thread ends with the application (the first thing its destructor
// does): left running, it would go on with the requests still in flight while the process's
// globals are destroyed under it. Some of its steps wait for the main thread, which handles no event
// any more (a connection the server dropped is opened again and the request's body asked for; a
// login or a certificate is asked about): the application's destructor drops such a question with
// its other events, and so lets the thread go on just as the libraries are torn down. Here the
// answers still on their way to the replies are dropped first, unseen (nothing waiting on a reply
// resumes while the application goes), and with them any such question: the thread gives that
// request up, ends, and is waited for. Dropped once more after it: a question asked meanwhile lets
// the thread, already told to end, go.
void endSharedSession() {
    QNetworkAccessManager* session = ServiceConnection::sharedSession();
    const auto dropAnswers = [session] {
        for (QNetworkReply* reply : session->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            QCoreApplication::removePostedEvents(reply);
    };
    dropAnswers();
    session->clearConnectionCache();  // ends the network thread and waits for it
    dropAnswers();
}

}  // namespace

QNetworkAccessManager* ServiceConnection::sharedSession() {
    static QNetworkAccessManager* session = [] {
        auto* manager = new QNetworkAccessManager();
        manager->setCookieJar(new RefusingCookieJar(manager));
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        qAddPostRoutine(endSharedSession);
        return manager;
    }();
    return session;
}

void ServiceConnection::setOnSingleSignOnRequired(SingleSignOnCallback callback) {
    std::lock_guard lock(callbackMutex_);
    onSingleSignOnRequired_ = std::move(callback);
}

void ServiceConnection::setOnTokensRotatedElsewhere(TokensRotatedCallback callback) {
    std::lock_guard lock(callbackMutex_);
    onTokensRotatedElsewhere_ = std::move(callback);
}

QUrl ServiceConnection::makeURL(const QUrl& baseURL, const QString& path) {
    const qsizetype mark = path.indexOf(QLatin1Char('?'));
    const QString pathPart = mark < 0 ? path : path.left(mark);
    const QString queryPart = mark < 0 ? QString() : path.mid(mark + 1);

    QUrl url = baseURL;
    QString full = baseURL.path(QUrl::FullyEncoded);
    for (const QString& component : pathPart.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!full.endsWith(QLatin1Char('/'))) full += QLatin1Char('/');
        full += component;
    }
    if (full.isEmpty()) full = QStringLiteral("/");
    url.setPath(full, QUrl::TolerantMode);
    if (!queryPart.isEmpty()) {
        QUrl withQuery = url;
        withQuery.setQuery(queryPart, QUrl::TolerantMode);
        if (withQuery.isValid()) return withQuery;
    }
    return url;
}

QString ServiceConnection::meetingPath(const QString& meetingId) { return QStringLiteral("meetings/") + pathSegment(meetingId); }

QString ServiceConnection::pathSegment(const QString& identifier) {
    // A URL cannot carry "." or ".." as a plain segment (it would address the parent), nor an
    // empty one; no service object has such an identifier.
    if (identifier.isEmpty() || identifier == QLatin1String(".") || identifier == QLatin1String(".."))
        throw APIError::notFound();
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

QString ServiceConnection::queryValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), "-._~"));
}

APIError ServiceConnection::unexpectedResponse(const QString& path) {
    return APIError::network(CoreStrings::apiErrorUnexpectedResponse(path));
}

qint64 ServiceConnection::answerLimit(const QString& path) {
    const QStringView route = QStringView(path).left(path.indexOf(QLatin1Char('?')) < 0 ? path.size() : path.indexOf(QLatin1Char('?')));
    if (route.startsWith(u"auth/") || route == u"state") return kSignInAnswerBytes;
    if (route.endsWith(u"/segments")) return kTranscriptAnswerBytes;
    return kAnswerBytes;
}

QCoro::Task<QByteArray> ServiceConnection::send(SendRequest r) {
    // Outlives the client in this frame: past each wait, nothing of the client is touched once it is gone.
    const auto requests = requests_;
    std::optional<QString> bearer = r.token;
    if (!bearer && r.authorized) {
        if (auto stored = tokens_->load()) bearer = stored->accessToken;
    }

    QNetworkRequest request = baseRequest(makeURL(baseURL_, r.path), r.timeout);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Velto-Locale", locale_.toUtf8());
    if (bearer) request.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    if (r.deviceKey) request.setRawHeader("X-Device-Key", r.deviceKey->toUtf8());
    std::optional<QByteArray> payload;
    if (r.rawBody) {
        request.setRawHeader("Content-Type", r.rawBody->contentType.toUtf8());
        payload = r.rawBody->bytes;
    } else if (r.body) {
        request.setRawHeader("Content-Type", "application/json");
        payload = QByteArray::fromStdString(r.body->dump());
    }

    ReplyPtr reply(dispatch(session_, request, r.method, payload));
    QNetworkReply* raw = reply.get();
    requests->track(raw);
    if (r.cancel) {
        if (r.cancel->cancelled()) {
            raw->abort();
        } else {
            r.cancel->abort_ = [guard = QPointer<QNetworkReply>(raw)] {
                if (guard) abortLater(guard.data());
            };
        }
    }
    const qint64 limit = r.maxBytes.value_or(answerLimit(r.path));
    // The network thread reads no further ahead than this, so an answer past the limit stops
    // arriving while its abort is on its way (the margin lets it pass the limit, whatever the
    // size of its pieces).
    raw->setReadBufferSize(limit + kReadAheadMargin);
    AnswerLimit sizeLimit(raw, limit);
    co_await raw;
    if (r.cancel) r.cancel->abort_ = nullptr;
    if (requests->clientGone()) throw RequestCancelled();
    // Only the caller's cancel makes an abort a cancellation: a transfer that timed out is
    // aborted too, and stays a failure of the connection.
    if (r.cancel && r.cancel->cancelled() && raw->error() == QNetworkReply::OperationCanceledError) throw RequestCancelled();
    if (sizeLimit.exceeded()) {
        refuseOversized(r.method, r.path, limit);
        reply.reset();
        throw unexpectedResponse(r.path);
    }

    if (isTransportFailure(raw)) {
        qCInfo(lcApi) << r.method.constData() << r.path.section(QLatin1Char('?'), 0, 0) << "failed:" << raw->error();
        throw APIError::offline();
    }
    const int status = statusOf(raw);
    QByteArray body = raw->readAll();

    if (status == 401 && bearer && !r.token && r.authorized && r.allowRefresh) {
        bool refreshed = false;
        try {
            auto refresh = refresher_.refresh(*bearer, *this);
            co_await refresh;
            refreshed = true;
        } catch (...) {
        }
        if (requests->clientGone()) throw RequestCancelled();
        if (!refreshed) std::rethrow_exception(mapErrorResponse(status, body, true));
        SendRequest again = r;
        again.authorized = true;
        again.token.reset();
        again.allowRefresh = false;
        auto retry = send(std::move(again));
        QByteArray answer = co_await retry;
        co_return answer;
    }
    if (status < 200 || status > 299) std::rethrow_exception(mapErrorResponse(status, body, bearer.has_value()));
    co_return body;
}

QCoro::Task<void> ServiceConnection::stream(StreamRequest r, LineHandler onLine) {
    // As in send: checked past every wait, the caller's line handlers included.
    const auto requests = requests_;
    const auto cancel = r.cancel;
    const qint64 lineLimit = r.maxLineBytes.value_or(kStreamLineBytes);
    const auto endIfClientGone = [&requests, &cancel] {
        if (requests->clientGone() || (cancel && cancel->cancelled())) throw RequestCancelled();
    };
    if (cancel && cancel->cancelled()) throw RequestCancelled();
    std::optional<QString> bearer;
    if (auto stored = tokens_->load()) bearer = stored->accessToken;

    QNetworkRequest request = baseRequest(makeURL(baseURL_, r.path), r.timeout);
    request.setRawHeader("Accept", "application/x-ndjson");
    request.setRawHeader("X-Velto-Locale", locale_.toUtf8());
    if (bearer) request.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    std::optional<QByteArray> payload;
    if (r.body) {
        request.setRawHeader("Content-Type", "application/json");
        payload = QByteArray::fromStdString(r.body->dump());
    }

    // The caller's cancel aborts this reply until the stream ends (a reopened one hooks its own).
    struct Unhook {
        std::shared_ptr<RequestCancel> cancel;
        ~Unhook() {
            if (cancel) cancel->abort_ = nullptr;
        }
    } unhook{cancel};
    ReplyPtr reply(dispatch(session_, request, r.method, payload));
    QNetworkReply* raw = reply.get();
    requests->track(raw);
    if (cancel) {
        cancel->abort_ = [guard = QPointer<QNetworkReply>(raw)] {
            if (guard) abortLater(guard.data());
        };
    }
    // What arrives while a line is handled waits in the reply up to a bound; past it the
    // connection is read no further until the lines are taken.
    raw->setReadBufferSize(2 * lineLimit + kReadAheadMargin);
    ReplyActivity probe(raw);

    // The head.
    while (!raw->isFinished() && !raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        co_await probe.next();
        endIfClientGone();
    }
    endIfClientGone();
    if (raw->isFinished() && isTransportFailure(raw) && !raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw TransportError(int(raw->error()), raw->errorString());
    const int status = statusOf(raw);

    // A failed answer is read whole: its body is what the failure mapping reads.
    if (status < 200 || status > 299) {
        AnswerLimit sizeLimit(raw, lineLimit);
        while (!raw->isFinished() && !sizeLimit.exceeded()) {
            co_await probe.next();
            endIfClientGone();
        }
        if (sizeLimit.exceeded()) {
            refuseOversized(r.method, r.path, lineLimit);
            throw unexpectedResponse(r.path);
        }
        if (isTransportFailure(raw)) throw TransportError(int(raw->error()), raw->errorString());
        const QByteArray body = raw->readAll();
        reply.reset();
        raw = nullptr;

        if (status == 401 && r.allowRefresh && bearer) {
            bool refreshed = false;
            try {
                auto refresh = refresher_.refresh(*bearer, *this);
                co_await refresh;
                refreshed = true;
            } catch (...) {
            }
            endIfClientGone();
            if (refreshed) {
                StreamRequest again = r;
                again.allowRefresh = false;
                auto reopened = stream(std::move(again), onLine);
                co_await reopened;
                co_return;
            }
        }
        std::rethrow_exception(mapErrorResponse(status, body, bearer.has_value()));
    }

    QByteArray buffer;
    // A line (one event) past the limit, or the start of one that grows past it, ends the stream.
    const auto refuseLongLines = [&](const QList<QByteArray>& lines) {
        bool tooLong = buffer.size() > lineLimit;
        for (const QByteArray& line : lines) tooLong = tooLong || line.size() > lineLimit;
        if (!tooLong) return;
        buffer = QByteArray();
        refuseOversized(r.method, r.path, lineLimit);
        throw unexpectedResponse(r.path);
    };
    for (;;) {
        // What the reply holds, up to one byte past a line's limit: asking for the whole bound
        // would allocate it for every piece that arrives.
        buffer += raw->read(std::min(raw->bytesAvailable(), lineLimit + 1));
        const QList<QByteArray> lines = takeLines(buffer);
        refuseLongLines(lines);
        for (const QByteArray& line : lines) {
            // Empty once cleaned (a line of a byte order mark alone): no line at all.
            const QByteArray clean = cleanUtf8(line);
            if (clean.isEmpty()) continue;
            auto handled = onLine(clean);
            co_await handled;
            endIfClientGone();
        }
        if (raw->bytesAvailable() > 0) continue;
        if (raw->isFinished()) {
            if (isTransportFailure(raw) || raw->error() != QNetworkReply::NoError)
                throw TransportError(int(raw->error()), raw->errorString());
            buffer += raw->readAll();
            const QList<QByteArray> rest = takeLines(buffer);
            refuseLongLines(rest);
            for (const QByteArray& line : rest) {
                const QByteArray clean = cleanUtf8(line);
                if (clean.isEmpty()) continue;
                auto handled = onLine(clean);
                co_await handled;
                endIfClientGone();
            }
            if (const QByteArray last = cleanUtf8(buffer); !last.isEmpty()) {
                auto handled = onLine(last);
                co_await handled;
                endIfClientGone();
            }
            co_return;
        }
        co_await probe.next();
        endIfClientGone();
    }
}

std::exception_ptr ServiceConnection::mapErrorResponse(int status, const QByteArray& body, bool tokenSent) const {
    if (status == 403 && errorCode(body) == QStringLiteral("sso_required")) {
        SingleSignOnRequired required(errorMessage(body));
        SingleSignOnCallback callback;
        {
            std::lock_guard lock(callbackMutex_);
            callback = onSingleSignOnRequired_;
        }
        if (tokenSent && callback) callback(required);
        return std::make_exception_ptr(required);
    }
    return std::make_exception_ptr(apiError(status, body));
}

APIError ServiceConnection::apiError(int status, const QByteArray& body) {
    const auto message = apiErrorMessage(body);
    if (status == 404) return APIError::notFound();
    if (status == 403) return APIError::forbidden(message);
    if (status == 401) {
        if (errorCode(body) == QStringLiteral("sign_in_expired")) return APIError::signInExpired(message);
        return APIError::unauthorized(message);
    }
    return APIError::server(status, message);
}

namespace {
nlohmann::json errorBody(const QByteArray& body) {
    auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return nlohmann::json::object();
    return json;
}
}  // namespace

std::optional<QString> ServiceConnection::errorCode(const QByteArray& body) {
    return wire::lenient<QString>(errorBody(body), "error");
}

std::optional<QString> ServiceConnection::errorMessage(const QByteArray& body) {
    return wire::lenient<QString>(errorBody(body), "message");
}

std::optional<QString> ServiceConnection::apiErrorMessage(const QByteArray& body) {
    const auto json = errorBody(body);
    if (auto text = wire::lenient<QString>(json, "message")) return text;
    if (auto list = wire::lenient<std::vector<QString>>(json, "message")) {
        QStringList lines(list->begin(), list->end());
        return lines.join(QLatin1Char('\n'));
    }
    return std::nullopt;
}

QCoro::Task<SessionTokens> ServiceConnection::refreshTokens() {
    const auto stored = tokens_->load();
    if (!stored) throw APIError::unauthorized();
    const QString path = QStringLiteral("auth/refresh");
    auto request = send({.path = path, .method = "POST", .token = stored->refreshToken, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    const auto login = decodeData<LoginResponse>(bytes, path);
    if (!login.accessToken || !login.refreshToken) throw APIError::unauthorized();
    const SessionTokens fresh{*login.accessToken, *login.refreshToken};
    if (tokens_->replaceIfCurrent(stored->refreshToken, fresh)) co_return fresh;
    TokensRotatedCallback callback;
    {
        std::lock_guard lock(callbackMutex_);
        callback = onTokensRotatedElsewhere_;
    }
    if (callback) callback(stored->refreshToken, fresh);
    throw APIError::unauthorized();
}

QCoro::Task<SessionTokens> RefreshCoordinator::refresh(QString rejectedAccessToken, ServiceConnection& client) {
    const auto stored = client.tokens()->load();

    if (stored && stored->accessToken != rejectedAccessToken) {
        // Someone refreshed already, or the store now holds another session. Only re-send when both
        // tokens name the same user; tokens that name nobody cannot be told apart and do not count
        // as the same user, so a request never goes out again with another account's token.
        const auto storedSubject = jwtStringClaim(QStringLiteral("sub"), stored->accessToken);
        const auto rejectedSubject = jwtStringClaim(QStringLiteral("sub"), rejectedAccessToken);
        if (storedSubject && rejectedSubject && *storedSubject == *rejectedSubject) co_return *stored;
        throw APIError::unauthorized();
    }
    if (auto flight = inFlight_) {
        if (!flight->finished) {
            auto done = qCoro(flight.get(), &RefreshFlight::done);
            co_await done;
        }
        if (flight->error) std::rethrow_exception(flight->error);
        co_return *flight->tokens;
    }
    auto flight = std::make_shared<RefreshFlight>();
    inFlight_ = flight;
    try {
        auto task = client.refreshTokens();
        flight->tokens = co_await task;
    } catch (...) {
        flight->error = std::current_exception();
    }
    flight->finished = true;
    if (!flight->coordinatorGone && inFlight_ == flight) inFlight_.reset();
    emit flight->done();
    if (flight->error) std::rethrow_exception(flight->error);
    co_return *flight->tokens;
}

}  // namespace velto::api

