#pragma once
// What one conversation view shows and remembers: each answered turn as a row for the view, the
// pending question, the stopped and failure notes with the question a retry asks again, the
// expanded coverage details, the one open evidence popover (a citation preview or a sources list
// with its source card), and whether the list follows the newest content while the user scrolls.
#include "api/AskRecords.h"
#include "ask/AskSession.h"
#include "ui/kit/TextClipboard.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velto::ask::views {

// A citation as the views and the owners' open actions take it: kind ("noteOverview", "noteItem",
// "transcript"), meetingId, segmentId ("" for none), startMs (-1 for none), number, title (the
// shown title), meetingTitle, meetingUntitled, text, and the card's texts: started (the start's
// abbreviated date and short time), position ("12:34", "" without startMs), kindLabel, openLabel,
// rowLabel (the sources list's row).
[[nodiscard]] QVariantMap citationMap(const api::AskCitation& citation);
// Minutes and seconds of a position ("0:05", "12:34", "75:00").
[[nodiscard]] QString minutesAndSeconds(int64_t milliseconds);

class AskConversationController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::AskSession* session READ session WRITE setSession NOTIFY sessionChanged)
    // Moves on whenever a turn's row may have changed (turnAt).
    Q_PROPERTY(int revision READ revision NOTIFY turnsChanged)
    Q_PROPERTY(int turnCount READ turnCount NOTIFY turnsChanged)

    // The pending question and the notes under the list.
    Q_PROPERTY(bool asking READ asking NOTIFY stateChanged)
    Q_PROPERTY(bool showsPending READ showsPending NOTIFY stateChanged)
    Q_PROPERTY(QString pendingQuestion READ pendingQuestion NOTIFY stateChanged)
    Q_PROPERTY(QVariantList pendingAttachments READ pendingAttachments NOTIFY stateChanged)
    Q_PROPERTY(bool showsThinking READ showsThinking NOTIFY stateChanged)
    Q_PROPERTY(QString pendingFallback READ pendingFallback NOTIFY stateChanged)
    Q_PROPERTY(bool showsPendingStopped READ showsPendingStopped NOTIFY stateChanged)
    Q_PROPERTY(bool showsStoppedRow READ showsStoppedRow NOTIFY stateChanged)
    Q_PROPERTY(QString stoppedQuestion READ stoppedQuestion NOTIFY stateChanged)
    Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY stateChanged)
    Q_PROPERTY(bool showsFailureMessage READ showsFailureMessage NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    Q_PROPERTY(QString failureQuestion READ failureQuestion NOTIFY stateChanged)

    // The turn ids whose coverage details are expanded.
    Q_PROPERTY(QStringList details READ details NOTIFY detailsChanged)

    // The open evidence popover: shown while showsEvidence, named by evidenceAnchor (a turn's id
    // for a citation preview, "sources-" and the id for a sources list).
    Q_PROPERTY(bool showsEvidence READ showsEvidence WRITE setShowsEvidence NOTIFY evidenceChanged)
    Q_PROPERTY(QString evidenceAnchor READ evidenceAnchor NOTIFY evidenceChanged)
    Q_PROPERTY(bool sourcesOpen READ sourcesOpen NOTIFY evidenceChanged)
    // The turn whose popover it is ("" for none).
    Q_PROPERTY(QString evidenceTurn READ evidenceTurn NOTIFY evidenceChanged)
    // The citation the card shows: the source chosen in a sources list, or the clicked citation
    // of a preview; {} for none.
    Q_PROPERTY(QVariantMap source READ source NOTIFY evidenceChanged)
    Q_PROPERTY(QVariantMap preview READ preview NOTIFY evidenceChanged)

    // Following the newest content.
    Q_PROPERTY(bool followsLatest READ followsLatest NOTIFY followingChanged)
    Q_PROPERTY(bool userIsScrolling READ userIsScrolling NOTIFY followingChanged)
    // The list keeps its bottom in view: following and not under the user's hand.
    Q_PROPERTY(bool holdsBottom READ holdsBottom NOTIFY followingChanged)

public:
    enum class ScrollPhase { Idle, Tracking, Interacting, Decelerating, Animating };
    Q_ENUM(ScrollPhase)
    // Closer than this to the bottom counts as at the bottom.
    static constexpr double followDistance = 48;

    explicit AskConversationController(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] velto::ask::AskSession* session() const { return session_; }
    void setSession(velto::ask::AskSession* session);
    [[nodiscard]] int revision() const { return revision_; }
    [[nodiscard]] int turnCount() const;

    // The row of the turn at a position: id, question, answer, hasAnswer, answered, showsError,
    // error, scopeChanged, lookedThrough, coverage, expanded, fallback, modelLabel, citations
    // (citationMap each), sourcesLabel, attachments and actions (maps with the service's fields).
    Q_INVOKABLE QVariantMap turnAt(int index) const;

    [[nodiscard]] bool asking() const;
    [[nodiscard]] bool showsPending() const;
    [[nodiscard]] QString pendingQuestion() const;
    [[nodiscard]] QVariantList pendingAttachments() const;
    [[nodiscard]] bool showsThinking() const;
    [[nodiscard]] QString pendingFallback() const;
    [[nodiscard]] bool showsPendingStopped() const;
    [[nodiscard]] bool showsStoppedRow() const;
    // The question the stopped row's retry asks: the pending question while one is left; else the
    // last quick action's, else the composer text. Empty: no retry button.
    [[nodiscard]] QString stoppedQuestion() const;
    [[nodiscard]] bool showsFailure() const;
    // The failure's message shows unless the last turn shows the same text as its error.
    [[nodiscard]] bool showsFailureMessage() const;
    [[nodiscard]] QString failureMessage() const;
    // The last quick action's question; else the composer text; else a failed last turn's
    // question. Empty: no retry button.
    [[nodiscard]] QString failureQuestion() const;

    [[nodiscard]] QStringList details() const { return details_; }
    Q_INVOKABLE void toggleDetails(const QString& turnId);

    [[nodiscard]] bool showsEvidence() const { return showsEvidence_; }
    void setShowsEvidence(bool shows);
    [[nodiscard]] QString evidenceAnchor() const { return evidenceAnchor_.value_or(QString()); }
    [[nodiscard]] bool sourcesOpen() const;
    [[nodiscard]] QString evidenceTurn() const;
    [[nodiscard]] QVariantMap source() const;
    [[nodiscard]] QVariantMap preview() const;
    // A click on a link of a turn's answer: a citation of the turn opens its preview (true);
    // any other link changes nothing.
    Q_INVOKABLE bool openLink(const QString& turnId, const QString& link);
    // Whether openLink would open a preview.
    Q_INVOKABLE bool linkOpens(const QString& turnId, const QString& link) const;
    // The sources button: the turn's list, opened on the list.
    Q_INVOKABLE void openSources(const QString& turnId);
    // A row of the open list: its card in place of the list.
    Q_INVOKABLE void showSource(int index);
    // The card's close button: the popover closes and forgets its card.
    Q_INVOKABLE void closeSource();
    // The card's open button: closes like closeSource and gives back the citation to open.
    Q_INVOKABLE QVariantMap takeCitationToOpen(const QVariantMap& citation);

    // The copy button: the turn's answer exactly as the service sent it, markers included.
    Q_INVOKABLE bool copyAnswer(int index);
    // The desktop's clipboard unless a test gives its own.
    void setClipboard(ui::kit::TextClipboard* clipboard) { clipboard_ = clipboard; }

    [[nodiscard]] bool followsLatest() const { return followsLatest_; }
    [[nodiscard]] bool userIsScrolling() const { return userIsScrolling_; }
    [[nodiscard]] bool holdsBottom() const { return followsLatest_ && !userIsScrolling_; }
    // The list's scroll phase changed; distance is from the visible bottom to the content's.
    Q_INVOKABLE void scrollPhaseChanged(velto::ask::views::AskConversationController::ScrollPhase phase, double distance);
    // The content's bottom came within, or went beyond, the follow distance.
    Q_INVOKABLE void distanceChanged(double distance);

signals:
    void sessionChanged();
    void turnsChanged();
    void stateChanged();
    void detailsChanged();
    void evidenceChanged();
    void followingChanged();
    // A new question was sent: the view scrolls to its bottom at once.
    void scrollToLatest();

private:
    [[nodiscard]] const api::AskTurn* turnById(const QString& turnId) const;
    void setFollowing(bool follows, bool scrolling);
    void pendingQuestionChanged();

    QPointer<velto::ask::AskSession> session_;
    QList<QMetaObject::Connection> watches_;
    int revision_ = 0;
    QStringList details_;
    bool showsEvidence_ = false;
    std::optional<QString> evidenceAnchor_;
    std::optional<api::AskCitation> source_;
    // Per answer, the citation its preview shows (kept for the answer's lifetime).
    QHash<QString, api::AskCitation> previews_;
    bool followsLatest_ = true;
    bool userIsScrolling_ = false;
    bool nearBottom_ = true;
    ui::kit::TextClipboard* clipboard_ = nullptr;
};

}  // namespace velto::ask::views
