import QtQuick
import Velto.Kit
import Velto.Settings

// The launch-at-login row of the general page: the kit's switch row, on while the item is enabled
// or waits for approval; the approval button while it waits; the last failure's text in red. A
// flip asks the desktop, and the switch shows what it then reports. Each time the row shows, the
// model reads the status again.
Column {
    id: root
    property LoginItem loginItem: SettingsRowsEnvironment.loginItem
    property VeltoPalette palette: VeltoTheme.current

    objectName: "loginItemRow"
    width: parent ? parent.width : 400
    spacing: 6

    onVisibleChanged: if (root.visible && root.loginItem) root.loginItem.refreshLoginItemStatus()
    Component.onCompleted: if (root.loginItem) root.loginItem.refreshLoginItemStatus()

    SettingsSwitchRow {
        width: root.width
        title: VeltoStrings.text("mac.settings.login.title")
        detail: VeltoStrings.text("mac.settings.login.detail")
        titleWeight: VeltoType.Regular
        textSpacing: 8
        switchName: "loginItemSwitch"
        isOn: !!root.loginItem && (root.loginItem.isEnabled || root.loginItem.needsApproval)
        switchEnabled: !!root.loginItem
        palette: root.palette
        onFlipped: on => root.loginItem.setLoginItemEnabled(on)
    }

    VeltoButton {
        objectName: "loginItemAllow"
        visible: !!root.loginItem && root.loginItem.needsApproval
        text: VeltoStrings.text("mac.settings.login.allow")
        kind: VeltoButtons.Link
        size: VeltoButtons.Regular
        minWidth: 0
        palette: root.palette
        onClicked: root.loginItem.openLoginItemsSettings()
    }

    VeltoText {
        objectName: "loginItemError"
        visible: !!root.loginItem && root.loginItem.errorMessage.length > 0
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.loginItem ? root.loginItem.errorMessage : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.destructive
        palette: root.palette
    }
}
