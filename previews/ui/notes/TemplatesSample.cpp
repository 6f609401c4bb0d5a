#include "ui/notes/TemplatesSample.h"

#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "notes/templates/TemplateStore.h"
#include "ui/notes/NotesEnvironment.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace velto::notes {

namespace {

using nlohmann::json;

const std::string demoUser = "usr_demo";

json right(bool available, const char* reason) {
    json out = {{"available", available}};
    if (!available) out["reason"] = reason;
    return out;
}

// The seed's templates as the service shows them to the demo user: another person's private
// template left out, "is_mine" and the two rights worked out, the owner's id not sent.
json demoTemplates() {
    QFile file(QStringLiteral(VELTO_DEV_SEED));
    if (!file.open(QIODevice::ReadOnly)) return json::array();
    const json seed = json::parse(file.readAll().toStdString(), nullptr, false);
    json out = json::array();
    if (!seed.is_object() || !seed.contains("note_templates")) return out;
    for (json t : seed["note_templates"]) {
        const bool custom = t.value("type", std::string()) == "custom";
        const bool mine = custom && t.value("owner_id", std::string()) == demoUser;
        if (custom && !mine && t.value("visibility", std::string()) != "organization") continue;
        t.erase("owner_id");
        t["is_mine"] = mine;
        t["can_edit"] = right(mine, custom ? "not_owner" : "standard");
        t["can_delete"] = right(mine, custom ? "not_owner" : "standard");
        out.push_back(t);
    }
    return out;
}

QByteArray response(int status, const json& body) {
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    const QByteArray reason = status == 200 ? "OK" : "Internal Server Error";
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes;
}

}  // namespace

TemplatesSample::TemplatesSample(QObject* parent) : QObject(parent), server_(std::make_unique<QTcpServer>()) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    QUrl root;
    root.setScheme(QStringLiteral("http"));
    root.setHost(QStringLiteral("127.0.0.1"));
    root.setPort(server_->serverPort());
    client_ = std::make_shared<api::VeltoClient>(
        root, std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{QStringLiteral("sample"), QStringLiteral("sample")}),
        api::VeltoClient::sharedSession(), std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("sample-key")),
        QStringLiteral("en"));
    store_ = std::make_unique<TemplateStore>(client_);
}

TemplatesSample::~TemplatesSample() {
    if (NotesEnvironment::shared().templates() == store_.get()) NotesEnvironment::shared().setTemplates(nullptr);
    store_.reset();
    for (const auto& socket : held_)
        if (socket) socket->abort();
}

QObject* TemplatesSample::storeObject() const { return store_.get(); }

void TemplatesSample::setSetup(const QString& setup) {
    if (setup_ == setup) return;
    setup_ = setup;
    emit setupChanged();
}

void TemplatesSample::setHoldsChanges(bool holds) {
    if (holdsChanges_ == holds) return;
    holdsChanges_ = holds;
    emit setupChanged();
}

void TemplatesSample::install() { NotesEnvironment::shared().setTemplates(store_.get()); }

void TemplatesSample::loadNow() { QCoro::waitFor(store_->load()); }

// One request per connection: answered once its head (and any body) has arrived.
void TemplatesSample::answer(QTcpSocket* socket) {
    const QByteArray received = socket->peek(socket->bytesAvailable());
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    qsizetype length = 0;
    for (const QByteArray& line : received.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    if (received.size() < headEnd + 4 + length) return;
    socket->readAll();
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    const QByteArray method = requestLine.value(0);
    const QByteArray path = requestLine.value(1);
    const bool listing = method == "GET" && path == "/v1/note-templates";
    const json failure = {{"error", "server_error"}, {"message", "The service is not available right now"}};
    if ((listing && setup_ == QLatin1String("loading")) || (!listing && holdsChanges_)) {
        held_.push_back(socket);
        return;
    }
    if (listing && setup_ == QLatin1String("seed")) socket->write(response(200, json{{"data", demoTemplates()}}));
    else if (listing && setup_ == QLatin1String("empty")) socket->write(response(200, json{{"data", json::array()}}));
    else socket->write(response(500, failure));
    socket->disconnectFromHost();
}

}  // namespace velto::notes
