import QtQuick
import Velto.Kit
import Velto.Live
import Velto.Settings

// The general page: appearance, language, launch at login, and one card of the live panel's
// rows and the shortcuts that also lights up for a focus on the live panel.
Column {
    id: root
    spacing: 28
    SettingsGroup {
        width: parent.width
        anchor: "appearance"
        AppearanceSettingsRow { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "language"
        title: VeltoStrings.text("mac.settings.language.title")
        subtitle: VeltoStrings.text("mac.settings.language.detail")
        LanguageSettingsRow { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "startup"
        LoginItemRow { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "shortcuts"
        title: VeltoStrings.text("mac.settings.general.panel_and_shortcuts")
        relatedAnchors: ["live-panel"]
        LivePanelCornerRow {
            readonly property string settingsAnchor: "live-panel"
            width: parent.width
        }
        SettingsDivider {}
        // The share row is hidden and takes no height, but its place between the dividers stays.
        SettingsSlot { width: parent.width; module: "Velto/Live"; name: "LivePanelShareRow" }
        SettingsDivider {}
        LivePanelShortcutsRow { width: parent.width }
        Repeater {
            model: [
                { title: "mac.settings.general.shortcut_toggle_panel", keys: ["⌘", "\\"] },
                { title: "mac.settings.general.shortcut_move_panel", keys: ["⌥", "⌘", "←", "↑", "→", "↓"] },
                { title: "mac.settings.general.shortcut_pause", keys: ["⇧", "⌘", "P"] },
                { title: "mac.settings.general.shortcut_screenshot", keys: ["⌃", "⇧", "⌘", "S"] },
                { title: "mac.panel.ask.answer_last_question", keys: ["⌃", "⇧", "⌘", "A"] }
            ]
            delegate: Column {
                required property var modelData
                width: parent.width
                spacing: 12
                SettingsDivider {}
                SettingsShortcutKeycapsRow {
                    width: parent.width
                    title: VeltoStrings.text(modelData.title)
                    keycaps: modelData.keys
                }
            }
        }
    }
}
