import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// The model picker's menu, open over its button: the chosen model with its mark, one that answers
// with a note, one that is unavailable with its message, and one without a provider's logo.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    // Drawn once the menu shows its rows.
    readonly property bool ready: picker.menu.isPresented && picker.model.rows.length > 0 && !picker.model.busy

    AskSample { id: sample; installs: true }

    AskModelPicker {
        id: picker
        x: 24
        y: root.height - height - 24
        session: sample.session
    }
    Timer {
        interval: 300
        running: true
        onTriggered: picker.menu.open()
    }
}
