#pragma once
// A meeting library over a temporary database, with fake time, an in-memory preference store and
// a fake service.
#include "core/EventWait.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "core/Dates.h"
#include "core/Ids.h"
#include "core/Strings.h"
#include "core/Preferences.h"
#include "store/MeetingLibrary.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace velto::test {

namespace detail {
template <class E>
QCoro::Task<bool> failsWith(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (const E&) {
        co_return true;
    } catch (...) {
    }
    co_return false;
}
}  // namespace detail

// Whether the task fails with E.
template <class E>
bool failsWith(QCoro::Task<> task) {
    auto wrapped = detail::failsWith<E>(std::move(task));
    return QCoro::waitFor(wrapped);
}

class FakeMeetingService : public store::MeetingService {
public:
    std::vector<QString> deleted;
    store::MeetingService::DeleteOutcome outcome = store::MeetingService::DeleteOutcome::deleted;
    bool throwRefusal = false;
    QCoro::Task<DeleteOutcome> deleteMeeting(QString remoteId) override {
        deleted.push_back(remoteId);
        if (throwRefusal) throw std::runtime_error("forbidden");
        co_return outcome;
    }

    // Side requests: each call is recorded; the outcome is scripted per call (then `sideOutcome`).
    using Outcome = store::MeetingService::RequestOutcome;
    std::vector<std::pair<QString, QString>> titles;    // remote id, title
    std::vector<std::pair<QString, QString>> callApps;  // remote id, text
    std::vector<QUuid> reportedTimes;
    std::deque<Outcome> scripted;
    Outcome sideOutcome = Outcome::accepted;
    std::function<void()> duringRequest;  // runs inside each side request
    Outcome next() {
        if (duringRequest) duringRequest();
        if (scripted.empty()) return sideOutcome;
        const Outcome o = scripted.front();
        scripted.pop_front();
        return o;
    }
    QCoro::Task<Outcome> updateMeetingTitle(QString remoteId, QString title) override {
        titles.emplace_back(remoteId, title);
        co_return next();
    }
    QCoro::Task<Outcome> patchCallApp(QString remoteId, QString callApp) override {
        callApps.emplace_back(remoteId, callApp);
        co_return next();
    }
    QCoro::Task<Outcome> reportMeetingTimes(QUuid id, QDateTime, QDateTime) override {
        reportedTimes.push_back(id);
        co_return next();
    }

    // Meeting upload: every call recorded in order ("create", "sync <remote>", "file <folder> <remote>",
    // "get <remote>"); failures scripted per call, first come first served.
    std::vector<std::string> calls;
    std::vector<store::MeetingUpload> uploads;  // the bodies of create and sync, in order
    std::deque<std::optional<store::ServiceError>> failures;
    std::map<QString, QDateTime> createdAt;  // the service's copies; others are unknown
    std::function<void()> duringUpload;      // runs inside each create and sync
    bool holdUploads = false;                 // while set, creates and syncs wait (on real time)
    int created = 0;
    QCoro::Task<> held() {
        while (holdUploads) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    }
    void fail() {
        if (failures.empty()) return;
        auto f = failures.front();
        failures.pop_front();
        if (f) throw *f;
    }
    QCoro::Task<QString> createMeeting(store::MeetingUpload upload) override {
        calls.push_back("create");
        uploads.push_back(upload);
        co_await held();
        if (duringUpload) duringUpload();
        fail();
        co_return QStringLiteral("remote-%1").arg(++created);
    }
    QCoro::Task<> syncMeeting(QString remoteId, store::MeetingUpload upload) override {
        calls.push_back("sync " + remoteId.toStdString());
        uploads.push_back(upload);
        co_await held();
        if (duringUpload) duringUpload();
        fail();
        co_return;
    }
    QCoro::Task<QDateTime> remoteMeetingCreatedAt(QString remoteId) override {
        calls.push_back("get " + remoteId.toStdString());
        fail();
        auto found = createdAt.find(remoteId);
        if (found == createdAt.end()) throw store::ServiceError(store::ServiceError::Kind::notFound, "not found");
        co_return found->second;
    }
    QCoro::Task<> fileMeeting(QString folderId, QString remoteId) override {
        calls.push_back("file " + folderId.toStdString() + " " + remoteId.toStdString());
        fail();
        co_return;
    }
};

inline store::ServiceError serverError(int status) {
    return store::ServiceError(store::ServiceError::Kind::server, QStringLiteral("The service failed (%1)").arg(status),
                               status);
}

class LibraryTest : public ::testing::Test {
protected:
    TempDir temp;
    FakeClock clock;
    core::Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::shared_ptr<FakeMeetingService> service = std::make_shared<FakeMeetingService>();
    std::unique_ptr<store::MeetingLibrary> library = makeLibrary();

    std::unique_ptr<store::MeetingLibrary> makeLibrary() {
        auto l = std::make_unique<store::MeetingLibrary>(db, service, &preferences);
        l->setClock(&clock);
        return l;
    }

    static QDateTime at(const char* text) { return *core::dates::parseDatabaseDate(text); }

    store::model::StoredMeeting meeting(const char* title = "Planning", const char* start = "2025-03-04 09:00:00.000") {
        store::model::StoredMeeting m;
        m.id = core::ids::newUuid();
        if (title) m.title = QString::fromUtf8(title);
        m.startedAt = m.endedAt = at(start);
        m.transcriberId = "whisper";
        return m;
    }

    static store::model::TranscriptSegment line(const char* text, double start = 0, store::model::AudioChannel channel = store::model::AudioChannel::system) {
        store::model::TranscriptSegment s;
        s.id = core::ids::newUuid();
        s.start = start;
        s.end = start + 1;
        s.text = QString::fromUtf8(text);
        s.channel = channel;
        return s;
    }

    template <class F>
    auto write(F f) {
        return db->queue().write(f);
    }
    template <class F>
    auto read(F f) {
        return db->queue().read(f);
    }
    // The first column of the first row as text ("NULL" for NULL, "<none>" without a row).
    std::string scalar(const std::string& sql) {
        return read([&](store::Database& d) {
            store::Statement& s = d.cached(sql);
            s.reset();
            if (!s.step()) return std::string("<none>");
            const auto* text = sqlite3_column_text(s.handle(), 0);
            std::string out = text ? reinterpret_cast<const char*>(text) : "NULL";
            s.reset();
            return out;
        });
    }

    // Delivers queued results until the condition holds (or five seconds pass).
    static bool pumpUntil(const std::function<bool()>& done) { return core::waitForEvents(done, 5000); }
    // Lets every pending database job and delivery run.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            db->queue().drain();
            QCoreApplication::processEvents();
        }
    }
    void complete(const store::model::StoredMeeting& m, std::vector<store::model::TranscriptSegment> lines = {},
                  std::vector<store::model::MeetingSpeaker> speakers = {}) {
        QCoro::waitFor(library->completeMeeting(m, std::move(lines), std::move(speakers)));
    }
};

}  // namespace velto::test
