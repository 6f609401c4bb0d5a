#include "ask/AskDockStore.h"

#include <limits>

namespace velto::ask {

AskDockStore::AskDockStore(QObject* parent) : QObject(parent) {}

void AskDockStore::setPresentation(Presentation presentation) {
    if (presentation_ == presentation) return;
    presentation_ = presentation;
    emit presentationChanged();
}

void AskDockStore::setPinned(AskSession* session) {
    pinned_ = session;
    emit pinnedChanged();
}

void AskDockStore::setCitationToOpen(std::optional<api::AskCitation> citation) {
    if (citationToOpen_ == citation) return;
    citationToOpen_ = std::move(citation);
    emit citationToOpenChanged();
}

void AskDockStore::setCitationSessionToOpen(AskSession* session) {
    citationSessionToOpen_ = session;
    emit citationSessionToOpenChanged();
}

QList<QObject*> AskDockStore::recentSessionObjects() const {
    QList<QObject*> objects;
    objects.reserve(recentSessions_.size());
    for (auto* session : recentSessions_) objects.append(session);
    return objects;
}

AskSession* AskDockStore::recentSession(const QString& sessionId) const {
    for (auto* session : recentSessions_)
        if (session->id() == sessionId) return session;
    return nullptr;
}

AskSession* AskDockStore::create(const api::AskScope& scope, const QString& label) {
    return new AskSession(scope, label, this);
}

void AskDockStore::addRecent(AskSession* session) {
    recentSessions_.prepend(session);
    emit recentSessionsChanged();
}

AskSession* AskDockStore::existingMeetingSession(const QUuid& meetingId) const { return meetingSessions_.value(meetingId); }

AskSession* AskDockStore::meetingSession(const QUuid& meetingId, const QString& label) {
    if (auto* existing = meetingSessions_.value(meetingId)) return existing;
    auto* made = create(api::AskScope::all(), label);
    meetingSessions_.insert(meetingId, made);
    emit meetingSessionsChanged();
    addRecent(made);
    return made;
}

AskSession* AskDockStore::meetingSessionFromChat(const QUuid& meetingId, const api::AskChat& chat, const QString& label) {
    if (auto* existing = meetingSessions_.value(meetingId)) return existing;
    auto* made = new AskSession(chat, label, this);
    meetingSessions_.insert(meetingId, made);
    emit meetingSessionsChanged();
    addRecent(made);
    return made;
}

AskSession* AskDockStore::session(const api::AskScope& scope, const QString& label) {
    if (auto* existing = sessions_.value(scope)) return existing;
    auto* made = create(scope, label);
    sessions_.insert(scope, made);
    emit sessionsChanged();
    addRecent(made);
    return made;
}

AskSession* AskDockStore::startNewSession(const api::AskScope& scope, const QString& label) {
    auto* made = create(scope, label);
    sessions_.insert(scope, made);
    emit sessionsChanged();
    addRecent(made);
    setPinned(made);
    return made;
}

AskSession* AskDockStore::requestNewSession(const api::AskScope& scope, const QString& label) {
    auto* made = startNewSession(scope, label);
    setPresentation(Presentation::floating);
    // Stays at the largest value rather than wrapping round.
    if (openRequests_ < std::numeric_limits<int64_t>::max()) {
        ++openRequests_;
        emit openRequestsChanged();
    }
    return made;
}

void AskDockStore::open(AskSession* session) {
    setPinned(session);
    if (presentation_ == Presentation::collapsed) setPresentation(Presentation::floating);
}

void AskDockStore::unpin() { setPinned(nullptr); }

AskSession* AskDockStore::openChat(const api::AskChat& chat, const QString& label) {
    for (auto* recent : recentSessions_) {
        if (recent->chatId() && *recent->chatId() == chat.id) {
            open(recent);
            return recent;
        }
    }
    auto* made = new AskSession(chat, label, this);
    addRecent(made);
    sessions_.insert(chat.scope, made);
    emit sessionsChanged();
    open(made);
    return made;
}

void AskDockStore::reset() {
    const QList<AskSession*> made = recentSessions_;
    for (auto* session : made) session->stop();
    sessions_.clear();
    emit sessionsChanged();
    meetingSessions_.clear();
    emit meetingSessionsChanged();
    setCitationSessionToOpen(nullptr);
    setCitationToOpen(std::nullopt);
    setPinned(nullptr);
    recentSessions_.clear();
    emit recentSessionsChanged();
    setPresentation(Presentation::collapsed);
    // Views and requests may still hold them for the rest of this turn of the event loop.
    for (auto* session : made) session->deleteLater();
}

}  // namespace velto::ask
