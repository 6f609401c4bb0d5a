import QtQuick
import Velto.Kit

// A one-line marker of when in-person mode went on or off, at its time in the recording.
Item {
    id: root
    // The recorder's last change: {enabled: the mode went on, at: whole seconds since the start}.
    property var change: ({ enabled: true, at: 0 })
    readonly property bool turnedOn: !root.change || root.change.enabled
    readonly property real at: root.change ? root.change.at : 0
    property VeltoPalette palette: VeltoTheme.current
    readonly property string time: {
        const total = Math.max(0, Math.floor(root.at))
        const minutes = Math.floor(total / 60)
        const seconds = total % 60
        return minutes + ":" + (seconds < 10 ? "0" : "") + seconds
    }
    readonly property string title: VeltoStrings.text(root.turnedOn ? "mac.meeting.live.in_person_started"
                                                                    : "mac.meeting.live.in_person_ended")
    implicitWidth: symbol.width + 6 + label.implicitWidth + 8 + timeLabel.implicitWidth
    implicitHeight: Math.max(symbol.height, label.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + ", " + root.time

    PhIcon {
        id: symbol
        objectName: "transitionSymbol"
        anchors.verticalCenter: parent.verticalCenter
        systemName: root.turnedOn ? "person.2" : "person.2.slash"
        size: 14
        color: root.palette.inkSecondary
    }
    VeltoText {
        id: label
        objectName: "transitionText"
        x: symbol.width + 6
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, root.width - x - 8 - timeLabel.implicitWidth))
        text: root.title
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        Accessible.ignored: true
    }
    VeltoText {
        id: timeLabel
        objectName: "transitionTime"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.time
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        Accessible.ignored: true
    }
}
