import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Permissions

// The permissions section of the privacy settings: one row per permission with its state and the
// action that fits it, divided by lines. While the section is on screen the permissions are
// re-read every 2 s, so a grant made in the desktop's settings shows without any action here.
Column {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property QtObject center: PermissionsEnvironment.center
    readonly property alias model: rows

    objectName: "settingsPermissionsRows"
    width: parent ? parent.width : 520
    spacing: 0

    SettingsPermissionsModel {
        id: rows
        center: root.center
        palette: root.palette
        refreshing: root.visible && root.Window.window !== null && root.Window.window.visible
    }

    Repeater {
        model: 4
        Column {
            id: entry
            required property int index
            readonly property var row: rows.rows[index]
            readonly property string title: VeltoStrings.text(entry.row.titleKey)
            width: root.width

            SettingsDivider { visible: entry.index > 0; palette: root.palette }
            Item {
                objectName: "permissionRow" + entry.index
                width: parent.width
                height: Math.max(line.implicitHeight, 38) + 24

                RowLayout {
                    id: line
                    anchors.fill: parent
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    spacing: 12

                    Rectangle {
                        objectName: "rowTile"
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 38
                        implicitHeight: 38
                        radius: 10
                        color: entry.row.tileFill
                        Accessible.ignored: true
                        PhIcon { anchors.centerIn: parent; systemName: entry.row.symbol; size: 18; color: entry.row.symbolColor }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 3
                        RowLayout {
                            spacing: 8
                            VeltoText {
                                text: entry.title
                                font: VeltoType.fixed(13, VeltoType.Medium)
                                color: root.palette.ink
                            }
                            Rectangle {
                                objectName: "optionalBadge"
                                visible: entry.row.isOptional
                                implicitWidth: badgeText.implicitWidth + 12
                                implicitHeight: badgeText.implicitHeight + 4
                                radius: height / 2
                                color: root.palette.surfaceSecondary
                                VeltoText {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: VeltoStrings.text("mac.settings.permissions.optional_badge")
                                    font: VeltoType.fixed(11, VeltoType.Medium)
                                    color: root.palette.inkSecondary
                                }
                            }
                        }
                        VeltoText {
                            Layout.fillWidth: true
                            text: VeltoStrings.text(entry.row.detailKey)
                            wrapMode: Text.WordWrap
                            elide: Text.ElideNone
                            font: VeltoType.fixed(12, VeltoType.Regular)
                            color: root.palette.inkSecondary
                        }
                    }
                    Item { implicitWidth: 12 }
                    Rectangle {
                        objectName: "allowedChip"
                        visible: entry.row.granted
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: allowed.implicitWidth + 16
                        implicitHeight: allowed.implicitHeight + 8
                        radius: height / 2
                        color: root.palette.successSoft
                        Row {
                            id: allowed
                            anchors.centerIn: parent
                            spacing: 5
                            PhIcon { anchors.verticalCenter: parent.verticalCenter; systemName: "checkmark.circle.fill"; size: 13; color: root.palette.successInk }
                            VeltoText {
                                text: VeltoStrings.text("mac.settings.permissions.allowed")
                                font: VeltoType.fixed(12, VeltoType.Medium)
                                color: root.palette.successInk
                            }
                        }
                    }
                    VeltoButton {
                        objectName: "manageButton"
                        visible: entry.row.granted && entry.row.showsManage
                        Layout.alignment: Qt.AlignVCenter
                        kind: VeltoButtons.Quiet
                        size: VeltoButtons.Compact
                        minWidth: 44
                        text: VeltoStrings.text("mac.settings.permissions.manage")
                        Accessible.name: AppStrings.settingsPermissionsManageA11y(entry.title)
                        onClicked: rows.manage(entry.index)
                    }
                    VeltoButton {
                        objectName: "requestButton"
                        visible: !entry.row.granted && entry.row.showsButton
                        Layout.alignment: Qt.AlignVCenter
                        kind: entry.row.primary ? VeltoButtons.Primary : VeltoButtons.Secondary
                        size: VeltoButtons.Compact
                        minWidth: 44
                        text: VeltoStrings.text(entry.row.buttonKey)
                        Accessible.name: AppStrings.settingsPermissionsAllowA11y(entry.title)
                        onClicked: rows.request(entry.index)
                    }
                }
            }
        }
    }
}
