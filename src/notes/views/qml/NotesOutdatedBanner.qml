import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit

// Above a note written before its transcript was corrected: says so and offers a rewrite; while
// the rewrite runs a small indicator stands in for the button.
Rectangle {
    id: root
    property bool isWriting: false
    property VeltoPalette palette: VeltoTheme.current
    signal rewrite()

    objectName: "notesOutdatedBanner"
    implicitHeight: row.implicitHeight + 24
    radius: 10
    color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.08)

    RowLayout {
        id: row
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10
        PhIcon {
            systemName: "arrow.triangle.2.circlepath"
            size: 16
            color: root.palette.inkSecondary
        }
        VeltoText {
            objectName: "outdatedMessage"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: VeltoStrings.text("mac.home.notes.outdated.message")
            font: VeltoType.style("callout")
            color: root.palette.ink
        }
        Item { Layout.minimumWidth: 8 }
        BusyIndicator {
            objectName: "outdatedWriting"
            visible: root.isWriting
            running: visible
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            Accessible.ignored: true
        }
        VeltoSecondaryButton {
            objectName: "rewriteOutdated"
            visible: !root.isWriting
            text: VeltoStrings.text("mac.home.notes.outdated.rewrite")
            minWidth: 44
            color: root.palette.ink
            palette: root.palette
            onClicked: root.rewrite()
        }
    }
}
