#include "ChromiumCallPage.h"

#include "speakers/readers/BrowserMeetingPages.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>

#include <chrono>
#include <thread>

namespace velto::speakers::test {

// Answers every request with the page, each connection on its own, on a thread of its own.
class PageServer : public QThread {
public:
    PageServer(QByteArray page, QSslConfiguration tls) : page_(std::move(page)), tls_(std::move(tls)) {}
    ~PageServer() override {
        quit();
        wait();
    }

    // The port, once listening; 0 when the server could not start.
    quint16 start() {
        QThread::start();
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return started_; });
        return port_;
    }

protected:
    void run() override {
        QSslServer server;
        server.setSslConfiguration(tls_);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
            while (auto* socket = static_cast<QSslSocket*>(server.nextPendingConnection())) serve(socket);
        });
        const bool ok = server.listen(QHostAddress::LocalHost, 0);
        {
            std::lock_guard lock(mutex_);
            port_ = ok ? server.serverPort() : 0;
            started_ = true;
        }
        ready_.notify_all();
        if (ok) exec();
    }

private:
    void serve(QSslSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n")) return;
            const bool page = request->startsWith("GET /abc-defg-hij");
            const QByteArray body = page ? page_ : QByteArray("not here");
            QByteArray head = page ? "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                   : "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n";
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            socket->write(head + body);
            socket->disconnectFromHost();
        });
    }

    QByteArray page_;
    QSslConfiguration tls_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
    quint16 port_ = 0;
};

namespace {
bool run(const QString& program, const QStringList& args, const QString& dir, QByteArray* out = nullptr) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    if (out) *out = p.readAllStandardOutput().trimmed();
    return true;
}
}  // namespace

ChromiumCallPage::ChromiumCallPage(const std::string& parameters) {
    QFile file(QStringLiteral(VELTO_CALL_PAGE));
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = "no call page at " VELTO_CALL_PAGE;
        return;
    }
    const QByteArray page = file.readAll();
    const QString dir = dir_.path();
    // A key and certificate for this run only; the browser trusts exactly this key.
    if (!run(QStringLiteral("openssl"),
             {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
              "key.pem", "-out", "cert.pem", "-days", "1", "-subj", "/CN=meet.google.com", "-addext",
              "subjectAltName=DNS:meet.google.com"},
             dir)) {
        error_ = "openssl could not make a certificate";
        return;
    }
    QByteArray spki;
    if (!run(QStringLiteral("sh"),
             {"-c", "openssl x509 -in cert.pem -pubkey -noout | openssl pkey -pubin -outform der | "
                    "openssl dgst -sha256 -binary | base64"},
             dir, &spki) ||
        spki.isEmpty()) {
        error_ = "openssl could not hash the certificate's key";
        return;
    }
    QFile certFile(dir + "/cert.pem");
    QFile keyFile(dir + "/key.pem");
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    auto tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    server_ = std::make_unique<PageServer>(page, tls);
    const quint16 port = server_->start();
    if (port == 0) {
        error_ = "the page server could not listen";
        return;
    }

    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1"));
    browser_.setProcessEnvironment(env);
    browser_.setProcessChannelMode(QProcess::MergedChannels);
    browser_.setStandardOutputFile(dir + "/browser.log");
    const QStringList args{
        QStringLiteral("--user-data-dir=") + dir + "/profile",
        QStringLiteral("--password-store=basic"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--no-proxy-server"),
        QStringLiteral("--window-size=1200,800"),
        // The meeting host is this run's server, and no other name resolves at all.
        QStringLiteral("--host-resolver-rules=MAP meet.google.com 127.0.0.1:%1, MAP * ~NOTFOUND").arg(port),
        QStringLiteral("--ignore-certificate-errors-spki-list=") + QString::fromLatin1(spki),
        QString::fromStdString(address() + "#" + parameters),
    };
    browser_.start(QStringLiteral("chromium"), args);
    if (!browser_.waitForStarted(10000)) error_ = "chromium did not start";
}

ChromiumCallPage::~ChromiumCallPage() {
    if (browser_.state() != QProcess::NotRunning) {
        browser_.terminate();
        if (!browser_.waitForFinished(5000)) {
            browser_.kill();
            browser_.waitForFinished(5000);
        }
    }
}

std::optional<platform::accessibility::Element> ChromiumCallPage::waitForPage(platform::accessibility::Accessibility& accessibility, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    readers::BrowserMeetingPages pages(accessibility);
    while (std::chrono::steady_clock::now() < until) {
        for (const auto& p : pages.meetingPages()) {
            if (p.service == readers::MeetingService::googleMeet && shown(p.page)) return p.page;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return std::nullopt;
}

std::string ChromiumCallPage::tileName(int i) {
    static const char* first[] = {"Ann", "Bob", "Cleo", "Dev", "Eli", "Fay", "Gus", "Hana", "Ivo", "Jun"};
    static const char* last[] = {"Stone", "Reyes", "Okafor", "Lind", "Park", "Moss", "Quinn", "Sato", "Vale", "West"};
    std::string name = std::string(first[i % 10]) + " " + last[(i / 10) % 10];
    if (i >= 100) name += " " + std::to_string(i / 100);
    return name;
}

std::optional<ChromiumCallPage::Shown> ChromiumCallPage::shown(const platform::accessibility::Element& page) {
    const auto title = page.title();
    if (!title) return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^speaker (\\d+) mic (on|off) tiles (\\d+)$"));
    const auto m = pattern.match(QString::fromStdString(*title));
    if (!m.hasMatch()) return std::nullopt;
    return Shown{m.captured(1).toInt(), m.captured(2) == QLatin1String("on"), m.captured(3).toInt()};
}

}  // namespace velto::speakers::test
