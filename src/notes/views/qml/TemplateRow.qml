import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// One template of a group card: its icon, name and badge, its description (or its sections'
// summary) and, for another person's shared template, its owner. Clicking it previews the
// template; hovering shows the quick action (edit where allowed, else duplicate), a running
// duplicate of this template shows progress in its place, and the menu offers what the template's
// rights allow. `row` is a row of TemplateLibraryModel.groups; the page decides what the actions do.
Item {
    id: root
    property var row: ({})
    property bool isDuplicating: false
    property bool actionsDisabled: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hovering: hover.hovered
    signal preview()
    signal edit()
    signal duplicate()
    signal deleteRequested()

    function primary() {
        if (root.row.canEdit) root.edit()
        else root.duplicate()
    }
    function hasItem(name) { return root.row.menu !== undefined && root.row.menu.indexOf(name) >= 0 }

    objectName: "templateRow." + root.row.id
    Accessible.role: Accessible.ListItem
    Accessible.name: root.row.name
    implicitWidth: layout.implicitWidth + 12
    implicitHeight: layout.implicitHeight + 20

    HoverHandler { id: hover }

    Rectangle {
        objectName: "templateRowFill"
        anchors.fill: parent
        radius: 8
        readonly property color hoverColor: root.palette.surfaceSecondary
        color: root.hovering ? Qt.rgba(hoverColor.r, hoverColor.g, hoverColor.b, hoverColor.a * 0.6) : "transparent"
    }

    RowLayout {
        id: layout
        x: 6
        y: 10
        width: parent.width - 12
        spacing: 14

        Item {
            id: main
            objectName: "templateRowMain"
            Layout.fillWidth: true
            implicitWidth: mainRow.implicitWidth + 12
            implicitHeight: mainRow.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: root.row.name
            Accessible.description: root.row.description !== "" ? root.row.description : root.row.summary
            Accessible.onPressAction: root.preview()
            Keys.onReturnPressed: root.preview()
            Keys.onSpacePressed: root.preview()

            Row {
                id: mainRow
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 12
                spacing: 14
                TemplateIcon {
                    objectName: "templateRowIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: root.row.icon
                    color: root.row.color
                    size: 36
                    palette: root.palette
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36 - 14
                    spacing: 4
                    Row {
                        spacing: 8
                        width: parent.width
                        VeltoText {
                            objectName: "templateRowName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 8 : 0))
                            text: root.row.name
                            font: VeltoType.fixed(14, VeltoType.Medium)
                            color: root.palette.ink
                            Accessible.ignored: true
                        }
                        Rectangle {
                            id: badge
                            objectName: "templateRowBadge"
                            visible: root.row.badge !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeText.implicitWidth + 14
                            height: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: root.palette.surfaceSecondary
                            VeltoText {
                                id: badgeText
                                anchors.centerIn: parent
                                text: root.row.badge
                                font: VeltoType.fixed(11, VeltoType.Medium)
                                color: root.palette.inkSecondary
                            }
                        }
                    }
                    VeltoText {
                        objectName: "templateRowDescription"
                        visible: root.row.description !== ""
                        width: parent.width
                        text: root.row.description
                        font: VeltoType.fixed(13, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        Accessible.ignored: true
                    }
                    VeltoText {
                        objectName: "templateRowSummary"
                        visible: root.row.description === "" && root.row.summary !== ""
                        width: parent.width
                        text: root.row.summary
                        font: VeltoType.fixed(12, VeltoType.Regular)
                        color: root.palette.inkTertiary
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    VeltoText {
                        objectName: "templateRowOwner"
                        visible: root.row.owner !== ""
                        width: parent.width
                        text: root.row.owner
                        font: VeltoType.fixed(12, VeltoType.Regular)
                        color: root.palette.inkSecondary
                    }
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: root.preview() }
        }

        Item {
            objectName: "templateRowAccessory"
            implicitWidth: root.isDuplicating ? progress.width : quick.implicitWidth
            implicitHeight: quick.implicitHeight
            BusyIndicator {
                id: progress
                objectName: "templateRowProgress"
                anchors.centerIn: parent
                visible: root.isDuplicating
                running: visible
                width: 18
                height: 18
                palette.dark: root.palette.inkSecondary
                Accessible.ignored: true
            }
            VeltoSecondaryButton {
                id: quick
                objectName: "templateRowQuickAction"
                anchors.centerIn: parent
                visible: !root.isDuplicating && opacity > 0
                opacity: root.hovering ? 1 : 0
                Behavior on opacity { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 120 } }
                text: root.row.primaryTitle
                size: VeltoButtons.Compact
                color: root.palette.ink
                minWidth: 44
                isEnabled: !root.actionsDisabled
                palette: root.palette
                onClicked: root.primary()
            }
        }

        VeltoDropdownMenu {
            id: menu
            objectName: "templateRowMenu"
            systemImage: "ellipsis"
            iconSize: 18
            accessibleName: VeltoStrings.text("mac.templates.actions")
            kind: VeltoButtons.Quiet
            size: VeltoButtons.Compact
            color: root.palette.ink
            minWidth: 44
            isEnabled: !root.actionsDisabled
            palette: root.palette

            VeltoDropdownItem {
                objectName: "templateMenuEdit"
                visible: root.hasItem("edit")
                text: VeltoStrings.text("mac.templates.action.edit")
                systemImage: "pencil"
                onTriggered: root.edit()
            }
            VeltoDropdownItem {
                objectName: "templateMenuDuplicate"
                text: VeltoStrings.text("mac.templates.action.duplicate")
                systemImage: "doc.on.doc"
                onTriggered: root.duplicate()
            }
            Rectangle {
                objectName: "templateMenuDivider"
                visible: root.hasItem("divider")
                width: parent ? parent.width : 200
                height: 1
                color: root.palette.hairline
            }
            VeltoDropdownItem {
                objectName: "templateMenuDelete"
                visible: root.hasItem("delete")
                text: VeltoStrings.text("mac.templates.action.delete")
                systemImage: "trash"
                destructive: true
                onTriggered: root.deleteRequested()
            }
        }
    }
}
