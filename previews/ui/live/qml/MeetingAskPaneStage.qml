import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Live
import Velto.Ask.Previews

// The live meeting's Ask pane on the page's background, over the pane sample: `live` (the
// service knows the meeting), `allowed` (the account may read meetings and notes) and `phase`
// ("empty", "asking": the question held in its check, "failed": refused by the service).
Rectangle {
    id: root
    property bool live: true
    property bool allowed: true
    property string phase: "empty"
    implicitWidth: 420
    implicitHeight: 640
    color: VeltoTheme.current.surfaceSecondary

    AskPaneSample {
        id: sample
        live: root.live
        allowed: root.allowed
    }
    MeetingAskPane {
        id: pane
        x: 24
        y: 24
        width: root.width - 48
        height: root.height - 48
    }
    Component.onCompleted: {
        if (root.phase === "asking" || root.phase === "failed")
            sample.askAndHold(VeltoStrings.text("mac.meeting.live.summarize"))
        if (root.phase === "failed")
            sample.release("Velto couldn't reach the service. Try again in a moment.")
    }
}
