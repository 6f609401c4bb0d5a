import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// An e-mail draft through a Gmail connection that drafts and sends, and a chat-message draft
// with a connection that takes messages.
Rectangle {
    id: root
    color: VeltoTheme.current.surface
    readonly property bool ready: true

    ActionCardsSample { id: sample }

    Column {
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16
        AssistActionCardView { width: parent.width; action: sample.email(); ports: sample.ports }
        AssistActionCardView { width: parent.width; action: sample.message(); ports: sample.ports }
    }
}
