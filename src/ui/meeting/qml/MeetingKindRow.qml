import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Transcript

// The first line of a meeting page's header: the kind badge (a meeting in the accent's tint, a
// voice note in coral, each with its icon), the in-person chip and the time line.
RowLayout {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property bool voiceNote: false
    property string icon: "waveform"
    property string kindText: ""
    property bool inPerson: false
    property string timeText: ""

    objectName: "metaRow"
    spacing: 8

    Rectangle {
        objectName: "kindBadge"
        implicitWidth: badgeRow.implicitWidth + 16
        implicitHeight: badgeRow.implicitHeight + 6
        radius: height / 2
        color: root.voiceNote ? root.palette.coralSoft : root.palette.accentSoft
        border.width: 1
        border.color: Qt.alpha(root.voiceNote ? root.palette.coral : root.palette.accent, 0.18)
        Accessible.role: Accessible.StaticText
        Accessible.name: badgeText.text
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 5
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: root.icon
                size: 12
                color: badgeText.color
            }
            VeltoText {
                id: badgeText
                objectName: "kindBadgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.kindText
                font: VeltoType.fixed(11, VeltoType.Semibold)
                color: root.voiceNote ? root.palette.coral : root.palette.selection
            }
        }
    }
    InPersonChip {
        objectName: "inPersonChip"
        visible: root.inPerson
        palette: root.palette
    }
    VeltoText {
        objectName: "metaText"
        text: root.timeText
        font: VeltoType.fixed(12, VeltoType.Medium, true)
        color: root.palette.inkTertiary
    }
}
