import QtQuick
import QtQuick.Layouts
import Velto.Kit

// One permission of the review: its tile, title (with the optional badge), detail, the denied
// badge when refused, and the enabled label or the request button. The look (opacity, fill,
// border, shadow) is the review model's for the card's state; hovering lifts an inactive card's
// opacity with a short ease-out, and a state change moves with the column's spring. Neither
// animates under reduce motion.
Item {
    id: root
    // One entry of PermissionReviewModel.cards.
    required property var card
    required property int index
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hovering: hover.hovered
    readonly property bool reduceMotion: AccessibilitySettings.reduceMotion
    signal requested()

    objectName: "permissionCard" + root.index
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text(root.card.titleKey)
    implicitHeight: Math.max(row.implicitHeight + 36, 88)
    opacity: Math.min(1, base + lift)
    property real base: root.card.opacity
    property real lift: root.hovering ? root.card.hoverOpacity - root.card.opacity : 0
    // A damped spring of response 0.26 s and damping 0.84, in SpringAnimation's units (one step
    // per 16 ms): spring = (2π / 0.26)² × 0.016, damping = 2 × 0.84 × (2π / 0.26) × 0.016.
    Behavior on base {
        enabled: !root.reduceMotion
        SpringAnimation { spring: 9.34; damping: 0.65; epsilon: 0.005 }
    }
    Behavior on lift {
        enabled: !root.reduceMotion
        NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
    }

    // Shadows: two for the active card, one soft one for the optional card once the rest is ready.
    Rectangle {
        visible: root.card.shadow === 1
        anchors.fill: body
        anchors.topMargin: 5
        anchors.bottomMargin: -5
        radius: body.radius + 4
        color: Qt.rgba(0, 0, 0, 0.075)
    }
    Rectangle {
        visible: root.card.shadow === 1 || root.card.shadow === 2
        anchors.fill: body
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: body.radius + 1
        color: Qt.rgba(0, 0, 0, root.card.shadow === 1 ? 0.035 : 0.025)
    }
    Rectangle {
        id: body
        anchors.fill: parent
        radius: 14
        color: root.card.fill
        border.width: 1
        border.color: root.card.border
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: 14

        PermissionIconTile {
            Layout.alignment: Qt.AlignVCenter
            kind: root.card.icon
            colors: root.card.tile
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
            RowLayout {
                spacing: 8
                VeltoText {
                    objectName: "cardTitle"
                    text: VeltoStrings.text(root.card.titleKey)
                    font: VeltoType.fixed(15, VeltoType.Semibold)
                    color: root.palette.ink
                }
                Rectangle {
                    objectName: "optionalBadge"
                    visible: root.card.isOptional
                    implicitWidth: optionalText.implicitWidth + 14
                    implicitHeight: optionalText.implicitHeight + 4
                    radius: height / 2
                    color: root.palette.surfaceSecondary
                    border.width: 1
                    border.color: root.palette.hairline
                    VeltoText {
                        id: optionalText
                        anchors.centerIn: parent
                        text: VeltoStrings.text("mac.permissions.optional")
                        font: VeltoType.fixed(11, VeltoType.Medium)
                        color: root.palette.inkTertiary
                    }
                }
            }
            VeltoText {
                Layout.fillWidth: true
                text: VeltoStrings.text(root.card.detailKey)
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
            }
            Rectangle {
                objectName: "deniedBadge"
                visible: root.card.showsDenied
                implicitWidth: denied.implicitWidth + 14
                implicitHeight: denied.implicitHeight + 6
                radius: 6
                color: root.palette.warningSoft
                Row {
                    id: denied
                    anchors.centerIn: parent
                    spacing: 5
                    PhIcon { anchors.verticalCenter: parent.verticalCenter; systemName: "exclamationmark.triangle"; size: 12; color: root.palette.warningInk }
                    VeltoText {
                        text: VeltoStrings.text("mac.permissions.denied")
                        font: VeltoType.fixed(12, VeltoType.Medium)
                        color: root.palette.warningInk
                    }
                }
            }
        }
        Item { Layout.minimumWidth: 16; Layout.fillWidth: false; implicitWidth: 16 }
        Rectangle {
            objectName: "enabledLabel"
            visible: root.card.granted
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: enabledRow.implicitWidth + 18
            implicitHeight: enabledRow.implicitHeight + 10
            radius: 8
            color: root.palette.successSoft
            Row {
                id: enabledRow
                anchors.centerIn: parent
                spacing: 6
                PhIcon { anchors.verticalCenter: parent.verticalCenter; systemName: "checkmark.circle.fill"; size: 14; color: root.palette.successInk }
                VeltoText {
                    text: VeltoStrings.text("mac.permissions.enabled")
                    font: VeltoType.fixed(12, VeltoType.Semibold)
                    color: root.palette.successInk
                }
            }
        }
        VeltoButton {
            objectName: "cardButton"
            visible: root.card.showsButton
            Layout.alignment: Qt.AlignVCenter
            kind: root.card.buttonProminent ? VeltoButtons.Primary : VeltoButtons.Secondary
            color: root.card.buttonProminent ? undefined : root.palette.inkSecondary
            minWidth: 186
            size: VeltoButtons.Regular
            text: VeltoStrings.text(root.card.buttonKey)
            onClicked: root.requested()
        }
    }

    HoverHandler { id: hover }
}
