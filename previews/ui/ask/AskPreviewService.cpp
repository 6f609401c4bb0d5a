#include "ui/ask/AskPreviewService.h"

#include "api/TokenStore.h"
#include "api/VeltoClient.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace velto::ui::ask {

namespace {
void reply(QTcpSocket* socket, int status, const QByteArray& body) {
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(out);
}
QByteArray quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return "\"" + escaped.toUtf8() + "\"";
}
}  // namespace

AskPreviewService::AskPreviewService(QObject* parent) : QObject(parent), server_(std::make_unique<QTcpServer>()) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                const auto match = QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)"))
                                       .match(QString::fromLatin1(head));
                if (match.hasMatch()) length = match.captured(1).toLongLong();
                if (buffer->size() < end + 4 + length) return;
                const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
                if (first.size() < 2) return reply(socket, 400, "{}");
                answer(socket, first[0], first[1], buffer->mid(end + 4, length));
                buffer->clear();
            });
        }
    });
}

AskPreviewService::~AskPreviewService() = default;

QUrl AskPreviewService::rootUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_->serverPort()));
}

std::unique_ptr<api::VeltoClient> AskPreviewService::makeClient() const {
    return std::make_unique<api::VeltoClient>(
        rootUrl(),
        std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{QStringLiteral("preview-access"), QStringLiteral("preview-refresh")}),
        api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
}

QByteArray AskPreviewService::menu() const {
    return "{\"data\":{\"default_model\":\"claude-sonnet\",\"selected_model\":" + quoted(selected) +
           ",\"models\":["
           "{\"id\":\"claude-sonnet\",\"label\":\"Claude Sonnet\",\"provider\":\"anthropic\",\"provider_label\":\"Anthropic\","
           "\"is_default\":true,\"available\":true},"
           "{\"id\":\"gpt-4o\",\"label\":\"GPT-4o\",\"provider\":\"openai\",\"provider_label\":\"OpenAI\",\"available\":true,"
           "\"message\":\"Answers more slowly today.\"},"
           "{\"id\":\"gemini-pro\",\"label\":\"Gemini Pro\",\"provider\":\"google\",\"provider_label\":\"Google\","
           "\"available\":false,\"reason\":\"attachment_type\",\"message\":\"This model cannot read one of the attached files.\"},"
           "{\"id\":\"fails\",\"label\":\"House model\",\"provider\":\"other\",\"provider_label\":\"Velto\",\"available\":true}"
           "]}}";
}

void AskPreviewService::answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& path, const QByteArray& body) {
    const QString route = QString::fromUtf8(path).section(QLatin1Char('?'), 0, 0);
    if (method == "GET" && route.endsWith(QLatin1String("/ask/models"))) {
        ++menuRequests_;
        if (menuFails) return reply(socket, 403, "{\"error\":\"forbidden\",\"message\":\"The models could not be loaded.\"}");
        return reply(socket, 200, menu());
    }
    if (method == "PUT" && route.endsWith(QLatin1String("/ask/models/selected"))) {
        if (body.contains("\"fails\""))
            return reply(socket, 403, "{\"error\":\"model_unavailable\",\"message\":\"The choice could not be saved.\"}");
        const auto match = QRegularExpression(QStringLiteral("\"model\"\\s*:\\s*\"([^\"]*)\"")).match(QString::fromUtf8(body));
        if (match.hasMatch()) selected = match.captured(1);
        return reply(socket, 200, menu());
    }
    if (method == "POST" && route.endsWith(QLatin1String("/ask/attachments"))) {
        const auto match = QRegularExpression(QStringLiteral("filename=\"([^\"]*)\"")).match(QString::fromUtf8(body));
        const QString name = match.hasMatch() ? match.captured(1) : QStringLiteral("file");
        if (name.startsWith(QLatin1String("slow"))) return;  // held: the upload never ends
        const QString lower = name.toLower();
        const QString kind = lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg")) ? QStringLiteral("image")
                             : lower.endsWith(QLatin1String(".pdf"))                                       ? QStringLiteral("pdf")
                             : lower.endsWith(QLatin1String(".csv")) || lower.endsWith(QLatin1String(".txt")) ||
                                     lower.endsWith(QLatin1String(".md"))
                                 ? QStringLiteral("text")
                                 : QStringLiteral("other");
        const QString type = lower.endsWith(QLatin1String(".csv")) ? QStringLiteral("text/csv") : QStringLiteral("text/plain");
        const QString id = QStringLiteral("att-%1").arg(++uploads_);
        return reply(socket, 200,
                     "{\"data\":{\"id\":" + quoted(id) + ",\"name\":" + quoted(name) + ",\"type\":" + quoted(type) +
                         ",\"kind\":" + quoted(kind) + ",\"size_bytes\":120}}");
    }
    if (method == "GET" && route.endsWith(QLatin1String("/link"))) {
        if (route.contains(QLatin1String("/gone")))
            return reply(socket, 404, "{\"error\":\"not_found\",\"message\":\"No such attachment\"}");
        const QString expires = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
        return reply(socket, 200,
                     "{\"data\":{\"url\":" + quoted(rootUrl().toString() + QStringLiteral("files/preview.png")) +
                         ",\"expires_at\":" + quoted(expires) + "}}");
    }
    if (method == "GET" && route.endsWith(QLatin1String("/files/preview.png"))) {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(QColor(0x7A, 0x9C, 0xD8));
        QPainter painter(&picture);
        painter.fillRect(6, 8, 28, 4, Qt::white);
        painter.fillRect(6, 18, 20, 4, Qt::white);
        painter.fillRect(6, 28, 24, 4, Qt::white);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) +
                         "\r\n\r\n" + png;
        socket->write(out);
        return;
    }
    // The chat surface's stored chats and the workspace's one meeting (AskChatSurfaceSample's).
    if (method == "GET" && route.endsWith(QLatin1String("/ask/chats"))) {
        return reply(socket, 200,
                     "{\"data\":["
                     "{\"id\":\"chat-1\",\"title\":\"Follow-up e-mail for Contoso\",\"scope\":{\"folder_ids\":[\"contoso\"],"
                     "\"meeting_ids\":[]},\"created_at\":\"2026-12-15T08:30:00Z\"},"
                     "{\"id\":\"chat-2\",\"title\":\"Roadmap review recap\",\"scope\":{\"folder_ids\":[],"
                     "\"meeting_ids\":[\"roadmap\"]},\"created_at\":\"2026-12-15T08:30:00Z\"},"
                     "{\"id\":\"chat-3\",\"title\":\"Which risks came up in the last month?\",\"scope\":{\"folder_ids\":[],"
                     "\"meeting_ids\":[]},\"created_at\":\"2026-12-15T08:30:00Z\"}]}");
    }
    if (method == "GET" && route.endsWith(QLatin1String("/meetings"))) {
        return reply(socket, 200,
                     "{\"data\":[{\"id\":\"wm-1\",\"user_id\":\"preview\",\"title\":\"Roadmap review\",\"kind\":\"meeting\","
                     "\"started_at\":\"2026-12-14T15:00:00Z\",\"has_note\":false,\"segment_count\":0}]}");
    }
    if (method == "POST" && route.endsWith(QLatin1String("/ask/chats"))) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        return reply(socket, 200,
                     "{\"data\":{\"id\":\"preview-chat\",\"title\":\"Preview\",\"created_at\":" + quoted(now) + "}}");
    }
    if (method == "POST" && route.endsWith(QLatin1String("/turns/stream"))) {
        // The streamed text so far, then held open: the answer stays under way.
        QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nConnection: close\r\n\r\n";
        for (const QString& delta : streamed) out += "{\"delta\":" + quoted(delta) + "}\n";
        socket->write(out);
        return;
    }
    if (method == "DELETE") return reply(socket, 200, "{\"data\":{}}");
    reply(socket, 404, "{\"error\":\"not_found\",\"message\":\"No such route\"}");
}

}  // namespace velto::ui::ask
