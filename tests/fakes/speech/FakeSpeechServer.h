#pragma once
// A loopback WebSocket server speaking either speech provider's side of a stream (plain "ws" on
// 127.0.0.1). It records every connection (the request's path and query, its "Authorization"
// header, each text and binary message in order, how it ended) and answers as the provider does:
//   Soniox    the empty text ends the audio: the server answers {"tokens":[],"finished":true}
//   Deepgram  {"type":"CloseStream"} ends the audio: the server answers {"type":"Metadata"}
// Tests script the rest: send tokens or results, provider errors, drop or close a socket; with
// finishOnEnd off the server stays silent after the end message.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class QWebSocket;
class QWebSocketServer;

namespace velto::fakes {

class FakeSpeechServer : public QObject {
    Q_OBJECT
public:
    enum class Dialect { soniox, deepgram };

    struct Message {
        bool text = false;
        QString string;     // text messages
        QByteArray binary;  // data messages
    };

    struct Connection {
        QString target;  // path and query as requested
        std::optional<QByteArray> authorization;
        std::vector<Message> messages;
        bool open = true;
        std::optional<int> closeCode;  // the client's close code, when it closed cleanly
        QPointer<QWebSocket> socket;

        [[nodiscard]] std::vector<QString> texts() const;
        [[nodiscard]] std::vector<qsizetype> binarySizes() const;
        [[nodiscard]] qsizetype audioBytes() const;
    };

    explicit FakeSpeechServer(Dialect dialect, QObject* parent = nullptr);
    ~FakeSpeechServer() override;

    bool listen(quint16 port = 0);
    // "ws://127.0.0.1:<port>" + path.
    [[nodiscard]] QUrl url(const QString& path = QStringLiteral("/transcribe")) const;

    // Whether the end message is answered (the default); off, a closing stream waits in vain.
    bool finishOnEnd = true;
    // Called for each message after it was recorded (index of the connection, the message).
    std::function<void(int, const Message&)> onMessage;

    [[nodiscard]] const std::vector<Connection>& connections() const { return connections_; }
    [[nodiscard]] int connectionCount() const { return int(connections_.size()); }

    void sendText(int connection, const QString& text);
    // Drops the TCP connection without a close handshake.
    void drop(int connection);
    void close(int connection, int code = 1000);

private:
    void accept();

    Dialect dialect_;
    QWebSocketServer* server_;
    std::vector<Connection> connections_;
};

}  // namespace velto::fakes
