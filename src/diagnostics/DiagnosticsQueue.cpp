#include "diagnostics/DiagnosticsQueue.h"

#include "api/APIError.h"
#include "api/ServiceConnection.h"
#include "core/Ids.h"
#include "store/AppDatabase.h"
#include "store/Database.h"

#include <QPointer>

VELTO_LOGGING_CATEGORY(lcDiagnostics, "velto.diagnostics")

namespace velto::diagnostics {
namespace {

// What the service is told about where a report comes from; a fixed wire value it may rely on.
constexpr const char* kUploadSource = "desktop_macos";

struct PendingRow {
    std::optional<QString> id;
    QString meetingId;
    std::optional<std::string> report;
    std::optional<QString> updatedAt;  // kept as stored, and written back as is on success
    int64_t attempts = 0;
    QString mode;
    std::optional<QString> remoteId;
    int64_t corrected = 0;

    static PendingRow decode(const store::Row& row) {
        PendingRow r;
        r.id = row.get<std::optional<QString>>(0);
        r.meetingId = row.get<std::optional<QString>>(1).value_or(QString());
        r.report = row.get<std::optional<std::string>>(2);
        r.updatedAt = row.get<std::optional<QString>>(3);
        r.attempts = row.get<std::optional<int64_t>>(4).value_or(0);
        r.mode = row.get<std::optional<QString>>(5).value_or(QString());
        r.remoteId = row.get<std::optional<QString>>(6);
        r.corrected = row.get<int64_t>(7);
        return r;
    }
};

}  // namespace

nlohmann::ordered_json diagnosticsUploadBody(const MeetingDiagnostics& report, const std::optional<QString>& remoteMeetingId,
                                             const QString& appVersion) {
    nlohmann::ordered_json body = report.sanitized().toJson();
    if (remoteMeetingId) body["meeting_id"] = remoteMeetingId->toStdString();
    body["source"] = kUploadSource;
    body["app_version"] = appVersion.toStdString();
    return body;
}

QCoro::Task<> uploadDiagnostics(api::VeltoClient& client, QUuid id, std::optional<QString> remoteMeetingId, QString appVersion,
                                MeetingDiagnostics report) {
    api::SendRequest request;
    request.path = QStringLiteral("diagnostics/meetings/") + api::ServiceConnection::pathSegment(core::ids::lower(id));
    request.method = "PUT";
    request.body = diagnosticsUploadBody(report, remoteMeetingId, appVersion);
    auto send = api::areaOf<api::ServiceConnection>(&client)->send(std::move(request));
    co_await send;  // the answer's body is not read
}

DiagnosticsQueue::Upload DiagnosticsQueue::uploadThrough(api::VeltoClient& client) {
    return [&client](QUuid id, std::optional<QString> remote, QString version, MeetingDiagnostics report) {
        return uploadDiagnostics(client, id, std::move(remote), std::move(version), std::move(report));
    };
}

DiagnosticsQueue::DiagnosticsQueue(std::shared_ptr<store::AppDatabase> database, Upload upload, LibraryScope scope,
                                   QString appVersion, core::Clock& clock, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      upload_(std::move(upload)),
      scope_(std::move(scope)),
      appVersion_(std::move(appVersion)),
      clock_(clock) {}

void DiagnosticsQueue::setDraining(bool value) {
    if (draining_ == value) return;
    draining_ = value;
    emit drainingDiagnosticsChanged();
}

void DiagnosticsQueue::storeDiagnosticsReport(store::Database& db, const QUuid& meetingId, const std::string& reportJson,
                                              const QDateTime& now) {
    db.cached("INSERT INTO meeting_diagnostics (id, meeting_id, report, updated_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(meeting_id) DO UPDATE SET report = excluded.report, updated_at = excluded.updated_at, "
              "upload_attempts = 0, next_upload_at = NULL, upload_error = NULL")
        .bind(core::ids::newUpper(), core::ids::upper(meetingId), reportJson, now)
        .execute();
}

void DiagnosticsQueue::markDiagnosticsChanged(store::Database& db, const QString& meetingId, const QDateTime& now) {
    db.cached("UPDATE meeting_diagnostics SET updated_at = ?, upload_error = NULL WHERE meeting_id = ?").bind(now, meetingId).execute();
}

void DiagnosticsQueue::markDiagnosticsUploaded(store::Database& db, const QString& id, const QString& uploadedAt) {
    db.cached("UPDATE meeting_diagnostics SET uploaded_at = ?, upload_attempts = 0, next_upload_at = NULL WHERE id = ?")
        .bind(uploadedAt, id)
        .execute();
}

void DiagnosticsQueue::recordDiagnosticsUploadFailure(store::Database& db, const QString& id, const QDateTime& nextUploadAt) {
    db.cached("UPDATE meeting_diagnostics SET upload_attempts = upload_attempts + 1, next_upload_at = ? WHERE id = ?")
        .bind(nextUploadAt, id)
        .execute();
}

void DiagnosticsQueue::stopDiagnosticsUpload(store::Database& db, const QString& id, const QString& error) {
    db.cached("UPDATE meeting_diagnostics SET upload_error = ? WHERE id = ?").bind(error, id).execute();
}

std::chrono::seconds DiagnosticsQueue::backoff(int64_t attemptsBefore) {
    using namespace std::chrono_literals;
    if (attemptsBefore <= 0) return 60s;
    if (attemptsBefore == 1) return 300s;
    if (attemptsBefore == 2) return 900s;
    return 3600s;
}

std::optional<QString> DiagnosticsQueue::stopReason(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const api::APIError& error) {
        switch (error.kind()) {
        case api::APIError::Kind::forbidden: return QString::fromLatin1(kRefused);
        case api::APIError::Kind::notFound: return QString::fromLatin1(kMeetingDeleted);
        case api::APIError::Kind::server:
            if (error.status() == 400 || error.status() == 413 || error.status() == 422) return QString::fromLatin1(kRefused);
            return std::nullopt;
        default: return std::nullopt;
        }
    } catch (...) {
        return std::nullopt;
    }
}

void DiagnosticsQueue::keepDiagnostics(const MeetingDiagnostics& report, const QUuid& meetingId) {
    try {
        // Sanitised first: a non-finite number has no JSON form and would lose the whole report.
        const std::string json = report.sanitized().toJsonText();
        const QDateTime now = clock_.now();
        database_->queue().write([&](store::Database& db) { storeDiagnosticsReport(db, meetingId, json, now); });
    } catch (const std::exception& error) {
        qCWarning(lcDiagnostics).noquote() << QStringLiteral("Velto couldn't keep a meeting's diagnostics: %1")
                                                  .arg(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> DiagnosticsQueue::uploadPendingDiagnostics() {
    if (draining_) co_return;
    if (!scope_.syncEnabled || !scope_.syncEnabled()) co_return;
    const std::optional<QString> owner = scope_.ownerId ? scope_.ownerId() : std::nullopt;
    if (!owner) co_return;
    const std::optional<QString> organization = scope_.organizationId ? scope_.organizationId() : std::nullopt;

    QPointer<DiagnosticsQueue> self(this);
    std::shared_ptr<store::AppDatabase> database = database_;
    setDraining(true);

    std::string sql =
        "SELECT d.id, d.meeting_id, d.report, d.updated_at, d.upload_attempts, m.mode, m.remote_id, "
        "(SELECT COUNT(*) FROM transcript_segments s WHERE s.meeting_id = d.meeting_id AND s.speaker_corrected_at IS NOT NULL) "
        "FROM meeting_diagnostics d JOIN meetings m ON m.id = d.meeting_id "
        "WHERE (d.uploaded_at IS NULL OR d.uploaded_at < d.updated_at) AND d.upload_error IS NULL "
        "AND (m.mode <> 'cloud' OR m.remote_id IS NOT NULL) AND m.owner_user_id = ? AND m.completed_at IS NOT NULL AND ";
    store::Arguments arguments{*owner};
    if (organization) {
        sql += "(m.organization_id IS NULL OR m.organization_id = ?)";
        arguments.emplace_back(*organization);
    } else {
        sql += "1";
    }
    sql += " AND (d.next_upload_at IS NULL OR d.next_upload_at <= ?)";
    arguments.emplace_back(clock_.now());

    std::vector<PendingRow> rows;
    try {
        auto read = database->queue().readAsync([sql, arguments](store::Database& db) {
            return db.fetchAllArguments<PendingRow>(sql, arguments);
        });
        rows = co_await read;
    } catch (const std::exception& error) {
        qCDebug(lcDiagnostics) << "pending diagnostics could not be read:" << error.what();
    }

    for (PendingRow& row : rows) {
        if (!self) co_return;
        const auto id = row.id ? core::ids::parse(*row.id) : std::nullopt;
        if (!id || !row.report || !row.updatedAt) continue;
        MeetingDiagnostics report;
        try {
            report = MeetingDiagnostics::fromJsonText(*row.report);
        } catch (const DiagnosticsError&) {
            continue;  // left untouched, skipped at every drain
        }
        report.speakers.corrected = row.corrected;
        const std::optional<QString> remote = row.mode == QLatin1String("cloud") ? row.remoteId : std::nullopt;

        std::exception_ptr failure;
        try {
            auto send = upload_(*id, remote, appVersion_, report);
            co_await send;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;

        const QString rowId = *row.id;
        try {
            if (!failure) {
                const QString uploadedAt = *row.updatedAt;
                auto write = database->queue().writeAsync(
                    [rowId, uploadedAt](store::Database& db) { markDiagnosticsUploaded(db, rowId, uploadedAt); });
                co_await write;
            } else if (const auto reason = stopReason(failure)) {
                const QString error = *reason;
                auto write = database->queue().writeAsync([rowId, error](store::Database& db) { stopDiagnosticsUpload(db, rowId, error); });
                co_await write;
            } else {
                const QDateTime next = clock_.now().addSecs(backoff(row.attempts).count());
                auto write = database->queue().writeAsync(
                    [rowId, next](store::Database& db) { recordDiagnosticsUploadFailure(db, rowId, next); });
                co_await write;
            }
        } catch (const std::exception&) {
            // A failed row write is ignored; the row is met again at a later drain.
        }
    }
    if (self) setDraining(false);
}

}  // namespace velto::diagnostics
