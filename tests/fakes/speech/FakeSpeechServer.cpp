#include "fakes/speech/FakeSpeechServer.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace velto::fakes {

std::vector<QString> FakeSpeechServer::Connection::texts() const {
    std::vector<QString> out;
    for (const auto& m : messages)
        if (m.text) out.push_back(m.string);
    return out;
}

std::vector<qsizetype> FakeSpeechServer::Connection::binarySizes() const {
    std::vector<qsizetype> out;
    for (const auto& m : messages)
        if (!m.text) out.push_back(m.binary.size());
    return out;
}

qsizetype FakeSpeechServer::Connection::audioBytes() const {
    qsizetype total = 0;
    for (const auto& m : messages)
        if (!m.text) total += m.binary.size();
    return total;
}

FakeSpeechServer::FakeSpeechServer(Dialect dialect, QObject* parent)
    : QObject(parent), dialect_(dialect),
      server_(new QWebSocketServer(QStringLiteral("fake speech"), QWebSocketServer::NonSecureMode, this)) {
    connect(server_, &QWebSocketServer::newConnection, this, &FakeSpeechServer::accept);
}

FakeSpeechServer::~FakeSpeechServer() {
    for (auto& c : connections_)
        if (c.socket) c.socket->abort();
    server_->close();
}

bool FakeSpeechServer::listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

QUrl FakeSpeechServer::url(const QString& path) const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_->serverPort()).arg(path));
}

void FakeSpeechServer::accept() {
    while (QWebSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        const int index = int(connections_.size());
        Connection connection;
        const QNetworkRequest request = socket->request();
        connection.target = request.url().path() + (request.url().hasQuery() ? "?" + request.url().query(QUrl::FullyEncoded) : QString());
        if (request.hasRawHeader("Authorization")) connection.authorization = request.rawHeader("Authorization");
        connection.socket = socket;
        connections_.push_back(std::move(connection));

        auto record = [this, index](Message message) {
            connections_[index].messages.push_back(message);
            if (message.text && finishOnEnd) {
                if (dialect_ == Dialect::soniox && message.string.isEmpty())
                    sendText(index, QStringLiteral(R"({"tokens":[],"finished":true})"));
                if (dialect_ == Dialect::deepgram && message.string == QStringLiteral(R"({"type":"CloseStream"})"))
                    sendText(index, QStringLiteral(R"({"type":"Metadata","request_id":"fake"})"));
            }
            if (onMessage) onMessage(index, message);
        };
        connect(socket, &QWebSocket::textMessageReceived, this, [record](const QString& text) { record({true, text, {}}); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [record](const QByteArray& bytes) { record({false, {}, bytes}); });
        connect(socket, &QWebSocket::disconnected, this, [this, index, socket] {
            connections_[index].open = false;
            if (socket->closeCode() != QWebSocketProtocol::CloseCodeAbnormalDisconnection)
                connections_[index].closeCode = int(socket->closeCode());
            socket->deleteLater();
        });
    }
}

void FakeSpeechServer::sendText(int connection, const QString& text) {
    if (auto* socket = connections_.at(connection).socket.data()) socket->sendTextMessage(text);
}

void FakeSpeechServer::drop(int connection) {
    if (auto* socket = connections_.at(connection).socket.data()) socket->abort();
}

void FakeSpeechServer::close(int connection, int code) {
    if (auto* socket = connections_.at(connection).socket.data()) socket->close(QWebSocketProtocol::CloseCode(code));
}

}  // namespace velto::fakes
