#pragma once
// The grants of one meeting, one in-person room or one dictation. The first grant skips endpoints
// whose provider the system does not speak (at most three); every later grant must come from that
// first endpoint (pinned). A grant with less than 120 s left is renewed first, with one renewal
// shared by every caller that arrives meanwhile, and each of them gets the same checked outcome.
// At most three replacement streams are served.
//
// The actor lives on the thread it was created on (that of the service client): call its
// operations from there. Its operations run one at a time between suspensions.

#include "core/Clock.h"
#include "transcription/cloud/TranscriptionGrants.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QObject;

namespace velto::transcription::cloud {

class CloudTranscriptionSessions : public std::enable_shared_from_this<CloudTranscriptionSessions> {
public:
    static constexpr double renewBefore = 120;  // seconds
    static constexpr int maxReplacements = 3;
    static constexpr int maxExcluded = 3;

    // The first grant; throws the request's error, or APIError server 400 after four unknown
    // providers in a row.
    static QCoro::Task<std::shared_ptr<CloudTranscriptionSessions>> create(std::shared_ptr<TranscriptionGrants> client,
                                                                           std::optional<QString> meetingId,
                                                                           TranscriptionPurpose purpose,
                                                                           core::Clock* clock = nullptr);
    virtual ~CloudTranscriptionSessions();

    // An actor for an in-person room on the same endpoint; throws server 400 when the service
    // grants another endpoint or an unknown provider.
    virtual QCoro::Task<std::shared_ptr<CloudTranscriptionSessions>> roomSessions();
    [[nodiscard]] virtual QString endpointSlug() const;
    [[nodiscard]] virtual std::optional<TranscriptionSession::Provider> provider() const;
    virtual void setMeetingId(std::optional<QString> meetingId);
    // The grant to use at `now`, renewed first when under 120 s remain.
    virtual QCoro::Task<TranscriptionSession> session(QDateTime now);
    // The grant for a stream replacing one that failed on `slug`.
    virtual QCoro::Task<TranscriptionSession> replacement(QString slug);

    // The thread the actor lives on, for callers on other threads to hop onto.
    [[nodiscard]] QObject* context() const { return context_; }
    [[nodiscard]] const TranscriptionSession& current() const { return current_; }
    [[nodiscard]] bool inPerson() const { return inPerson_; }
    [[nodiscard]] TranscriptionPurpose purpose() const { return purpose_; }
    [[nodiscard]] const std::optional<QString>& meetingId() const { return meetingId_; }
    [[nodiscard]] QStringList excluded() const;  // sorted
    [[nodiscard]] int replacements() const { return replacements_; }
    [[nodiscard]] core::Clock& clock() const { return *clock_; }

protected:
    CloudTranscriptionSessions(std::shared_ptr<TranscriptionGrants> client, TranscriptionSession current,
                               QSet<QString> excluded, std::optional<QString> meetingId, bool inPerson,
                               TranscriptionPurpose purpose, core::Clock* clock);

private:
    struct Renewal {
        bool done = false;
        std::optional<TranscriptionSession> grant;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct RenewalAwaiter {
        std::shared_ptr<Renewal> renewal;
        bool await_ready() const noexcept { return renewal->done; }
        void await_suspend(std::coroutine_handle<> handle) { renewal->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
    static QCoro::Task<void> runRenewal(std::shared_ptr<Renewal> renewal, std::shared_ptr<TranscriptionGrants> client,
                                        std::optional<QString> meetingId, QStringList excluded, bool inPerson,
                                        TranscriptionPurpose purpose, QString pinnedSlug);

    std::shared_ptr<TranscriptionGrants> client_;
    TranscriptionSession current_;
    QString pinnedSlug_;
    QSet<QString> excluded_;
    std::optional<QString> meetingId_;
    bool inPerson_ = false;
    TranscriptionPurpose purpose_ = TranscriptionPurpose::meeting;
    std::shared_ptr<Renewal> renewing_;
    int replacements_ = 0;
    core::Clock* clock_;
    QObject* context_;
};

}  // namespace velto::transcription::cloud
