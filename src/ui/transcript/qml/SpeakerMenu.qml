import QtQuick
import Velto.Kit
import Velto.Transcript

// The speaker label of a line or passage under correction. Where changes are allowed it is the
// kit's dropdown of the model's items (the chevron shows while the owner is hovered, and the whole
// menu is disabled while the owner saves); otherwise the plain name. The model reports choices to
// its owner.
Item {
    id: root
    property SpeakerMenuModel model
    property bool isHovering: false
    property bool isSaving: false
    property bool canChange: true
    property VeltoPalette palette: VeltoTheme.current
    readonly property string speakerName: root.model ? root.model.speakerName : ""

    implicitWidth: root.canChange ? menu.implicitWidth : plain.implicitWidth
    implicitHeight: root.canChange ? menu.implicitHeight : plain.implicitHeight

    VeltoText {
        id: plain
        objectName: "speakerPlain"
        visible: !root.canChange
        anchors.verticalCenter: parent.verticalCenter
        text: root.speakerName
        color: root.palette.ink
        font: VeltoType.style("callout", VeltoType.Semibold)
    }

    VeltoDropdownMenu {
        id: menu
        objectName: "speakerMenu"
        visible: root.canChange
        title: root.speakerName
        accessibleName: root.speakerName
        kind: VeltoButtons.Quiet
        size: VeltoButtons.Compact
        color: root.palette.ink
        minWidth: 44
        isEnabled: !root.isSaving
        palette: root.palette
        label: Row {
            spacing: 4
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.speakerName
                color: root.palette.ink
                opacity: root.isSaving ? 0.45 : 1
                font: VeltoType.style("callout", VeltoType.Semibold)
                Accessible.ignored: true
            }
            PhIcon {
                objectName: "speakerChevron"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isHovering
                systemName: "chevron.down"
                size: 10
                color: root.palette.inkSecondary
            }
        }

        Repeater {
            model: root.model ? root.model.items : []
            delegate: SpeakerMenuRow {
                required property var modelData
                required property int index
                entry: modelData
                onActivated: root.model.activate(index)
            }
        }
    }
    VeltoIconTooltip {
        title: VeltoStrings.text("mac.transcript.speaker_menu.title")
        active: root.canChange && !menu.isPresented
    }
}
