// Titles, call applications and meeting times: the small side data the library keeps for each
// meeting and hands to the service in passes that never fail towards their callers.
#include "core/Ids.h"
#include "store/MeetingLibrary.h"
#include "store/ScopeArguments.h"
#include "store/model/StoredMeeting.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace velto::store {

using store::model::CallApp;
using store::model::MeetingKind;
using store::model::callAppFromText;
using store::model::normalizedMeetingTitle;

namespace {

using Outcome = MeetingService::RequestOutcome;

QString trimmed(const QString& text) { return text.trimmed(); }  // white space and line breaks

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

struct SideRow {
    std::optional<QString> id;
    std::optional<QString> second;
    std::optional<QString> third;
};

std::vector<SideRow> fetchSideRows(Database& db, const std::string& sql, const Arguments& args) {
    std::vector<SideRow> rows;
    Statement& statement = db.cached(sql);
    statement.bindArguments(args);
    while (statement.step()) {
        const Row row = statement.row();
        rows.push_back({row.get<std::optional<QString>>(0), row.get<std::optional<QString>>(1),
                        row.get<std::optional<QString>>(2)});
    }
    statement.reset();
    return rows;
}

}  // namespace

// Titles

QCoro::Task<> MeetingLibrary::rename(QString title, QUuid meetingId) {
    const QString newTitle = trimmed(title);
    if (newTitle.isEmpty()) co_return;
    auto changes = generatedTitleChanges_;
    changes.erase(meetingId);
    setGeneratedTitleChanges(std::move(changes));
    // Only the owner's meetings are renamed.
    const QString owner = ownerId_.value_or(QString());
    const QString key = core::ids::upper(meetingId);
    auto write = database_->queue().writeAsync([newTitle, key, owner](Database& db) {
        db.execute("UPDATE meetings SET title = ?, title_pending = (mode = 'cloud') WHERE id = ? AND owner_user_id = ?",
                   newTitle, key, owner);
    });
    co_await write;
}

QCoro::Task<> MeetingLibrary::pushPendingTitles() {
    if (!syncEnabled_ || !ownerId_ || !service_) co_return;
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    const std::string sql =
        "SELECT id, remote_id, title FROM meetings WHERE title_pending = 1 AND mode = 'cloud' AND remote_id IS NOT NULL "
        "AND owner_user_id = ? AND " + scope.condition.toStdString();
    const Arguments args = withScope({*ownerId_}, scope);
    // What the pass uses is taken now: the library may be gone when a step resumes.
    const auto service = service_;
    const auto database = database_;
    std::vector<SideRow> rows;
    try {
        auto read = database->queue().readAsync([sql, args](Database& db) { return fetchSideRows(db, sql, args); });
        rows = co_await read;
    } catch (const std::exception&) {
    }
    for (const auto& row : rows) {
        if (!row.id || !row.second || !row.third) continue;
        Outcome outcome = Outcome::failed;
        try {
            auto call = service->updateMeetingTitle(*row.second, *row.third);
            outcome = co_await call;
        } catch (const std::exception&) {
        }
        if (outcome != Outcome::accepted && outcome != Outcome::notFound) continue;
        try {
            auto write = database->queue().writeAsync([id = *row.id, title = *row.third](Database& db) {
                db.execute("UPDATE meetings SET title_pending = 0 WHERE id = ? AND title = ?", id, title);
            });
            co_await write;
        } catch (const std::exception&) {
        }
    }
}

void MeetingLibrary::applyGeneratedTitle(const ServiceMeetingTitle& serviceMeeting, const QUuid& meetingId) {
    if (serviceMeeting.isUntitled) return;
    const QString title = trimmed(serviceMeeting.title);
    if (!normalizedMeetingTitle(title)) return;
    try {
        database_->queue().write([&](Database& db) {
            db.execute("UPDATE meetings SET title = ?\nWHERE id = ? AND mode = 'cloud' AND remote_id = ? AND title_pending = 0\n"
                       "  AND (TRIM(title) = '' OR title = ? OR title LIKE ? OR title LIKE ?)",
                       title, core::ids::upper(meetingId), serviceMeeting.id, QStringLiteral("Untitled meeting"),
                       QStringLiteral("Meeting · %"), QStringLiteral("Voice note · %"));
        });
    } catch (const std::exception&) {
    }
}

QCoro::Task<> MeetingLibrary::applySuggestedTitle(std::optional<QString> title, QUuid meetingId) {
    if (!title || !ownerId_ || !organizationIdOfMeeting(meetingId)) co_return;
    const auto stored = storedMeeting(meetingId);
    if (!stored || stored->title || stored->kind == MeetingKind::voiceNote) co_return;
    const QString suggestion = trimmed(*title);
    if (suggestion.isEmpty() || graphemeCount(suggestion) > 80 || suggestion.contains(u'\n') ||
        suggestion.contains(u'\r'))
        co_return;

    const QDateTime at = now();
    auto changes = generatedTitleChanges_;
    std::erase_if(changes, [&](const auto& entry) { return entry.second.createdAt.msecsTo(at) >= 5000; });
    changes[meetingId] = GeneratedTitleChange{suggestion, at};
    setGeneratedTitleChanges(std::move(changes));

    QPointer<MeetingLibrary> self(this);
    const auto owner = ownerId_;
    const auto organization = organizationId_;
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    const QString key = core::ids::upper(meetingId);
    bool written = false;
    try {
        auto write = database_->queue().writeAsync([=](Database& db) {
            const auto current = db.fetchOne<std::optional<QString>>("SELECT title FROM meetings WHERE id = ?", key);
            if (!current) return false;
            const QString storedTitle = current->value_or(QString());
            if (!trimmed(storedTitle).isEmpty()) return false;
            const std::string sql =
                "UPDATE meetings SET title = ? WHERE id = ? AND title = ?\nAND title_pending = 0 AND completed_at IS NOT "
                "NULL\nAND owner_user_id = ? AND " + scope.condition.toStdString();
            db.executeArguments(sql, withScope({suggestion, key, storedTitle, *owner}, scope));
            return db.changes() == 1;
        });
        written = co_await write;
    } catch (...) {
        if (self) {
            auto after = self->generatedTitleChanges_;
            after.erase(meetingId);
            self->setGeneratedTitleChanges(std::move(after));
        }
        throw;
    }
    if (!self) co_return;
    if (!written || self->ownerId_ != owner || self->organizationId_ != organization) {
        auto after = self->generatedTitleChanges_;
        after.erase(meetingId);
        self->setGeneratedTitleChanges(std::move(after));
    }
}

// Call application

void MeetingLibrary::setCallApp(CallApp app, const QUuid& meetingId) {
    if (ownerId_) {
        try {
            database_->queue().write([&](Database& db) {
                db.execute("UPDATE meetings SET call_app = ?, call_app_pending = (mode = 'cloud') WHERE id = ? AND "
                           "owner_user_id = ? AND call_app IS NULL",
                           rawText(app), core::ids::upper(meetingId), *ownerId_);
            });
        } catch (const std::exception&) {
        }
    }
    pushPendingCallApps();  // runs on; the task frees itself when done
}

std::optional<CallApp> MeetingLibrary::callApp(const QUuid& meetingId) const {
    try {
        const auto text = database_->queue().read([&](Database& db) {
            return db.fetchOne<std::optional<QString>>("SELECT call_app FROM meetings WHERE id = ?", core::ids::upper(meetingId));
        });
        if (!text || !*text) return std::nullopt;
        return callAppFromText(**text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<> MeetingLibrary::pushPendingCallApps() {
    if (!syncEnabled_ || !ownerId_ || !service_) co_return;
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    const std::string sql =
        "SELECT id, remote_id, call_app FROM meetings\nWHERE call_app_pending = 1 AND call_app IS NOT NULL AND mode = "
        "'cloud' AND remote_id IS NOT NULL\n  AND owner_user_id = ? AND " + scope.condition.toStdString();
    const Arguments args = withScope({*ownerId_}, scope);
    // What the pass uses is taken now: the library may be gone when a step resumes.
    const auto service = service_;
    const auto database = database_;
    std::vector<SideRow> rows;
    try {
        auto read = database->queue().readAsync([sql, args](Database& db) { return fetchSideRows(db, sql, args); });
        rows = co_await read;
    } catch (const std::exception&) {
    }
    for (const auto& row : rows) {
        if (!row.id || !row.second || !row.third || !callAppFromText(*row.third)) continue;
        Outcome outcome = Outcome::failed;
        try {
            auto call = service->patchCallApp(*row.second, *row.third);
            outcome = co_await call;
        } catch (const std::exception&) {
        }
        if (outcome == Outcome::failed) continue;
        try {
            auto write = database->queue().writeAsync([id = *row.id, app = *row.third](Database& db) {
                db.execute("UPDATE meetings SET call_app_pending = 0 WHERE id = ? AND call_app = ?", id, app);
            });
            co_await write;
        } catch (const std::exception&) {
        }
    }
}

// Meeting times

QCoro::Task<> MeetingLibrary::reportMeetingTimes() {
    if (!reportsMeetingTimes_ || reportingMeetingTimes_ || !ownerId_ || !service_) co_return;
    reportingMeetingTimes_ = true;
    emit reportingMeetingTimesChanged();
    QPointer<MeetingLibrary> self(this);
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    const QDateTime cutOff = now().addSecs(-2'678'400);
    const std::string sql =
        "SELECT id, started_at, ended_at FROM meetings\nWHERE mode = ? AND owner_user_id = ? AND completed_at IS NOT NULL "
        "AND times_reported_at IS NULL\n  AND ended_at > ? AND " + scope.condition.toStdString();
    const Arguments args = withScope({QStringLiteral("local"), *ownerId_, cutOff}, scope);
    struct TimesRow {
        std::optional<QString> id;
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
    };
    std::vector<TimesRow> rows;
    try {
        auto read = database_->queue().readAsync([sql, args](Database& db) {
            std::vector<TimesRow> out;
            Statement& statement = db.cached(sql);
            statement.bindArguments(args);
            while (statement.step()) {
                const Row row = statement.row();
                TimesRow r;
                r.id = row.get<std::optional<QString>>(0);
                try {
                    r.start = row.get<std::optional<QDateTime>>(1);
                    r.end = row.get<std::optional<QDateTime>>(2);
                } catch (const std::exception&) {
                }
                out.push_back(std::move(r));
            }
            statement.reset();
            return out;
        });
        rows = co_await read;
    } catch (const std::exception&) {
    }
    const auto service = service_;
    const auto database = database_;
    const core::Clock* clock = clock_;
    for (const auto& row : rows) {
        if (!row.id || !row.start || !row.end) continue;
        const QUuid uuid(*row.id);
        if (uuid.isNull()) continue;
        Outcome outcome = Outcome::failed;
        try {
            auto call = service->reportMeetingTimes(uuid, *row.start, *row.end);
            outcome = co_await call;
        } catch (const std::exception&) {
        }
        if (outcome != Outcome::accepted && outcome != Outcome::badRequest) break;
        if (!self) co_return;
        try {
            auto write = database->queue().writeAsync([id = *row.id, at = clock->now()](Database& db) {
                db.execute("UPDATE meetings SET times_reported_at = ? WHERE id = ?", at, id);
            });
            co_await write;
        } catch (const std::exception&) {
        }
    }
    if (!self) co_return;
    reportingMeetingTimes_ = false;
    emit reportingMeetingTimesChanged();
}

}  // namespace velto::store
