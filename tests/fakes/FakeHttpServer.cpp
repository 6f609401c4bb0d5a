#include "fakes/FakeHttpServer.h"
#include "support/IssuedSecrets.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <random>

namespace velto::fakes {

namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QString decodePath(const QByteArray& raw) { return QUrl::fromPercentEncoding(raw); }

}  // namespace

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

QList<QByteArray> HttpRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& entry : headers) names.append(entry.first.toLower());
    return names;
}

QList<QPair<QString, QString>> HttpRequest::queryItems() const {
    QList<QPair<QString, QString>> items;
    if (queryText.isEmpty()) return items;
    for (const QString& piece : queryText.split(QLatin1Char('&'))) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? piece : piece.left(eq);
        const QString value = eq < 0 ? QString() : piece.mid(eq + 1);
        auto decode = [](QString s) { return QUrl::fromPercentEncoding(s.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8()); };
        items.append({decode(name), decode(value)});
    }
    return items;
}

std::optional<QString> HttpRequest::query(const QString& name) const {
    for (const auto& [key, value] : queryItems())
        if (key == name) return value;
    return std::nullopt;
}

nlohmann::json HttpRequest::json() const { return nlohmann::json::parse(body.begin(), body.end(), nullptr, false); }

std::optional<QString> HttpRequest::bearer() const {
    const auto value = header("Authorization");
    if (!value || !value->startsWith("Bearer ")) return std::nullopt;
    return QString::fromUtf8(value->mid(7));
}

HttpResponse HttpResponse::json(int status, const nlohmann::json& body) {
    HttpResponse response;
    response.status = status;
    response.headers.append(QPair<QByteArray, QByteArray>("Content-Type", "application/json"));
    response.body = QByteArray::fromStdString(body.dump());
    return response;
}

HttpResponse HttpResponse::data(const nlohmann::json& data, int status) {
    return json(status, nlohmann::json{{"data", data}});
}

HttpResponse HttpResponse::error(int status, const QString& code, const QString& message) {
    return json(status, nlohmann::json{{"error", code.toStdString()}, {"message", message.toStdString()}});
}

HttpResponse HttpResponse::empty(int status) {
    HttpResponse response;
    response.status = status;
    return response;
}

HttpResponse HttpResponse::text(int status, const QByteArray& body, const QByteArray& contentType) {
    HttpResponse response;
    response.status = status;
    response.headers.append(QPair<QByteArray, QByteArray>("Content-Type", contentType));
    response.body = body;
    return response;
}

HttpResponse HttpResponse::endless(const QByteArray& start, const QByteArray& repeated, int status,
                                   const QByteArray& contentType) {
    HttpResponse response;
    response.status = status;
    response.headers.append({"Content-Type", contentType});
    response.body = start;
    response.streamed = true;
    response.repeatedForever = repeated;
    return response;
}

HttpResponse HttpResponse::ndjson(std::vector<StreamChunk> chunks, int status) {
    HttpResponse response;
    response.status = status;
    response.headers.append(QPair<QByteArray, QByteArray>("Content-Type", "application/x-ndjson"));
    response.streamed = true;
    response.chunks = std::move(chunks);
    return response;
}

HttpResponse HttpResponse::redirect(int status, const QByteArray& location) {
    HttpResponse response;
    response.status = status;
    response.headers.append(QPair<QByteArray, QByteArray>("Location", location));
    return response;
}

HttpResponse HttpResponse::dropped() {
    HttpResponse response;
    response.dropWithoutAnswer = true;
    return response;
}

std::optional<FaultPlan> FaultPlan::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (text.trimmed().isEmpty() || parts.size() > 2) return std::nullopt;
    bool ok = false;
    FaultPlan plan;
    plan.share = parts[0].trimmed().toDouble(&ok);
    if (!ok || !(plan.share > 0) || plan.share > 1) return std::nullopt;
    if (parts.size() == 2) {
        plan.seed = parts[1].trimmed().toUInt(&ok);
        if (!ok) return std::nullopt;
    }
    return plan;
}

HttpResponse FaultPlan::faulted(Fault fault, HttpResponse answer, const FaultPlan& plan) {
    switch (fault) {
        case Fault::serverError:
            return HttpResponse::error(500, QStringLiteral("internal_error"), QStringLiteral("Something went wrong"));
        case Fault::tooManyRequests:
            return HttpResponse::error(429, QStringLiteral("rate_limited"), QStringLiteral("Too many requests"))
                .withHeader("Retry-After", QByteArray::number(plan.retryAfterSeconds));
        case Fault::truncatedBody:
            if (answer.streamed) {
                answer.dropAfterChunks = int(answer.chunks.size() / 2);
                return answer;
            }
            answer.body.truncate(answer.body.size() / 2);
            return answer;
        case Fault::malformedBody:
            answer.streamed = false;
            answer.chunks.clear();
            answer.body = "{\"data\": [{\"id\": ";
            return answer;
        case Fault::wrongType: {
            HttpResponse wrong = HttpResponse::json(answer.status < 300 ? answer.status : 200, nlohmann::json{{"data", "unexpected"}});
            return wrong;
        }
        case Fault::delayed:
            return answer.after(plan.delayMs);
        case Fault::closed:
            return HttpResponse::dropped();
    }
    return answer;
}

struct FakeHttpServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false;
};

FakeHttpServer::FakeHttpServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() {
    for (auto& connection : connections_)
        if (connection->socket) connection->socket->abort();
}

bool FakeHttpServer::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

quint16 FakeHttpServer::port() const { return server_.serverPort(); }

QUrl FakeHttpServer::url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port())); }

void FakeHttpServer::route(const QByteArray& method, const QString& pattern, Handler handler) {
    for (auto& route : routes_) {
        if (route.method == method && route.pattern == pattern) {
            route.handler = std::move(handler);
            return;
        }
    }
    routes_.push_back({method, pattern, std::move(handler)});
}

void FakeHttpServer::script(const QByteArray& method, const QString& pattern, HttpResponse response, int times) {
    script(method, pattern, [response](const HttpRequest&) { return response; }, times);
}

void FakeHttpServer::script(const QByteArray& method, const QString& pattern, Handler handler, int times) {
    scripts_.push_back({method, pattern, std::move(handler), times});
}

void FakeHttpServer::clearScripts() { scripts_.clear(); }

QList<HttpRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(logMutex_);
    return log_;
}

QList<HttpRequest> FakeHttpServer::requests(const QByteArray& method, const QString& pattern) const {
    QList<HttpRequest> out;
    for (const auto& request : requests()) {
        if (method != "*" && request.method != method) continue;
        if (matches(pattern, request.rawPath, nullptr)) out.append(request);
    }
    return out;
}

int FakeHttpServer::count(const QByteArray& method, const QString& pattern) const {
    return int(requests(method, pattern).size());
}

void FakeHttpServer::clearRequests() {
    std::lock_guard lock(logMutex_);
    log_.clear();
}

bool FakeHttpServer::matches(const QString& pattern, const QByteArray& rawPath, QHash<QString, QString>* params) {
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QList<QByteArray> have = rawPath.split('/');
    QList<QByteArray> segments;
    for (const auto& segment : have)
        if (!segment.isEmpty()) segments.append(segment);
    if (want.size() != segments.size()) return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString decoded = decodePath(segments[i]);
        if (want[i].startsWith(QLatin1Char('{')) && want[i].endsWith(QLatin1Char('}'))) {
            found.insert(want[i].mid(1, want[i].size() - 2), decoded);
        } else if (want[i] != decoded) {
            return false;
        }
    }
    if (params) *params = found;
    return true;
}

void FakeHttpServer::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        Connection* raw = connection.get();
        connections_.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] {
            raw->buffer += raw->socket->readAll();
            process(raw);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeHttpServer::process(Connection* connection) {
    while (!connection->busy && connection->socket) {
        const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = connection->buffer.left(end).split('\n');
        HttpRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append(QPair<QByteArray, QByteArray>(name, value));
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
            // The device key a client sends must stay out of logs and files, like the tokens.
            if (name.compare("X-Device-Key", Qt::CaseInsensitive) == 0)
                test::secrets::issued(QString::fromUtf8(value), QStringLiteral("device key"));
        }
        if (connection->buffer.size() < end + 4 + contentLength) return;
        request.body = connection->buffer.mid(end + 4, contentLength);
        connection->buffer.remove(0, end + 4 + contentLength);

        const qsizetype mark = request.target.indexOf('?');
        request.rawPath = mark < 0 ? request.target : request.target.left(mark);
        request.queryText = mark < 0 ? QString() : QString::fromUtf8(request.target.mid(mark + 1));
        request.path = decodePath(request.rawPath);

        connection->busy = true;
        HttpResponse response;
        try {
            response = answer(request);
        } catch (const std::exception& error) {
            // A fault in a route answers 500 instead of taking the server (and the test) down.
            response = HttpResponse::error(500, QStringLiteral("fake_route_failed"), QString::fromUtf8(error.what()));
        }
        emit requestReceived(QString::fromLatin1(request.method), request.path);
        write(connection, std::move(response));
    }
}

HttpResponse FakeHttpServer::answer(HttpRequest& request) {
    {
        std::lock_guard lock(logMutex_);
        log_.append(request);
    }
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (it->method != "*" && it->method != request.method) continue;
        QHash<QString, QString> params;
        if (!matches(it->pattern, request.rawPath, &params)) continue;
        request.params = params;
        Handler handler = it->handler;
        if (it->remaining > 0 && --it->remaining == 0) scripts_.erase(it);
        return handler(request);
    }
    HttpResponse response = routeAnswer(request);
    if (faults_.share <= 0) return response;
    for (const QString& prefix : faults_.spared)
        if (request.path.startsWith(prefix)) return response;
    // The same sequence of draws for every run with the seed.
    if (std::uniform_real_distribution<double>(0, 1)(faultRandom_) >= faults_.share) return response;
    if (faults_.cycle.empty()) return response;
    const auto fault = faults_.cycle[size_t(faulted_++) % faults_.cycle.size()];
    if (faultedHandler_) faultedHandler_(request, fault);
    return FaultPlan::faulted(fault, std::move(response), faults_);
}

void FakeHttpServer::setFaults(FaultPlan plan) {
    faults_ = std::move(plan);
    faultRandom_.seed(faults_.seed);
}

HttpResponse FakeHttpServer::routeAnswer(const HttpRequest& request) const {
    for (const auto& route : routes_) {
        if (route.method != "*" && route.method != request.method) continue;
        QHash<QString, QString> params;
        if (!matches(route.pattern, request.rawPath, &params)) continue;
        HttpRequest matched = request;
        matched.params = params;
        return route.handler(matched);
    }
    if (unrouted_) unrouted_(request);
    return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such route"));
}

void FakeHttpServer::write(Connection* connection, HttpResponse response) {
    QPointer<QTcpSocket> socket = connection->socket;
    const int delay = response.delayMs;
    auto send = [this, socket, connection, response = std::make_shared<HttpResponse>(std::move(response))] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            ++unanswered_;
            return;
        }
        if (response->dropWithoutAnswer) {
            socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response->status) + ' ' + reason(response->status) + "\r\n";
        for (const auto& [name, value] : response->headers) head += name + ": " + value + "\r\n";
        if (response->streamed) {
            head += "Transfer-Encoding: chunked\r\n\r\n";
            if (!response->body.isEmpty())
                head += QByteArray::number(response->body.size(), 16) + "\r\n" + response->body + "\r\n";
            socket->write(head);
            socket->flush();
            writeChunks(socket, connection, response, 0);
            return;
        }
        head += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\n\r\n";
        socket->write(head + response->body);
        socket->flush();
        finishResponse(connection);
    };
    if (delay <= 0) {
        send();
        return;
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, send] {
        timer->deleteLater();
        send();
    });
    std::erase_if(delayed_, [](const Delayed& d) { return !d.timer || !d.timer->isActive(); });
    delayed_.push_back({timer, send});
    timer->start(delay);
}

void FakeHttpServer::answerDelayedNow() {
    for (auto& delayed : std::exchange(delayed_, {})) {
        if (!delayed.timer || !delayed.timer->isActive()) continue;
        delayed.timer->stop();
        delayed.timer->deleteLater();
        delayed.send();
    }
}

void FakeHttpServer::writeChunks(QPointer<QTcpSocket> socket, Connection* connection,
                                 std::shared_ptr<HttpResponse> response, size_t index) {
    if (!socket) return;
    if (response->dropAfterChunks && int(index) >= *response->dropAfterChunks) {
        // Let what was written reach the peer, then break the connection mid-answer.
        socket->flush();
        QTimer::singleShot(30, this, [socket] {
            if (socket) socket->abort();
        });
        return;
    }
    if (index >= response->chunks.size() && response->repeatedForever) {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        // Writes as fast as the peer reads, no faster: the write buffer stays under a few chunks.
        const QByteArray& bytes = *response->repeatedForever;
        const bool room = socket->bytesToWrite() < 4 * (bytes.size() + 16);
        if (room) socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        QTimer::singleShot(room ? 0 : 1, this, [this, socket, connection, response, index] {
            writeChunks(socket, connection, response, index);
        });
        return;
    }
    if (index >= response->chunks.size()) {
        socket->write("0\r\n\r\n");
        socket->flush();
        finishResponse(connection);
        return;
    }
    const StreamChunk& chunk = response->chunks[index];
    auto emitChunk = [this, socket, connection, response, index] {
        if (!socket) return;
        const QByteArray& bytes = response->chunks[index].bytes;
        if (!bytes.isEmpty()) socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        socket->flush();
        writeChunks(socket, connection, response, index + 1);
    };
    if (chunk.delayMs > 0)
        QTimer::singleShot(chunk.delayMs, this, emitChunk);
    else
        emitChunk();
}

void FakeHttpServer::finishResponse(Connection* connection) {
    connection->busy = false;
    if (!connection->buffer.isEmpty()) {
        QTimer::singleShot(0, this, [this, connection] { process(connection); });
    }
}

}  // namespace velto::fakes
