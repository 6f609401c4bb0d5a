#pragma once
// The one place from which the application starts and ends recordings, asks the main window to
// show settings and reaches the live panel. Before a start it checks that a user is signed in and
// that the permissions a recording needs are granted; a refused start brings the main window
// forward so that the sign-in screens or the permission review can explain. Main thread only.

#include "detection/calendar/UpcomingMeetings.h"
#include "detection/prompts/CapturePorts.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace velto::ask {
class AskDockStore;
}
namespace velto::ask::dictation {
class AskDictation;
}

namespace velto::detection::prompts {

// A page of the settings, with an optional place on it.
struct SettingsDestination {
    QString category;
    std::optional<QString> anchor;
    bool operator==(const SettingsDestination&) const = default;
};

// The process-wide request to show settings; the main window shell takes it.
struct PendingSettingsRequest {
    bool requested = false;
    std::optional<SettingsDestination> destination;
    // Clears the request and yields what it asked for.
    std::optional<std::optional<SettingsDestination>> take();
};
PendingSettingsRequest& pendingSettingsRequest();

class CaptureCoordinator : public QObject {
    Q_OBJECT
public:
    static CaptureCoordinator& shared();
    explicit CaptureCoordinator(QObject* parent = nullptr);

    // Filled in at start-up; all optional.
    std::function<void()> openMainWindow;
    std::function<void()> activateApplication;
    RecorderPort* recorder = nullptr;
    std::function<bool()> signedIn;
    PermissionGate* permissions = nullptr;
    detection::calendar::UpcomingMeetings* upcoming = nullptr;
    // The folder a meeting of the event's calendar series is filed into.
    std::function<std::optional<QString>(const detection::calendar::CalendarEvent&)> folderForEvent;
    NoteWriterPort* noteWriter = nullptr;
    // The process's Ask conversations, handed to the live panel.
    ask::AskDockStore* asks = nullptr;
    // The process's dictation into Ask composers, handed to the live panel.
    ask::dictation::AskDictation* dictation = nullptr;
    // Makes the live panel; yields none while what it needs is missing.
    std::function<std::unique_ptr<LivePanelPort>()> makePanel;
    core::Clock* clock = &core::Clock::system();

    [[nodiscard]] bool isRecording() const;
    void open(std::optional<SettingsDestination> destination);
    void ensurePanel();
    [[nodiscard]] LivePanelPort* panel() const { return panel_.get(); }
    // Stores the chosen value (a repeated event keeps it) and keeps the window's capture state
    // with it; nothing while there is no panel.
    void setHiddenFromShare(bool hidden);
    void toggleHiddenFromShare();
    void applyPanelShortcuts();

    // Launches a meeting start; true when a start was launched, a meeting already records or the
    // start waits for the recording that is finishing (it is launched once that one has finished).
    // `panelKeptOut`: the live panel is not shown for it at all (as keepPanelOut()), for a start
    // whose page shows the meeting.
    bool startMeeting(std::optional<QString> title, bool activate, std::optional<store::model::CallApp> callApp, bool panelKeptOut = false);
    // Orders the live panel out and keeps it out when the meeting just launched begins to record:
    // a start from the main window, whose live page shows the meeting (a floating panel there
    // would lie over the page's controls). The next start shows the panel again.
    void keepPanelOut();
    // Launches a voice note; false while anything records.
    bool startVoiceNote();
    // Has the note writer expect the meeting, then stops the recorder. A meeting still starting is
    // stopped as soon as it records; a start waiting for a finishing recording is called off.
    void stopMeeting();
    // An end was asked of a meeting that is still starting and waits for it to record.
    [[nodiscard]] bool endAsked() const { return stopAfterStart_; }
    // A start waits for the recording that is finishing.
    [[nodiscard]] bool startAsked() const { return startAfterFinish_.has_value(); }
    QCoro::Task<> finishRecording(RecorderPort& recorder);

signals:
    // The main window should show the pending settings request.
    void openSettingsRequested();
    // `endAsked` or `startAsked` changed.
    void pendingPressesChanged();

private:
    void bringMainWindowForward();
    bool signedInNow() const { return signedIn && signedIn(); }
    static QCoro::Task<> runMeetingStart(QPointer<CaptureCoordinator> self, RecorderPort* recorder,
                                         std::optional<QString> title, std::optional<QString> folderId,
                                         std::optional<QString> seriesId, std::optional<store::model::CallApp> callApp);
    static QCoro::Task<> runVoiceNoteStart(RecorderPort* recorder);
    static QCoro::Task<> runFinish(QPointer<CaptureCoordinator> self, RecorderPort* recorder);

    struct PendingStart {
        std::optional<QString> title;
        bool activate = false;
        std::optional<store::model::CallApp> callApp;
        bool keepPanelOut = false;
    };
    void setPending(bool stopAfterStart, std::optional<PendingStart> startAfterFinish);
    // Carries out what was pressed while the recorder could not act on it.
    void carryOutPendingPresses();
    void endRecording();

    std::unique_ptr<LivePanelPort> panel_;
    bool panelKeptOut_ = false;
    bool stopAfterStart_ = false;
    std::optional<PendingStart> startAfterFinish_;
};

}  // namespace velto::detection::prompts
