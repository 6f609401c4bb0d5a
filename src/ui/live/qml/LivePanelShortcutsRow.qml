import QtQuick
import Velto.Kit
import Velto.Live

// Whether the live panel's keyboard shortcuts work: the kit's switch row, which stores the choice
// and registers the hot keys anew at once.
SettingsSwitchRow {
    id: root
    objectName: "livePanelShortcutsRow"
    title: VeltoStrings.text("mac.panel.settings.shortcuts_title")
    detail: VeltoStrings.text("mac.panel.settings.shortcuts_detail")
    switchName: "livePanelShortcutsSwitch"
    isOn: LivePanelSettingsModel.shortcutsEnabled
    onFlipped: on => LivePanelSettingsModel.setShortcutsOn(on)
}
