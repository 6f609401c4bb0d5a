#include "store/annotations/AnnotationQueue.h"

#include "api/MeetingClient.h"
#include "core/Ids.h"
#include "store/MeetingLibrary.h"
#include "store/ScreenshotFiles.h"
#include "store/notebook/MeetingNotebooks.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace velto::store::annotations {

namespace {

constexpr const char* kInsert =
    "    INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, file_path, created_at)\n"
    "    VALUES (?, ?, 'screenshot', ?, ?, ?)";

constexpr const char* kScreenshots =
    "    SELECT a.id, a.at_seconds, a.file_path, a.uploaded_at, a.upload_error, a.created_at, m.mode\n"
    "    FROM meeting_annotations a JOIN meetings m ON m.id = a.meeting_id\n"
    "    WHERE a.meeting_id = ? AND a.kind = 'screenshot' ORDER BY a.at_seconds";

constexpr const char* kNotes =
    "    SELECT a.id, a.at_seconds, a.text, a.uploaded_at, a.upload_error, a.created_at, m.mode\n"
    "    FROM meeting_annotations a JOIN meetings m ON m.id = a.meeting_id\n"
    "    WHERE a.meeting_id = ? AND a.kind = 'note' ORDER BY a.at_seconds, a.created_at";

constexpr const char* kDue =
    "    SELECT a.id, a.kind, a.at_seconds, a.file_path, a.text, a.upload_attempts, m.remote_id\n"
    "    FROM meeting_annotations a JOIN meetings m ON m.id = a.meeting_id\n"
    "    WHERE a.kind IN ('screenshot', 'note') AND a.uploaded_at IS NULL AND a.upload_error IS NULL\n"
    "      AND m.mode = 'cloud' AND m.remote_id IS NOT NULL AND m.owner_user_id = ?\n"
    "      AND ";

struct DueRow {
    std::optional<QString> id;
    std::optional<QString> kind;
    std::optional<QString> remoteId;
    std::optional<QString> filePath;
    std::optional<QString> text;
    int64_t attempts = 0;
    double atSeconds = 0;
};

bool isRefusedStatus(int status) { return status == 400 || status == 413 || status == 415 || status == 422; }

// The final error a failure stands for; none when it is retried.
std::optional<AnnotationUploadError> finalError(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const api::APIError& error) {
        switch (error.kind()) {
        case api::APIError::Kind::forbidden: return AnnotationUploadError::refused;
        case api::APIError::Kind::notFound: return AnnotationUploadError::meetingDeleted;
        case api::APIError::Kind::server:
            if (isRefusedStatus(error.status())) return AnnotationUploadError::refused;
            return std::nullopt;
        default: return std::nullopt;
        }
    } catch (...) {
        return std::nullopt;
    }
}

QString describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const api::APIError& error) {
        return error.localizedDescription();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QCoro::Task<> runLibraryPass(QPointer<AnnotationQueue> queue) {
    if (!queue) co_return;
    auto pass = queue->uploadPendingAnnotations(std::nullopt, false);
    co_await pass;
}

}  // namespace

QString rawText(AnnotationUploadError error) {
    switch (error) {
    case AnnotationUploadError::fileMissing: return QStringLiteral("file_missing");
    case AnnotationUploadError::meetingDeleted: return QStringLiteral("meeting_deleted");
    case AnnotationUploadError::refused: return QStringLiteral("refused");
    }
    return {};
}

std::optional<AnnotationUploadError> annotationUploadErrorFromText(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    for (auto error : {AnnotationUploadError::fileMissing, AnnotationUploadError::meetingDeleted, AnnotationUploadError::refused})
        if (*text == rawText(error)) return error;
    return std::nullopt;
}

AnnotationQueue::AnnotationQueue(MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client,
                                 notebook::MeetingNotebooks* notebooks, QObject* parent)
    : QObject(parent), library_(&library), client_(std::move(client)), notebooks_(notebooks) {}

AnnotationQueue::~AnnotationQueue() = default;

void AnnotationQueue::installAsLibraryPass() {
    if (!library_) return;
    QPointer<AnnotationQueue> self(this);
    library_->setQueuePass(MeetingLibrary::QueuePass::annotations, [self] { return runLibraryPass(self); });
}

AnnotationQueue& AnnotationQueue::attach(MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client) {
    if (AnnotationQueue* attached = of(library)) return *attached;
    auto* notebooks = new notebook::MeetingNotebooks(library, client, &library);
    auto* queue = new AnnotationQueue(library, std::move(client), notebooks, &library);
    queue->installAsLibraryPass();
    return *queue;
}

AnnotationQueue* AnnotationQueue::of(const MeetingLibrary& library) {
    return library.findChild<AnnotationQueue*>(QString(), Qt::FindDirectChildrenOnly);
}

notebook::MeetingNotebooks* AnnotationQueue::notebooks() const { return notebooks_.data(); }

int AnnotationQueue::retryDelaySeconds(int64_t attempt) {
    if (attempt <= 1) return 60;
    if (attempt == 2) return 300;
    if (attempt == 3) return 900;
    return 3600;
}

void AnnotationQueue::insertScreenshot(Database& db, const MeetingScreenshot& screenshot, const QUuid& meetingId) {
    db.execute(kInsert, core::ids::upper(screenshot.id), core::ids::upper(meetingId), screenshot.at,
               screenshot.fileURL.toLocalFile(), screenshot.takenAt);
}

std::vector<MeetingScreenshot> AnnotationQueue::screenshots(const QUuid& meetingId) const {
    if (!library_) return {};
    const QString id = core::ids::upper(meetingId);
    try {
        return library_->database().queue().read([&](Database& db) {
            std::vector<MeetingScreenshot> out;
            Statement& statement = db.cached(kScreenshots);
            statement.bind(id);
            while (statement.step()) {
                const Row row = statement.row();
                const auto uuid = core::ids::parse(row.get<QString>(0));
                const auto path = row.get<std::optional<QString>>(2);
                if (!uuid || !path) continue;
                out.push_back({*uuid, row.get<double>(1), QUrl::fromLocalFile(*path), row.get<QDateTime>(5),
                               row.get<std::optional<QDateTime>>(3), row.get<std::optional<QString>>(6) == QStringLiteral("cloud"),
                               annotationUploadErrorFromText(row.get<std::optional<QString>>(4))});
            }
            statement.reset();
            return out;
        });
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<PersonalNote> AnnotationQueue::personalNotes(Database& db, const QUuid& meetingId) {
    std::vector<PersonalNote> out;
    Statement& statement = db.cached(kNotes);
    statement.bind(core::ids::upper(meetingId));
    try {
        while (statement.step()) {
            const Row row = statement.row();
            const auto uuid = core::ids::parse(row.get<QString>(0));
            const auto text = row.get<std::optional<QString>>(2);
            if (!uuid || !text) continue;
            out.push_back({*uuid, row.get<double>(1), *text, row.get<QDateTime>(5), row.get<std::optional<QDateTime>>(3),
                           row.get<std::optional<QString>>(6) == QStringLiteral("cloud"),
                           annotationUploadErrorFromText(row.get<std::optional<QString>>(4))});
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    return out;
}

void AnnotationQueue::setDraining(bool draining) {
    if (draining_ == draining) return;
    draining_ = draining;
    emit drainingScreenshotsChanged();
}

QCoro::Task<> AnnotationQueue::markAnnotationUploaded(QString annotationId) {
    if (!library_) co_return;
    const QDateTime stamp = now();
    try {
        auto write = library_->database().queue().writeAsync([annotationId, stamp](Database& db) {
            db.execute("UPDATE meeting_annotations SET uploaded_at = ? WHERE id = ?", stamp, annotationId);
        });
        co_await write;
    } catch (const std::exception&) {
        // The row stays pending; a later pass sends it again with the same client id.
    }
}

QCoro::Task<> AnnotationQueue::scheduleAnnotationRetry(QString annotationId, QDateTime next) {
    if (!library_) co_return;
    try {
        auto write = library_->database().queue().writeAsync([annotationId, next](Database& db) {
            db.execute("UPDATE meeting_annotations SET upload_attempts = upload_attempts + 1, next_upload_at = ? WHERE id = ?",
                       next, annotationId);
        });
        co_await write;
    } catch (const std::exception&) {
    }
}

QCoro::Task<> AnnotationQueue::markAnnotationFailed(QString annotationId, AnnotationUploadError error) {
    if (!library_) co_return;
    const QString text = rawText(error);
    try {
        auto write = library_->database().queue().writeAsync([annotationId, text](Database& db) {
            db.execute("UPDATE meeting_annotations SET upload_error = ? WHERE id = ?", text, annotationId);
        });
        co_await write;
    } catch (const std::exception&) {
    }
}

QCoro::Task<> AnnotationQueue::uploadPendingAnnotations(std::optional<QUuid> meetingId, bool ignoreRetryTimes) {
    QPointer<AnnotationQueue> self(this);
    if (notebooks_) {
        auto push = notebooks_->pushPendingNotebooks(meetingId);
        co_await push;
    }
    if (!self || !library_) co_return;
    if (draining_ || !library_->syncEnabled() || !library_->ownerId()) co_return;
    setDraining(true);

    // The query: due rows of the owner's cloud meetings with a service id, inside the scope.
    std::string sql = kDue;
    Arguments arguments{*library_->ownerId()};
    const MeetingLibrary::Scope scope = library_->scopeClause(QStringLiteral("m.organization_id"));
    sql += scope.condition.toStdString();
    arguments.insert(arguments.end(), scope.arguments.begin(), scope.arguments.end());
    if (meetingId) {
        sql += " AND a.meeting_id = ?";
        arguments.emplace_back(core::ids::upper(*meetingId));
    }
    if (!ignoreRetryTimes) {
        sql += " AND (a.next_upload_at IS NULL OR a.next_upload_at <= ?)";
        arguments.emplace_back(now());
    }
    sql += " ORDER BY a.created_at";

    std::vector<DueRow> rows;
    try {
        auto read = library_->database().queue().readAsync([sql, arguments](Database& db) {
            std::vector<DueRow> out;
            Statement& statement = db.cached(sql);
            statement.bindArguments(arguments);
            while (statement.step()) {
                const Row row = statement.row();
                try {
                    out.push_back({row.get<std::optional<QString>>(0), row.get<std::optional<QString>>(1),
                                   row.get<std::optional<QString>>(6), row.get<std::optional<QString>>(3),
                                   row.get<std::optional<QString>>(4), row.get<int64_t>(5), row.get<double>(2)});
                } catch (const RowDecodingError&) {
                    // A row whose numbers do not read stays as it is.
                }
            }
            statement.reset();
            return out;
        });
        rows = co_await read;
    } catch (const std::exception&) {
        rows.clear();
    }

    for (const DueRow& row : rows) {
        if (!self) co_return;
        if (!library_) break;
        if (!row.id || !row.kind || !row.remoteId) continue;
        const int64_t position = api::meetingwire::milliseconds(row.atSeconds);
        std::exception_ptr failure;
        if (*row.kind == QLatin1String("note")) {
            if (!row.text) continue;
            try {
                auto send = api::areaOf<api::MeetingClient>(client_.get())->addNoteAnnotation(*row.remoteId, *row.id, position, *row.text);
                co_await send;
            } catch (...) {
                failure = std::current_exception();
            }
        } else {
            if (!row.filePath) continue;
            // A path outside the screenshots folder is never opened: the row ends as a missing file.
            const auto path = screenshotfiles::confined(*row.filePath);
            QFile file(path.value_or(QString()));
            QByteArray bytes;
            bool readable = path && file.open(QIODevice::ReadOnly);
            if (readable) {
                bytes = file.readAll();
                readable = file.error() == QFileDevice::NoError;
            }
            if (!readable) {
                auto mark = markAnnotationFailed(*row.id, AnnotationUploadError::fileMissing);
                co_await mark;
                continue;
            }
            try {
                auto send = api::areaOf<api::MeetingClient>(client_.get())->uploadScreenshot(*row.remoteId, *row.id, position, bytes, QFileInfo(*path).fileName());
                co_await send;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (!self) co_return;
        if (!library_) break;

        if (!failure) {
            auto mark = markAnnotationUploaded(*row.id);
            co_await mark;
            continue;
        }
        if (const auto refusal = finalError(failure)) {
            auto mark = markAnnotationFailed(*row.id, *refusal);
            co_await mark;
            continue;
        }
        const int64_t attempt = row.attempts + 1;
        auto retry = scheduleAnnotationRetry(*row.id, now().addSecs(retryDelaySeconds(attempt)));
        co_await retry;
        qInfo().noquote() << QStringLiteral("Velto %1 upload failed (attempt %2), retrying: %3")
                                 .arg(*row.kind)
                                 .arg(attempt)
                                 .arg(describe(failure));
    }
    if (self) setDraining(false);
}

}  // namespace velto::store::annotations
