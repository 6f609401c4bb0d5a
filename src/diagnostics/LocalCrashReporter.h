#pragma once
// The crash reporter of the running application. start() installs handlers for the fatal signals
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and for uncaught C++ exceptions, then sends the crash
// records that earlier runs left to the endpoint, one POST of a JSON object each
// ({"environment", "user_id", "kind", "signal", "time"}), deleting each record the endpoint accepts.
// A handler writes its record with plain system calls into a path prepared at start, then lets the
// default action end the process. Only one reporter can be installed per process.

#include "diagnostics/CrashReporter.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace velto::diagnostics::crash {

class LocalCrashReporter final : public QObject, public CrashReporter {
    Q_OBJECT
public:
    // Records go into `folder`; by default "crashes" in the application's cache folder.
    explicit LocalCrashReporter(QString folder = {}, QObject* parent = nullptr);
    ~LocalCrashReporter() override;

    void start(const CrashReporterOptions& options) override;
    void setUser(const std::optional<QString>& userId) override;

    [[nodiscard]] QString folder() const { return folder_; }
    [[nodiscard]] bool isStarted() const { return started_; }
    // Sends the records in the folder; emits sent(count accepted) when every answer is in.
    void sendPendingReports();

    // Writes a record as the handlers do (tests, and the exception handler).
    static void writeRecordForSignal(int signalNumber, const char* kind);

signals:
    void sent(int accepted);

private:
    QString folder_;
    CrashReporterOptions options_;
    bool started_ = false;
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace velto::diagnostics::crash
