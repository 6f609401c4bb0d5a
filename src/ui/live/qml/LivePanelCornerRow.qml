import QtQuick
import Velto.Kit
import Velto.Live

// The screen corner the live panel sits in: the title and detail over four corner chips, beside
// a miniature screen with a target in each corner (below the chips when the row is too narrow).
// A chip or a target stores the corner and moves the panel there; the marks follow the layout.
// The chips are the corners' radio buttons for the keyboard and the screen reader; the targets,
// the same four choices again, are for the pointer alone.
Item {
    id: root
    objectName: "livePanelCornerRow"
    property bool reduceMotion: AccessibilitySettings.reduceMotion
    property VeltoPalette palette: VeltoTheme.current
    readonly property string corner: LivePanelSettingsModel.corner
    // The wide arrangement needs the column, 8 of room and the preview side by side.
    readonly property real columnWidth: Math.max(chips.implicitWidth, 240)
    readonly property bool wide: root.width >= root.columnWidth + 20 + 8 + preview.width
    readonly property int markDuration: root.reduceMotion ? 0 : 180

    width: parent ? parent.width : 560
    implicitHeight: root.wide ? Math.max(column.implicitHeight, preview.height)
                              : column.implicitHeight + 14 + preview.height
    height: implicitHeight

    function choose(corner) { LivePanelSettingsModel.choose(corner, root.reduceMotion) }

    Column {
        id: column
        objectName: "cornerColumn"
        width: root.wide ? root.width - preview.width - 20 - 8 : root.width
        y: root.wide ? (root.height - height) / 2 : 0
        spacing: 10
        LivePanelSettingsText {
            width: parent.width
            title: VeltoStrings.text("mac.settings.general.panel_corner")
            detail: VeltoStrings.text("mac.settings.general.panel_corner_detail")
            palette: root.palette
        }
        Row {
            id: chips
            objectName: "cornerChips"
            spacing: 6
            Accessible.role: Accessible.Grouping
            Accessible.name: VeltoStrings.text("mac.settings.general.panel_corner")
            Repeater {
                model: LivePanelSettingsModel.corners
                delegate: Item {
                    id: chip
                    required property string modelData
                    objectName: "cornerChip." + chip.modelData
                    readonly property bool selected: chip.modelData === root.corner
                    implicitWidth: chipText.implicitWidth + 20
                    implicitHeight: chipText.implicitHeight + 10
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: chipText.text
                    Accessible.checkable: true
                    Accessible.checked: chip.selected
                    Accessible.onPressAction: root.choose(chip.modelData)
                    Accessible.onToggleAction: root.choose(chip.modelData)
                    Keys.onSpacePressed: root.choose(chip.modelData)
                    Keys.onReturnPressed: root.choose(chip.modelData)
                    Keys.onEnterPressed: root.choose(chip.modelData)
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: chip.selected ? root.palette.accentSoft : root.palette.surfaceSecondary
                        border.width: 1
                        border.color: chip.selected ? Qt.rgba(root.palette.selection.r, root.palette.selection.g,
                                                              root.palette.selection.b, 0.45)
                                                    : root.palette.hairline
                        Behavior on color { ColorAnimation { duration: root.markDuration; easing.type: Easing.OutQuad } }
                    }
                    VeltoText {
                        id: chipText
                        anchors.centerIn: parent
                        text: LivePanelSettingsModel.cornerTitle(chip.modelData)
                        font: VeltoType.fixed(12, chip.selected ? VeltoType.Semibold : VeltoType.Medium)
                        color: chip.selected ? root.palette.selection : root.palette.inkSecondary
                        Accessible.ignored: true
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: root.choose(chip.modelData) }
                }
            }
        }
    }

    // The miniature screen: a menu-bar strip, then a target in each corner.
    Item {
        id: preview
        objectName: "cornerPreview"
        width: 172
        height: 104
        x: root.wide ? root.width - width : 0
        y: root.wide ? (root.height - height) / 2 : column.height + 14
        Accessible.ignored: true

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.palette.surfaceSunken
            border.width: 1
            border.color: root.palette.hairlineStrong
            clip: true
            Rectangle {
                x: 1
                y: 1
                width: parent.width - 2
                height: 13
                radius: 9
                color: Qt.rgba(root.palette.surface.r, root.palette.surface.g, root.palette.surface.b, 0.65)
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 4; height: 4; radius: 2
                        color: root.palette.inkTertiary
                        opacity: 0.45
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18; height: 3; radius: 1.5
                        color: root.palette.inkTertiary
                        opacity: 0.3
                    }
                }
            }
            Rectangle {
                y: 14
                width: parent.width
                height: 1
                color: root.palette.hairline
                opacity: 0.5
            }
        }
        Repeater {
            model: LivePanelSettingsModel.corners
            delegate: Item {
                id: target
                required property string modelData
                required property int index
                objectName: "cornerTarget." + target.modelData
                readonly property bool selected: target.modelData === root.corner
                readonly property bool atLeft: target.index % 2 === 0
                readonly property bool atTop: target.index < 2
                width: 44
                height: 24
                x: target.atLeft ? 8 : preview.width - 8 - width
                y: target.atTop ? 15 + 8 : preview.height - 8 - height
                Accessible.ignored: true

                Rectangle {
                    objectName: "cornerMarker"
                    anchors.centerIn: parent
                    width: target.selected ? markRow.implicitWidth + 14 : 34
                    height: target.selected ? 16 : 14
                    radius: height / 2
                    color: target.selected ? root.palette.accent
                                           : Qt.rgba(root.palette.surface.r, root.palette.surface.g, root.palette.surface.b, 0.5)
                    border.width: target.selected ? 0 : 1
                    border.color: root.palette.hairlineStrong
                    Behavior on width { NumberAnimation { duration: root.markDuration; easing.type: Easing.OutQuad } }
                    Behavior on color { ColorAnimation { duration: root.markDuration; easing.type: Easing.OutQuad } }
                    Row {
                        id: markRow
                        anchors.centerIn: parent
                        visible: target.selected
                        spacing: 4
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 5; height: 5; radius: 2.5; color: Qt.rgba(1, 1, 1, 0.95) }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 18; height: 3; radius: 1.5; color: Qt.rgba(1, 1, 1, 0.85) }
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: root.choose(target.modelData) }
            }
        }
    }
}
