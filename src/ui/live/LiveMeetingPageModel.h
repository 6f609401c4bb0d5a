#pragma once
// LiveMeetingPageModel: the state of the live meeting page of the main window and what it does.
// The page shows the capture in progress (header with its elapsed badge, controls, reading card,
// Ask pane), a starting line before the first capture has begun, and a card saying whether the
// meeting was saved once it ended. The model keeps the page's own state (whether it has seen the
// recorder busy, the meeting it is about, the reading card's tab, the transcript position asked
// for, the notes editor's focus), reacts to the recorder as the page is shown, computes the
// layout from the page's size, and routes Ask citations. It owns no capture logic: everything
// comes from the workspace model and its recorder. One instance lives as long as the
// application; appear() starts a fresh showing of the page. Main thread only.

#include "store/model/StoredMeeting.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/meeting/EditableTitleModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace velto::ui::live {

// The page's measures for a window content area of width × height.
struct LiveMeetingLayout {
    bool compact = false;           // narrower than 850: the Ask pane goes below the card
    double padding = 36;            // left and right: 24 below 950, else 36
    double contentWidth = 1;        // width − 2 · padding, at least 1
    double readingCardHeight = 400; // 540 when compact, else max(height − 222, 400)
    double askWidth = 0;            // wide only: min(max(0.357 · content, 300), 396)
    double askHeight = 400;         // 460 when compact, else as the card
    bool askHasWidth = false;       // false: the pane takes the width it is offered
    bool operator==(const LiveMeetingLayout&) const = default;

    static LiveMeetingLayout of(double width, double height);
    // The values by their names, for the page's view.
    [[nodiscard]] QVariantMap toMap() const;
};

// A source an Ask answer cites: a meeting's note overview, one of its note items or a place in
// its transcript (startMs: where the cited passage starts).
struct LiveCitation {
    enum class Kind { noteOverview, noteItem, transcript };
    Kind kind = Kind::transcript;
    QString meetingId;  // the service's meeting id
    std::optional<QString> segmentId;
    std::optional<double> startMs;
    bool operator==(const LiveCitation&) const = default;
    // "noteOverview", "noteItem" or "transcript"; nothing for another text.
    static std::optional<Kind> kindOf(const QString& raw);
};

// QML's LiveMeetingMeasures.of(width, height): the page's layout values by name (compact,
// padding, contentWidth, readingCardHeight, askWidth, askHeight, askHasWidth).
class LiveMeetingMeasures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LiveMeetingMeasures(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QVariantMap of(double width, double height) {
        return LiveMeetingLayout::of(width, height).toMap();
    }
};

class LiveMeetingPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the page's model; the page finds it in LiveMeetingEnvironment.")
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace CONSTANT)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool hasBeenActive READ hasBeenActive NOTIFY hasBeenActiveChanged)
    Q_PROPERTY(QString sessionId READ sessionIdText NOTIFY sessionIdChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool hasSourceTime READ hasSourceTime NOTIFY sourceTimeChanged)
    Q_PROPERTY(double sourceTime READ sourceTimeValue NOTIFY sourceTimeChanged)
    Q_PROPERTY(bool notesFocused READ notesFocused WRITE setNotesFocused NOTIFY notesFocusedChanged)
    // "busy", "starting" or "ended": which body the page shows under its header.
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)
    Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY headerChanged)
    Q_PROPERTY(bool canEditTitle READ canEditTitle NOTIFY stateChanged)
    Q_PROPERTY(QString badgeStatus READ badgeStatus NOTIFY badgeChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY badgeChanged)
    Q_PROPERTY(bool meetingStored READ meetingStored NOTIFY headerChanged)
    Q_PROPERTY(QString endedTitle READ endedTitle NOTIFY headerChanged)
    Q_PROPERTY(QString endedBody READ endedBody NOTIFY headerChanged)
    // Why the last save of the notes failed, as the line under the editor; empty when none.
    Q_PROPERTY(QString noteSaveFailure READ noteSaveFailure NOTIFY noteSaveFailureChanged)

public:
    struct Ports {
        // The stored meeting of an identifier, none when it is not stored.
        std::function<std::optional<store::model::StoredMeeting>(const QUuid&)> storedMeeting;
        // The router's way back, for the ended card.
        std::function<void()> goBack;
        // The shell's handler of a cited source (citation, Ask session).
        std::function<void(const LiveCitation&, const QString&)> openCited;
    };

    LiveMeetingPageModel(MeetingWorkspaceModel& workspace, Ports ports, QObject* parent = nullptr);
    ~LiveMeetingPageModel() override;

    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return &workspace_; }
    [[nodiscard]] bool shown() const { return shown_; }
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool hasBeenActive() const { return hasBeenActive_; }
    [[nodiscard]] const std::optional<QUuid>& sessionId() const { return sessionId_; }
    [[nodiscard]] QString sessionIdText() const;
    [[nodiscard]] int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    [[nodiscard]] const std::optional<double>& sourceTime() const { return sourceTime_; }
    [[nodiscard]] bool hasSourceTime() const { return sourceTime_.has_value(); }
    [[nodiscard]] double sourceTimeValue() const { return sourceTime_.value_or(0); }
    [[nodiscard]] bool notesFocused() const { return notesFocused_; }
    void setNotesFocused(bool focused);

    [[nodiscard]] QString body() const;
    [[nodiscard]] bool showsFailure() const;
    [[nodiscard]] QString failureMessage() const;
    [[nodiscard]] QString headerTitle() const;
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] bool canEditTitle() const;
    // The elapsed badge: its status text and the elapsed time, redrawn every second while busy.
    [[nodiscard]] QString badgeStatus() const;
    [[nodiscard]] QString elapsedText() const;
    [[nodiscard]] qint64 elapsedSeconds() const;
    [[nodiscard]] bool meetingStored() const { return stored_.has_value(); }
    [[nodiscard]] QString endedTitle() const;
    [[nodiscard]] QString endedBody() const;

    [[nodiscard]] QString noteSaveFailure() const;

    // A showing of the page begins: a fresh page state, then the appearing reaction.
    Q_INVOKABLE void appear();
    // The page is no longer shown: the recorder's changes are no longer followed.
    Q_INVOKABLE void disappear();
    // The controls: the audio take, listening, ending (each only where the recorder allows it).
    Q_INVOKABLE void toggleAudioTake() { workspace_.toggleAudioTake(); }
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void end() { workspace_.end(); }
    // The ended card's Back button.
    Q_INVOKABLE void goBack();
    // Renames the recording meeting from the title editor; the editor shows a failure.
    Q_INVOKABLE void rename(const QString& title, velto::ui::meeting::EditableTitleModel* editor);
    // The Ask pane's citation: a transcript place of the live cloud meeting selects the
    // transcript tab at that place; everything else goes to the shell.
    void openCited(const LiveCitation& citation, const QString& session);
    // The same from QML: kind by its raw text, startMs negative or not a number for none.
    Q_INVOKABLE void openCitation(const QString& kind, const QString& meetingId, const QString& segmentId,
                                  double startMs, const QString& session);

signals:
    void shownChanged();
    void stateChanged();
    void hasBeenActiveChanged();
    void sessionIdChanged();
    void selectedTabChanged();
    void sourceTimeChanged();
    void notesFocusedChanged();
    void bodyChanged();
    void headerChanged();
    void badgeChanged();
    void noteSaveFailureChanged();

private:
    void recorderStateChanged();
    void meetingIdChanged();
    void refreshStored();
    void followTicker();
    void setHasBeenActive(bool value);
    void setSessionId(std::optional<QUuid> id);
    void setSourceTime(std::optional<double> time);

    MeetingWorkspaceModel& workspace_;
    Ports ports_;
    bool shown_ = false;
    bool wasBusy_ = false;
    bool hasBeenActive_ = false;
    std::optional<QUuid> sessionId_;
    int selectedTab_ = 0;
    std::optional<double> sourceTime_;
    bool notesFocused_ = false;
    std::optional<store::model::StoredMeeting> stored_;
    bool holdsTicker_ = false;
};

}  // namespace velto::ui::live
