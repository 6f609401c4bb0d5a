#pragma once
// The meeting library's diagnostics queue: one report per meeting in `meeting_diagnostics`, sent to
// the service (PUT "diagnostics/meetings/<row id>") after the meeting, and again whenever it is
// stored anew or marked changed. Failures back off 60, 300, 900 and then 3600 s; the service's
// refusals (forbidden; 400, 413, 422; not found) stop the row until it changes.
//
// The queue works for the meeting library: it reads the signed-in owner, the current organisation
// and whether the workspace lets meetings be sent through `LibraryScope`, and runs on the main thread.
// Reports are sanitised before they are stored, so a stray non-finite measurement can never make a
// report unstorable or unreadable.

#include "core/Clock.h"
#include "core/Logging.h"
#include "diagnostics/MeetingDiagnostics.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

VELTO_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

namespace velto::api {
class VeltoClient;
}
namespace velto::store {
class AppDatabase;
class Database;
}  // namespace velto::store

namespace velto::diagnostics {

// The body of the diagnostics upload: the sanitised report's five keys, then "meeting_id" (when
// given), "source" and "app_version".
nlohmann::ordered_json diagnosticsUploadBody(const MeetingDiagnostics& report, const std::optional<QString>& remoteMeetingId,
                                             const QString& appVersion);
// PUT "diagnostics/meetings/<id in lower case>" with that body; throws APIError.
QCoro::Task<> uploadDiagnostics(api::VeltoClient& client, QUuid id, std::optional<QString> remoteMeetingId, QString appVersion,
                                MeetingDiagnostics report);

class DiagnosticsQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool drainingDiagnostics READ drainingDiagnostics NOTIFY drainingDiagnosticsChanged)
public:
    struct LibraryScope {
        std::function<std::optional<QString>()> ownerId;
        std::function<std::optional<QString>()> organizationId;
        std::function<bool()> syncEnabled;
    };
    using Upload = std::function<QCoro::Task<>(QUuid id, std::optional<QString> remoteMeetingId, QString appVersion,
                                               MeetingDiagnostics report)>;

    static constexpr const char* kMeetingDeleted = "meeting_deleted";
    static constexpr const char* kRefused = "refused";

    DiagnosticsQueue(std::shared_ptr<store::AppDatabase> database, Upload upload, LibraryScope scope, QString appVersion,
                     core::Clock& clock = core::Clock::system(), QObject* parent = nullptr);
    // Uploads through the service client (which must outlive the queue).
    static Upload uploadThrough(api::VeltoClient& client);

    [[nodiscard]] bool drainingDiagnostics() const { return draining_; }

    // Stores or replaces the meeting's report, synchronously; a failure is logged, never thrown.
    void keepDiagnostics(const MeetingDiagnostics& report, const QUuid& meetingId);
    // Drains the pending rows one at a time; returns when the drain ends. Never throws.
    QCoro::Task<> uploadPendingDiagnostics();

    // The statements, each run inside the caller's write transaction.
    static void storeDiagnosticsReport(store::Database& db, const QUuid& meetingId, const std::string& reportJson,
                                       const QDateTime& now);
    // Marks the report to be sent again (a speaker correction changed its count); no row is no error.
    static void markDiagnosticsChanged(store::Database& db, const QString& meetingId, const QDateTime& now);
    static void markDiagnosticsUploaded(store::Database& db, const QString& id, const QString& uploadedAt);
    static void recordDiagnosticsUploadFailure(store::Database& db, const QString& id, const QDateTime& nextUploadAt);
    static void stopDiagnosticsUpload(store::Database& db, const QString& id, const QString& error);

    // The wait after a failure, by the failed attempts before it.
    static std::chrono::seconds backoff(int64_t attemptsBefore);
    // The stored refusal for a failure, or none when it is retried later.
    static std::optional<QString> stopReason(const std::exception_ptr& failure);

signals:
    void drainingDiagnosticsChanged();

private:
    void setDraining(bool value);

    std::shared_ptr<store::AppDatabase> database_;
    Upload upload_;
    LibraryScope scope_;
    QString appVersion_;
    core::Clock& clock_;
    bool draining_ = false;
};

}  // namespace velto::diagnostics
