import QtQuick
import Velto.Kit

// One hit of the search as a card: the round icon of where the query matched, the title with the
// badge of that kind of match, the matched passage (two lines at most), and on the right the
// meeting's start, the owner of another user's meeting and the time into the meeting. Every text
// is plain. `row` is one of SearchController.entries.
Item {
    id: root
    required property var row
    property VeltoPalette palette: VeltoTheme.current

    implicitWidth: 600
    implicitHeight: Math.max(34, left.implicitHeight, right.implicitHeight) + 28

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.palette.fieldSurface
    }

    // The icon badge.
    Rectangle {
        id: badgeCircle
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 17
        color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.12)
        PhIcon {
            objectName: "rowIcon"
            anchors.centerIn: parent
            systemName: root.row.icon
            size: 18
            color: root.palette.accentInk
        }
    }

    Column {
        id: left
        anchors.left: badgeCircle.right
        anchors.leftMargin: 14
        anchors.right: right.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Row {
            id: titleLine
            width: parent.width
            spacing: 8
            VeltoText {
                id: title
                objectName: "rowTitle"
                width: Math.min(implicitWidth, titleLine.width - (badge.visible ? badge.width + titleLine.spacing : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: root.row.title
                palette: root.palette
                font: VeltoType.relative(16, VeltoType.Semibold, "headline")
                wrapMode: root.row.titleOneLine ? Text.NoWrap : Text.Wrap
                maximumLineCount: root.row.titleOneLine ? 1 : 100
            }
            Rectangle {
                id: badge
                objectName: "rowBadge"
                visible: root.row.badge.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 14
                height: badgeText.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.12)
                VeltoText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: root.row.badge
                    palette: root.palette
                    color: root.palette.accentInk
                    font: VeltoType.style("caption2", VeltoType.Semibold)
                }
            }
        }
        VeltoText {
            objectName: "rowPassage"
            visible: root.row.showsPassage
            width: parent.width
            text: root.row.passage
            palette: root.palette
            color: root.palette.inkSecondary
            font: VeltoType.style("callout")
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }

    Column {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        VeltoText {
            objectName: "rowDate"
            anchors.right: parent.right
            text: root.row.date
            palette: root.palette
            color: root.palette.inkSecondary
            font: VeltoType.style("caption")
        }
        VeltoText {
            objectName: "rowOwner"
            visible: root.row.showsOwner
            anchors.right: parent.right
            text: root.row.owner
            palette: root.palette
            color: root.palette.inkSecondary
            font: VeltoType.style("caption")
        }
        VeltoText {
            objectName: "rowTime"
            visible: root.row.showsTime
            anchors.right: parent.right
            text: root.row.time
            palette: root.palette
            color: root.palette.accentInk
            font: VeltoType.style("caption")
        }
    }
}
