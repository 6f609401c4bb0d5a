#include "api/AskFileLinks.h"

#include <qcoro/qcorosignal.h>

namespace velto::api {

AskFileLinks::AskFileLinks(Clock now) : state_(std::make_shared<State>()) {
    state_->now = now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); });
}

QCoro::Task<QUrl> AskFileLinks::link(QString attachmentId, Fetch fetch) {
    const auto state = state_;
    if (auto it = state->cached.constFind(attachmentId); it != state->cached.constEnd()) {
        const QDateTime now = state->now();
        const auto margin = std::chrono::duration_cast<std::chrono::milliseconds>(expiryMargin).count();
        if (it->expiresAt > now.addMSecs(margin)) co_return it->url;
    }
    std::shared_ptr<AskLinkFlight> flight = state->inFlight.value(attachmentId);
    if (!flight) {
        flight = std::make_shared<AskLinkFlight>();
        state->inFlight.insert(attachmentId, flight);
        // Runs on by itself; it may end before it first waits (a fetch that fails at once).
        auto running = runFetch(state, attachmentId, flight, std::move(fetch));
    }
    if (!flight->finished) {
        auto done = qCoro(flight.get(), &AskLinkFlight::done);
        co_await done;
    }
    if (flight->error) std::rethrow_exception(flight->error);
    // A copy: co_return of a plain lvalue moves it out in QCoro, and the link is shared.
    const QUrl url = flight->link->url;
    co_return url;
}

QCoro::Task<void> AskFileLinks::runFetch(std::shared_ptr<State> state, QString attachmentId,
                                         std::shared_ptr<AskLinkFlight> flight, Fetch fetch) {
    try {
        auto fetching = fetch(attachmentId);
        flight->link = co_await fetching;
        state->cached.insert(attachmentId, *flight->link);
    } catch (...) {
        flight->error = std::current_exception();
    }
    if (state->inFlight.value(attachmentId) == flight) state->inFlight.remove(attachmentId);
    flight->finished = true;
    emit flight->done();
}

std::optional<AskFileLinks::Link> AskFileLinks::cached(const QString& attachmentId) const {
    auto it = state_->cached.constFind(attachmentId);
    if (it == state_->cached.constEnd()) return std::nullopt;
    return *it;
}

void AskFileLinks::store(const QString& attachmentId, Link link) { state_->cached.insert(attachmentId, std::move(link)); }

void AskFileLinks::clear() { state_->cached.clear(); }

bool AskFileLinks::isEmpty() const { return state_->cached.isEmpty(); }

bool AskFileLinks::isFetching(const QString& attachmentId) const { return state_->inFlight.contains(attachmentId); }

}  // namespace velto::api
