#pragma once
// AskDockStore: the process's Ask conversations, one per scope, one per live meeting, and the ones
// opened from the chat history or started anew; which one the dock shows (`pinned`) and how the
// dock is presented. It sends nothing itself. `reset` stops every session it made and forgets them
// (the main window resets it whenever the library's organisation changes).
//
// `presentation`, `openRequests` and `citationToOpen` notify only on a change; every other field
// notifies on every write.
#include "api/AskRecords.h"
#include "ask/AskSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace velto::ask {

class AskDockStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(Presentation presentation READ presentation WRITE setPresentation NOTIFY presentationChanged)
    Q_PROPERTY(velto::ask::AskSession* pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
    Q_PROPERTY(velto::ask::AskSession* citationSessionToOpen READ citationSessionToOpen WRITE setCitationSessionToOpen
                   NOTIFY citationSessionToOpenChanged)
    Q_PROPERTY(bool hasCitationToOpen READ hasCitationToOpen NOTIFY citationToOpenChanged)
    Q_PROPERTY(qint64 openRequests READ openRequests NOTIFY openRequestsChanged)
    Q_PROPERTY(QList<QObject*> recentSessions READ recentSessionObjects NOTIFY recentSessionsChanged)

public:
    enum class Presentation { collapsed, floating, page };
    Q_ENUM(Presentation)

    explicit AskDockStore(QObject* parent = nullptr);

    [[nodiscard]] Presentation presentation() const { return presentation_; }
    void setPresentation(Presentation presentation);
    [[nodiscard]] AskSession* pinned() const { return pinned_; }
    void setPinned(AskSession* session);
    [[nodiscard]] const std::optional<api::AskCitation>& citationToOpen() const { return citationToOpen_; }
    [[nodiscard]] bool hasCitationToOpen() const { return citationToOpen_.has_value(); }
    void setCitationToOpen(std::optional<api::AskCitation> citation);
    [[nodiscard]] AskSession* citationSessionToOpen() const { return citationSessionToOpen_; }
    void setCitationSessionToOpen(AskSession* session);
    [[nodiscard]] int64_t openRequests() const { return openRequests_; }
    // Newest first.
    [[nodiscard]] const QList<AskSession*>& recentSessions() const { return recentSessions_; }
    [[nodiscard]] QList<QObject*> recentSessionObjects() const;
    [[nodiscard]] const QHash<api::AskScope, AskSession*>& sessions() const { return sessions_; }
    [[nodiscard]] const QHash<QUuid, AskSession*>& meetingSessions() const { return meetingSessions_; }

    // A recent session by its id; none when the store holds no such session.
    [[nodiscard]] AskSession* recentSession(const QString& sessionId) const;

    // The live meeting's session (keyed by the recorder's local meeting id), if there is one.
    [[nodiscard]] AskSession* existingMeetingSession(const QUuid& meetingId) const;
    // The live meeting's session, made over all meetings with the label when there is none.
    AskSession* meetingSession(const QUuid& meetingId, const QString& label);
    // A stored chat's session kept as the live meeting's (a conversation carried into the meeting,
    // or a preview's); the kept one when the meeting has one.
    AskSession* meetingSessionFromChat(const QUuid& meetingId, const api::AskChat& chat, const QString& label);
    // The scope's session, made with the label when there is none.
    AskSession* session(const api::AskScope& scope, const QString& label);
    Q_INVOKABLE velto::ask::AskSession* allMeetingsSession(const QString& label) { return session(api::AskScope::all(), label); }
    // A fresh session for the scope, which becomes the scope's and the pinned one.
    AskSession* startNewSession(const api::AskScope& scope, const QString& label);
    // startNewSession, then a floating dock and one more open request.
    AskSession* requestNewSession(const api::AskScope& scope, const QString& label);
    // Pins the session; a collapsed dock floats, a page stays a page.
    Q_INVOKABLE void open(velto::ask::AskSession* session);
    Q_INVOKABLE void unpin();
    // The recent session of that chat, else a new one made from it (the scope's from then on).
    AskSession* openChat(const api::AskChat& chat, const QString& label);
    // Stops every recent session, forgets them all and collapses the dock; openRequests stays.
    Q_INVOKABLE void reset();

signals:
    void presentationChanged();
    void pinnedChanged();
    void citationToOpenChanged();
    void citationSessionToOpenChanged();
    void openRequestsChanged();
    void recentSessionsChanged();
    void sessionsChanged();
    void meetingSessionsChanged();

private:
    AskSession* create(const api::AskScope& scope, const QString& label);
    void addRecent(AskSession* session);

    std::optional<api::AskCitation> citationToOpen_;
    QPointer<AskSession> citationSessionToOpen_;
    Presentation presentation_ = Presentation::collapsed;
    QList<AskSession*> recentSessions_;
    QHash<api::AskScope, AskSession*> sessions_;
    QHash<QUuid, AskSession*> meetingSessions_;
    QPointer<AskSession> pinned_;
    int64_t openRequests_ = 0;
};

}  // namespace velto::ask
