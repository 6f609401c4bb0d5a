import QtQuick
import Velto.Kit
import Velto.Settings

// The general page: appearance, language, launch at login, and one card of the live panel's
// rows and the shortcuts that also lights up for a focus on the live panel.
Column {
    id: root
    spacing: 28
    SettingsGroup {
        width: parent.width
        anchor: "appearance"
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "AppearanceSettingsRow" }
    }
    SettingsGroup {
        width: parent.width
        anchor: "language"
        title: VeltoStrings.text("mac.settings.language.title")
        subtitle: VeltoStrings.text("mac.settings.language.detail")
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "LanguageSettingsRow" }
    }
    SettingsGroup {
        width: parent.width
        anchor: "startup"
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "LoginItemRow" }
    }
    SettingsGroup {
        width: parent.width
        anchor: "shortcuts"
        title: VeltoStrings.text("mac.settings.general.panel_and_shortcuts")
        relatedAnchors: ["live-panel"]
        SettingsSlot { width: parent.width; module: "Velto/Live"; name: "LivePanelCornerRow"; settingsAnchor: "live-panel" }
        SettingsDivider {}
        SettingsSlot { width: parent.width; module: "Velto/Live"; name: "LivePanelShareRow" }
        SettingsDivider {}
        SettingsSlot { width: parent.width; module: "Velto/Live"; name: "LivePanelShortcutsRow" }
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
                SettingsSlot {
                    width: parent.width
                    module: "Velto/Live"
                    name: "SettingsShortcutKeycapsRow"
                    properties: ({ title: VeltoStrings.text(modelData.title), keycaps: modelData.keys })
                }
            }
        }
    }
}
