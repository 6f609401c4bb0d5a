#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and development: routes with "{name}" segments,
// scripted answers that take precedence over routes (status, headers, body, delay, streamed chunks,
// a dropped connection), and a log of every raw request (method, target, headers in order, body).
// Connections are kept alive; requests on one connection are answered in order.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <vector>

class QTcpSocket;

namespace velto::fakes {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent: encoded path and query
    QByteArray rawPath;  // target without the query, still encoded
    QString path;        // decoded path
    QString queryText;   // the query as sent (encoded)
    Headers headers;     // in the order they arrived
    QByteArray body;
    QHash<QString, QString> params;  // "{name}" segments of the matched route, decoded

    // The first header with this name (case-insensitive); none when absent.
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const { return header(name).has_value(); }
    // The header names in order, lower case.
    [[nodiscard]] QList<QByteArray> headerNames() const;
    // The decoded value of a query item; none when absent.
    [[nodiscard]] std::optional<QString> query(const QString& name) const;
    // Decoded query items in order.
    [[nodiscard]] QList<QPair<QString, QString>> queryItems() const;
    // The body parsed as JSON (discarded value when it is not JSON).
    [[nodiscard]] nlohmann::json json() const;
    // The bearer token of "Authorization", if any.
    [[nodiscard]] std::optional<QString> bearer() const;
    [[nodiscard]] QString param(const QString& name) const { return params.value(name); }
};

struct StreamChunk {
    QByteArray bytes;
    int delayMs = 0;
};

struct HttpResponse {
    int status = 200;
    Headers headers;
    QByteArray body;
    int delayMs = 0;  // before the head is written
    // When set, the body is sent chunk by chunk (Transfer-Encoding: chunked) after `body`.
    bool streamed = false;
    std::vector<StreamChunk> chunks;
    // Closes the connection after this many chunks (0: right after the head), mid-answer.
    std::optional<int> dropAfterChunks;
    // Closes the connection without any answer.
    bool dropWithoutAnswer = false;
    // When set (with `streamed`), sent again and again after the chunks, as long as the peer reads:
    // an answer that never ends.
    std::optional<QByteArray> repeatedForever;

    static HttpResponse json(int status, const nlohmann::json& body);
    // {"data": …}
    static HttpResponse data(const nlohmann::json& data, int status = 200);
    // {"error": code, "message": message}
    static HttpResponse error(int status, const QString& code, const QString& message);
    static HttpResponse empty(int status = 204);
    static HttpResponse text(int status, const QByteArray& body, const QByteArray& contentType = "text/plain");
    // An application/x-ndjson stream of the given chunks.
    static HttpResponse ndjson(std::vector<StreamChunk> chunks, int status = 200);
    static HttpResponse redirect(int status, const QByteArray& location);
    static HttpResponse dropped();
    // A chunked answer of `start`, then `repeated` over and over, never ending.
    static HttpResponse endless(const QByteArray& start, const QByteArray& repeated, int status = 200,
                                const QByteArray& contentType = "application/json");

    HttpResponse& withHeader(const QByteArray& name, const QByteArray& value) {
        headers.append(QPair<QByteArray, QByteArray>(name, value));
        return *this;
    }
    HttpResponse& after(int milliseconds) {
        delayMs = milliseconds;
        return *this;
    }
};

using Handler = std::function<HttpResponse(const HttpRequest&)>;

// A broken service, for trying the application against one: a share of the requests (drawn from a
// seeded generator, so a run can be repeated) is answered with the next fault of the cycle in place
// of its route's answer. The route still runs first, so a faulted write has taken effect.
struct FaultPlan {
    enum class Fault { serverError, tooManyRequests, truncatedBody, malformedBody, wrongType, delayed, closed };
    std::vector<Fault> cycle = {Fault::serverError, Fault::tooManyRequests, Fault::truncatedBody, Fault::malformedBody,
                                Fault::wrongType,   Fault::delayed,         Fault::closed};
    double share = 0;          // 0: no faults
    quint32 seed = 1;
    int delayMs = 30000;       // the delayed answer's wait
    int retryAfterSeconds = 2;  // the 429's Retry-After
    QStringList spared;        // decoded path prefixes never faulted

    // "<share>[,<seed>]", e.g. "0.2" or "0.25,7"; none for an empty or malformed text.
    static std::optional<FaultPlan> parse(const QString& text);
    // The fault answer made of a route's answer.
    static HttpResponse faulted(Fault fault, HttpResponse answer, const FaultPlan& plan);
};

class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    [[nodiscard]] quint16 port() const;
    // "http://127.0.0.1:<port>"
    [[nodiscard]] QUrl url() const;

    // A route: the method ("*" for any) and a path pattern whose "{name}" segments match one
    // encoded segment each ("/v1/meetings/{id}"). A later route for the same pattern replaces it.
    void route(const QByteArray& method, const QString& pattern, Handler handler);
    // A scripted answer for the pattern, used `times` times (-1: until cleared) before the route.
    void script(const QByteArray& method, const QString& pattern, HttpResponse response, int times = 1);
    void script(const QByteArray& method, const QString& pattern, Handler handler, int times = 1);
    void clearScripts();
    // What the routes (not the scripts) answer to a request: lets a script wrap the normal answer,
    // e.g. `return http.routeAnswer(request).after(200);`.
    HttpResponse routeAnswer(const HttpRequest& request) const;
    // Faults for a share of the requests from now on (see FaultPlan); a share of 0 ends them.
    void setFaults(FaultPlan plan);
    // How many answers were faulted so far.
    [[nodiscard]] int faultedCount() const { return faulted_; }
    // How many answers found, when they were due, that the peer had closed the connection (it
    // gave up waiting for them, as a cancelled request does).
    [[nodiscard]] int unansweredCount() const { return unanswered_; }
    // Sends now every answer still waiting out its delay (a held request answered at once).
    void answerDelayedNow();
    // Called with each request that no route answers (before its 404).
    void onUnrouted(std::function<void(const HttpRequest&)> handler) { unrouted_ = std::move(handler); }
    // Called with each request whose route ran but whose answer was a fault (after the route).
    void onFaulted(std::function<void(const HttpRequest&, FaultPlan::Fault)> handler) { faultedHandler_ = std::move(handler); }

    // Every request received so far, in order of arrival.
    [[nodiscard]] QList<HttpRequest> requests() const;
    // Those whose method matches and whose decoded path matches the pattern.
    [[nodiscard]] QList<HttpRequest> requests(const QByteArray& method, const QString& pattern) const;
    [[nodiscard]] int count(const QByteArray& method, const QString& pattern) const;
    void clearRequests();

    // Matches an encoded path against a pattern; fills the decoded "{name}" values.
    static bool matches(const QString& pattern, const QByteArray& rawPath, QHash<QString, QString>* params);

signals:
    void requestReceived(const QString& method, const QString& path);

private:
    struct Route {
        QByteArray method;
        QString pattern;
        Handler handler;
    };
    struct Script {
        QByteArray method;
        QString pattern;
        Handler handler;
        int remaining;
    };
    struct Connection;

    void onNewConnection();
    void process(Connection* connection);
    HttpResponse answer(HttpRequest& request);
    void write(Connection* connection, HttpResponse response);
    void writeChunks(QPointer<QTcpSocket> socket, Connection* connection, std::shared_ptr<HttpResponse> response, size_t index);
    void finishResponse(Connection* connection);

    QTcpServer server_;
    std::vector<Route> routes_;
    std::function<void(const HttpRequest&)> unrouted_;
    std::function<void(const HttpRequest&, FaultPlan::Fault)> faultedHandler_;
    std::deque<Script> scripts_;
    mutable std::mutex logMutex_;
    QList<HttpRequest> log_;
    std::vector<std::unique_ptr<Connection>> connections_;
    FaultPlan faults_;
    std::mt19937 faultRandom_;
    int faulted_ = 0;
    int unanswered_ = 0;
    struct Delayed {
        QPointer<QTimer> timer;
        std::function<void()> send;
    };
    std::vector<Delayed> delayed_;
};

}  // namespace velto::fakes
