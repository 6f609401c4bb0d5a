#pragma once
// Turns what the meeting detector found into the prompts of the prompt panel, and the user's
// answers into recording actions, dismissals in the detector and call-detection settings. Apart
// from the panel's own time-outs it alone shows or hides the panel. Main thread only.
//
// It refreshes once after every change of what it watches (the detector's offer, call end and
// followed call, the recorder's state, the signed-in account): changes are collected and one
// refresh runs from the event loop.

#include "detection/CallDetectionPreferences.h"
#include "detection/MeetingDetector.h"
#include "detection/prompts/CapturePorts.h"
#include "detection/prompts/MeetingPromptPanel.h"
#include "diagnostics/Analytics.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace velto::detection::prompts {

class CaptureCoordinator;

class MeetingPromptCoordinator : public QObject {
    Q_OBJECT
public:
    struct Analytics {
        std::function<void(const QString& callApp)> shown = diagnostics::analytics::trackMeetingPromptShown;
        std::function<void(const QString& callApp, diagnostics::analytics::PromptAnswer)> answered =
            diagnostics::analytics::trackMeetingPromptAnswered;
    };

    // `signedIn` says whether an account is signed in; `accountChanged` is a signal source that
    // fires when that may have changed (the account store).
    MeetingPromptCoordinator(detection::MeetingDetector& detector, RecorderPort& recorder,
                             std::function<bool()> signedIn, QObject* accountStore, const char* accountChangedSignal,
                             detection::CallDetectionPreferences& preferences,
                             std::unique_ptr<MeetingPromptPanel> panel, CaptureCoordinator& capture,
                             QObject* parent = nullptr);
    ~MeetingPromptCoordinator() override;

    Analytics analytics;

    // Runs the first refresh and starts watching. Once.
    void start();
    // Decides what the panel shows from the current state.
    void refresh();

    [[nodiscard]] MeetingPromptPanel& panel() { return *panel_; }
    [[nodiscard]] const std::optional<QString>& counted() const { return counted_; }

    // The call application of an offer, and the name of its service in the ignore entry.
    static store::model::CallApp callAppOf(const detection::Meeting& offer);
    static QString ignoreTitle(detection::MeetingService service);

    // The answers, usable after the coordinator is gone.
    static void answerTranscribe(QPointer<MeetingPromptCoordinator> self, const detection::Meeting& offer);
    static void answerNotNow(QPointer<MeetingPromptCoordinator> self, const QString& callApp);
    static void answerTurnOff(QPointer<MeetingPromptCoordinator> self, const QString& callApp, detection::MeetingService service);
    static void keepRecording(QPointer<MeetingPromptCoordinator> self);
    static void stopRecording(QPointer<MeetingPromptCoordinator> self, CaptureCoordinator& capture);

private slots:
    void scheduleRefreshSlot() { scheduleRefresh(); }

private:
    void scheduleRefresh();
    // Analytics of answers that arrive after the coordinator went.
    static Analytics& fallbackAnalytics();

    detection::MeetingDetector& detector_;
    RecorderPort& recorder_;
    std::function<bool()> signedIn_;
    detection::CallDetectionPreferences& preferences_;
    std::unique_ptr<MeetingPromptPanel> panel_;
    CaptureCoordinator& capture_;
    std::optional<QString> counted_;
    bool started_ = false;
    bool refreshQueued_ = false;
};

}  // namespace velto::detection::prompts
