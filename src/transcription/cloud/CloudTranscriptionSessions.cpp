#include "transcription/cloud/CloudTranscriptionSessions.h"

#include "api/APIError.h"
#include "core/SerialQueue.h"

#include <QThread>
#include <algorithm>

namespace velto::transcription::cloud {

namespace {
api::APIError refused() { return api::APIError::server(400); }

QStringList sortedList(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}
}  // namespace

CloudTranscriptionSessions::CloudTranscriptionSessions(std::shared_ptr<TranscriptionGrants> client,
                                                       TranscriptionSession current, QSet<QString> excluded,
                                                       std::optional<QString> meetingId, bool inPerson,
                                                       TranscriptionPurpose purpose, core::Clock* clock)
    : client_(std::move(client)), current_(std::move(current)), pinnedSlug_(current_.endpointSlug),
      excluded_(std::move(excluded)), meetingId_(std::move(meetingId)), inPerson_(inPerson), purpose_(purpose),
      clock_(clock ? clock : &core::Clock::system()), context_(core::detail::resumeContext()) {}

CloudTranscriptionSessions::~CloudTranscriptionSessions() = default;

QCoro::Task<std::shared_ptr<CloudTranscriptionSessions>> CloudTranscriptionSessions::create(
    std::shared_ptr<TranscriptionGrants> client, std::optional<QString> meetingId, TranscriptionPurpose purpose,
    core::Clock* clock) {
    QStringList exclusions;
    for (int attempt = 0;; ++attempt) {
        TranscriptionSession grant = co_await client->createTranscriptionSession(meetingId, exclusions, false, purpose);
        if (grant.provider()) {
            const QSet<QString> excluded(exclusions.begin(), exclusions.end());
            std::shared_ptr<CloudTranscriptionSessions> made(
                new CloudTranscriptionSessions(client, grant, excluded, meetingId, false, purpose, clock));
            co_return made;
        }
        exclusions.append(grant.endpointSlug);
        if (attempt == maxExcluded) throw refused();
    }
}

QCoro::Task<std::shared_ptr<CloudTranscriptionSessions>> CloudTranscriptionSessions::roomSessions() {
    auto self = shared_from_this();
    const QStringList excluded = sortedList(excluded_);
    TranscriptionSession grant =
        co_await client_->createTranscriptionSession(meetingId_, excluded, true, TranscriptionPurpose::meeting);
    if (!grant.provider() || grant.endpointSlug != pinnedSlug_) throw refused();
    std::shared_ptr<CloudTranscriptionSessions> room(new CloudTranscriptionSessions(
        client_, grant, excluded_, meetingId_, true, TranscriptionPurpose::meeting, clock_));
    co_return room;
}

QString CloudTranscriptionSessions::endpointSlug() const { return current_.endpointSlug; }

std::optional<TranscriptionSession::Provider> CloudTranscriptionSessions::provider() const { return current_.provider(); }

void CloudTranscriptionSessions::setMeetingId(std::optional<QString> meetingId) { meetingId_ = std::move(meetingId); }

QStringList CloudTranscriptionSessions::excluded() const { return sortedList(excluded_); }

QCoro::Task<void> CloudTranscriptionSessions::runRenewal(std::shared_ptr<Renewal> renewal,
                                                         std::shared_ptr<TranscriptionGrants> client,
                                                         std::optional<QString> meetingId, QStringList excluded,
                                                         bool inPerson, TranscriptionPurpose purpose,
                                                         QString pinnedSlug) {
    try {
        TranscriptionSession grant =
            co_await client->createTranscriptionSession(meetingId, excluded, inPerson, purpose);
        // The checks belong to the renewal itself, so every caller that waits for it gets the same
        // checked outcome, not only the one that started it.
        if (!grant.provider() || grant.endpointSlug != pinnedSlug) throw refused();
        renewal->grant = std::move(grant);
    } catch (...) {
        renewal->error = std::current_exception();
    }
    renewal->done = true;
    auto waiters = std::move(renewal->waiters);
    QObject* context = core::detail::resumeContext();
    for (auto handle : waiters) {
        if (context) core::detail::resumeOn(context, handle);
        else handle.resume();
    }
}

QCoro::Task<TranscriptionSession> CloudTranscriptionSessions::session(QDateTime now) {
    auto self = shared_from_this();
    const double remaining = double(now.msecsTo(current_.expiresAt)) / 1000.0;
    if (remaining >= renewBefore) {
        TranscriptionSession grant = current_;
        co_return grant;
    }
    if (auto joined = renewing_) {
        RenewalAwaiter awaiter{joined};
        co_await awaiter;
        if (joined->error) std::rethrow_exception(joined->error);
        TranscriptionSession grant = *joined->grant;
        co_return grant;
    }
    auto renewal = std::make_shared<Renewal>();
    renewing_ = renewal;
    QCoro::Task<void> running = runRenewal(renewal, client_, meetingId_, sortedList(excluded_), inPerson_, purpose_,
                                           pinnedSlug_);
    co_await running;
    if (renewing_ == renewal) renewing_.reset();
    if (renewal->error) std::rethrow_exception(renewal->error);
    current_ = *renewal->grant;
    TranscriptionSession grant = current_;
    co_return grant;
}

QCoro::Task<TranscriptionSession> CloudTranscriptionSessions::replacement(QString slug) {
    auto self = shared_from_this();
    replacements_ += 1;
    if (slug != pinnedSlug_ || replacements_ > maxReplacements) throw refused();
    QCoro::Task<TranscriptionSession> next = session(clock_->now());
    TranscriptionSession grant = co_await next;
    co_return grant;
}

}  // namespace velto::transcription::cloud
