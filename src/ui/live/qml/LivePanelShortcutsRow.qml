import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Live

// Whether the live panel's keyboard shortcuts work: the switch stores the choice and registers
// the hot keys anew at once.
Item {
    id: root
    objectName: "livePanelShortcutsRow"
    property VeltoPalette palette: VeltoTheme.current
    readonly property string title: VeltoStrings.text("mac.panel.settings.shortcuts_title")
    readonly property alias toggle: toggle
    width: parent ? parent.width : 400
    implicitHeight: Math.max(text.implicitHeight, toggle.implicitHeight)
    height: implicitHeight

    LivePanelSettingsText {
        id: text
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - toggle.width - 16 - 12
        title: root.title
        detail: VeltoStrings.text("mac.panel.settings.shortcuts_detail")
        palette: root.palette
    }
    Switch {
        id: toggle
        objectName: "livePanelShortcutsSwitch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: LivePanelSettingsModel.shortcutsEnabled
        Accessible.name: root.title
        onToggled: LivePanelSettingsModel.setShortcutsOn(toggle.checked)
    }
}
