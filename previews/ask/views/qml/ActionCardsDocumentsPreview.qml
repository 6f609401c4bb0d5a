import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// A document with one target, already saved (with its open button); a meeting's notes with two
// targets; a document whose destination has no target yet.
Rectangle {
    id: root
    color: VeltoTheme.current.surface
    readonly property bool ready: saved.card !== null && saved.card.card !== null
                                  && saved.card.card.saving.statusKind === "sent"

    ActionCardsSample { id: sample }

    Column {
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16
        AssistActionCardView {
            id: saved
            width: parent.width
            action: sample.document("wiki")
            ports: sample.ports
            Component.onCompleted: saved.host.targets.pressSingle()
        }
        AssistActionCardView { width: parent.width; action: sample.meetingNotes("notes"); ports: sample.ports }
        AssistActionCardView { width: parent.width; action: sample.document("none"); ports: sample.ports }
    }
}
