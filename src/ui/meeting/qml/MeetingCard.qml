import QtQuick
import QtQuick.Layouts
import Velto.Kit

// A meeting as a card of the timeline: its title, the detail line, the time and the duration
// ("mac.home.timeline.row.processing" while processing), the people's initials, tinted by its
// accent token. Plain properties: a list delegate passes HomeCardListModel's roles.
Rectangle {
    id: root
    property string title
    property string detail
    property string time
    property string duration
    property var people: []
    property string accent: "accent"
    property bool processing: false
    property bool nothingTranscribed: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property color tint: root.palette[root.accent] !== undefined ? root.palette[root.accent] : root.palette.accent
    signal activated()

    implicitWidth: 420
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: hover.hovered ? root.palette.surfaceSecondary : root.palette.surface
    border.width: 1
    border.color: root.palette.hairlineSoft
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activated()
    activeFocusOnTab: true
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    VeltoFocusRing { shown: root.activeFocus; cornerRadius: root.radius; palette: root.palette }
    TapHandler { onTapped: root.activated() }

    Rectangle {
        width: 4
        radius: 2
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 10 }
        color: root.tint
    }
    RowLayout {
        id: content
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 24; rightMargin: 14 }
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            VeltoText {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: root.title
                font: VeltoType.style("headline")
                color: root.palette.ink
                elide: Text.ElideRight
            }
            VeltoText {
                objectName: "cardDetail"
                Layout.fillWidth: true
                text: root.detail
                font: VeltoType.style("subheadline")
                color: root.nothingTranscribed ? root.palette.inkTertiary : root.palette.inkSecondary
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            VeltoText {
                objectName: "cardTime"
                text: root.processing ? root.time + " · " + VeltoStrings.text("mac.home.timeline.row.processing")
                                      : root.time + " · " + root.duration
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
            }
        }
        Row {
            spacing: -6
            Repeater {
                model: root.people
                Rectangle {
                    required property string modelData
                    width: 26
                    height: 26
                    radius: 13
                    color: root.tint
                    border.width: 2
                    border.color: root.palette.surface
                    VeltoText {
                        anchors.centerIn: parent
                        text: parent.modelData
                        font: VeltoType.fixed(11, VeltoType.Semibold)
                        color: "white"
                    }
                }
            }
        }
    }
}
