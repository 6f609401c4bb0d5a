#include "diagnostics/LocalCrashReporter.h"

#include "core/Dates.h"
#include "core/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <memory>
#include <time.h>
#include <unistd.h>

namespace velto::diagnostics::crash {
namespace {

// Prepared at start so the handlers only copy bytes and call write(2).
char recordFolder[1024] = {};
char userId[128] = {};
std::atomic<bool> installed{false};
std::atomic<bool> writing{false};
std::terminate_handler previousTerminate = nullptr;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

size_t appendText(char* out, size_t at, size_t capacity, const char* text) {
    while (*text && at + 1 < capacity) out[at++] = *text++;
    out[at] = 0;
    return at;
}

size_t appendNumber(char* out, size_t at, size_t capacity, long long value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 23);
    if (negative) at = appendText(out, at, capacity, "-");
    while (n > 0 && at + 1 < capacity) out[at++] = digits[--n];
    out[at] = 0;
    return at;
}

void writeRecord(int signalNumber, const char* kind) {
    if (!recordFolder[0] || writing.exchange(true)) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[1200];
    size_t at = appendText(path, 0, sizeof path, recordFolder);
    at = appendText(path, at, sizeof path, "/crash-");
    at = appendNumber(path, at, sizeof path, static_cast<long long>(now.tv_sec));
    at = appendText(path, at, sizeof path, "-");
    at = appendNumber(path, at, sizeof path, static_cast<long long>(getpid()));
    appendText(path, at, sizeof path, ".record");
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char body[512];
    size_t n = appendText(body, 0, sizeof body, "kind=");
    n = appendText(body, n, sizeof body, kind);
    n = appendText(body, n, sizeof body, "\nsignal=");
    n = appendNumber(body, n, sizeof body, signalNumber);
    n = appendText(body, n, sizeof body, "\ntime=");
    n = appendNumber(body, n, sizeof body, static_cast<long long>(now.tv_sec));
    n = appendText(body, n, sizeof body, "\nuser=");
    n = appendText(body, n, sizeof body, userId);
    n = appendText(body, n, sizeof body, "\n");
    [[maybe_unused]] ssize_t written = ::write(fd, body, n);
    ::close(fd);
}

void onFatalSignal(int signalNumber) {
    writeRecord(signalNumber, "signal");
    // SA_RESETHAND restored the default action: raising again ends the process as it would have.
    std::raise(signalNumber);
}

void onTerminate() {
    writeRecord(SIGABRT, "uncaught_exception");
    if (previousTerminate) previousTerminate();
    std::abort();
}

class NoReportCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

std::map<std::string, std::string> parseRecord(const QByteArray& bytes) {
    std::map<std::string, std::string> fields;
    for (const QByteArray& line : bytes.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0) fields[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return fields;
}

}  // namespace

LocalCrashReporter::LocalCrashReporter(QString folder, QObject* parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? core::paths::cacheDirectory() + QStringLiteral("/crashes") : std::move(folder)),
      network_(new QNetworkAccessManager(this)) {
    network_->setCookieJar(new NoReportCookies(network_));
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    network_->setTransferTimeout(30'000);
}

LocalCrashReporter::~LocalCrashReporter() = default;

void LocalCrashReporter::writeRecordForSignal(int signalNumber, const char* kind) {
    writeRecord(signalNumber, kind);
    writing = false;
}

void LocalCrashReporter::start(const CrashReporterOptions& options) {
    if (started_) return;
    options_ = options;
    started_ = true;
    QDir().mkpath(folder_);
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!installed.exchange(true)) {
        const QByteArray path = QFile::encodeName(folder_);
        std::strncpy(recordFolder, path.constData(), sizeof recordFolder - 1);
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_ONSTACK;
        for (int s : kSignals) sigaction(s, &action, nullptr);
        if (options.reportsUncaughtExceptions) previousTerminate = std::set_terminate(onTerminate);
    }
    sendPendingReports();
}

void LocalCrashReporter::setUser(const std::optional<QString>& user) {
    const QByteArray bytes = user ? user->toUtf8().left(sizeof userId - 1) : QByteArray();
    std::memset(userId, 0, sizeof userId);
    std::memcpy(userId, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void LocalCrashReporter::sendPendingReports() {
    const QUrl endpoint(options_.endpoint);
    const QStringList files = QDir(folder_).entryList({QStringLiteral("crash-*.record")}, QDir::Files, QDir::Name);
    if (!started_ || !endpoint.isValid() || files.isEmpty()) {
        emit sent(0);
        return;
    }
    auto remaining = std::make_shared<int>(static_cast<int>(files.size()));
    auto accepted = std::make_shared<int>(0);
    for (const QString& name : files) {
        const QString path = folder_ + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (--*remaining == 0) emit sent(*accepted);
            continue;
        }
        auto fields = parseRecord(file.read(4096));
        const qint64 seconds = QByteArray::fromStdString(fields["time"]).toLongLong();
        nlohmann::json body = {
            {"environment", options_.environment.toStdString()},
            {"kind", fields["kind"]},
            {"signal", QByteArray::fromStdString(fields["signal"]).toInt()},
            {"time", core::dates::formatInternetDateTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC))},
        };
        // The user's identifier is an account id, not personal information such as a name or address.
        if (!fields["user"].empty()) body["user_id"] = fields["user"];
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(body.dump()));
        connect(reply, &QNetworkReply::finished, this, [this, reply, path, remaining, accepted] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
                QFile::remove(path);
                ++*accepted;
            }
            if (--*remaining == 0) emit sent(*accepted);
        });
    }
}

}  // namespace velto::diagnostics::crash
