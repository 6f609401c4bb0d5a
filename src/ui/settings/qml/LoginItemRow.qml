import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Settings

// The launch-at-login row of the general page: the title and detail beside a switch that is on
// while the item is enabled or waits for approval; the approval button while it waits; the last
// failure's text in red. Each time the row shows, the model reads the status again.
Column {
    id: root
    property LoginItem loginItem: SettingsRowsEnvironment.loginItem
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool isOn: !!root.loginItem && (root.loginItem.isEnabled || root.loginItem.needsApproval)

    objectName: "loginItemRow"
    width: parent ? parent.width : 400
    spacing: 6

    onVisibleChanged: if (root.visible && root.loginItem) root.loginItem.refreshLoginItemStatus()
    Component.onCompleted: if (root.loginItem) root.loginItem.refreshLoginItemStatus()

    Item {
        width: root.width
        height: Math.max(texts.height, toggle.height)
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - toggle.width - 12
            spacing: 8
            VeltoText {
                objectName: "loginItemTitle"
                width: parent.width
                text: VeltoStrings.text("mac.settings.login.title")
                color: root.palette.ink
                palette: root.palette
                Accessible.ignored: true
            }
            VeltoText {
                objectName: "loginItemDetail"
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: VeltoStrings.text("mac.settings.login.detail")
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        Switch {
            id: toggle
            objectName: "loginItemSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            enabled: !!root.loginItem
            checked: root.isOn
            padding: 0
            implicitWidth: 32
            implicitHeight: 18
            Accessible.name: VeltoStrings.text("mac.settings.login.title")
            indicator: Rectangle {
                implicitWidth: 32
                implicitHeight: 18
                radius: height / 2
                color: toggle.checked ? root.palette.accent : root.palette.hairlineStrong
                opacity: toggle.enabled ? 1 : 0.45
                Rectangle {
                    width: 16; height: 16; radius: 8
                    y: 1
                    x: toggle.checked ? parent.width - width - 1 : 1
                    color: "white"
                    Behavior on x { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 120 } }
                }
            }
            contentItem: Item {}
            // The position follows the status the desktop reports: a flip is a request.
            onToggled: {
                const wanted = toggle.checked
                toggle.checked = Qt.binding(() => root.isOn)
                if (root.loginItem) root.loginItem.setLoginItemEnabled(wanted)
            }
        }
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
