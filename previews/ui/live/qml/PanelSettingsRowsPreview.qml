import QtQuick
import Velto.Kit
import Velto.Live

// The settings window's live panel rows: the corner (wide or narrow by the width), the
// shortcuts switch and the five shortcuts as keycaps.
Rectangle {
    id: root
    implicitWidth: 640
    implicitHeight: 520
    color: VeltoTheme.current.background

    Column {
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14
        LivePanelCornerRow { width: parent.width; reduceMotion: true }
        Rectangle { width: parent.width; height: 1; color: VeltoTheme.current.hairline }
        LivePanelShareRow {}
        LivePanelShortcutsRow { width: parent.width }
        Repeater {
            model: [
                { title: "mac.settings.general.shortcut_toggle_panel", keys: ["⌘", "\\"] },
                { title: "mac.settings.general.shortcut_move_panel", keys: ["⌥", "⌘", "←", "↑", "→", "↓"] },
                { title: "mac.settings.general.shortcut_pause", keys: ["⇧", "⌘", "P"] },
                { title: "mac.settings.general.shortcut_screenshot", keys: ["⌃", "⇧", "⌘", "S"] },
                { title: "mac.panel.ask.answer_last_question", keys: ["⌃", "⇧", "⌘", "A"] }
            ]
            delegate: SettingsShortcutKeycapsRow {
                required property var modelData
                width: parent.width
                title: VeltoStrings.text(modelData.title)
                keycaps: modelData.keys
            }
        }
    }
}
