import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// A turn's sources: the list of its citations (340 × 300, scrolling), or, once one is chosen,
// that citation's source card in its place.
Item {
    id: root
    objectName: "askSourcesPopover"
    property var citations: []
    property string header
    // The chosen citation's map; {} shows the list.
    property var source: ({})
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool showsCard: root.source.meetingId !== undefined
    signal chosen(int index)
    signal closeRequested()
    signal openRequested(var citation)

    implicitWidth: 340
    implicitHeight: root.showsCard ? card.implicitHeight : 300

    AskSourceCard {
        id: card
        visible: root.showsCard
        width: root.width
        height: root.height
        citation: root.showsCard ? root.source : ({})
        palette: root.palette
        onCloseRequested: root.closeRequested()
        onOpenRequested: (citation) => root.openRequested(citation)
    }

    Flickable {
        id: list
        objectName: "askSourcesList"
        visible: !root.showsCard
        width: root.width
        height: root.height
        contentWidth: width
        contentHeight: rows.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Column {
            id: rows
            x: 8
            y: 8
            width: list.width - 16
            spacing: 6
            VeltoText {
                objectName: "askSourcesHeader"
                leftPadding: 8
                rightPadding: 8
                topPadding: 8
                bottomPadding: 8
                width: rows.width
                text: root.header
                font: VeltoType.style("caption")
                color: root.palette.inkTertiary
                palette: root.palette
            }
            Repeater {
                model: root.citations.length
                delegate: VeltoRowButton {
                    id: row
                    required property int index
                    readonly property var citation: root.citations[row.index] || ({})
                    objectName: "askSourceRow." + row.index
                    width: rows.width
                    horizontalPadding: 0
                    text: row.citation.rowLabel || ""
                    palette: root.palette
                    onClicked: root.chosen(row.index)
                    VeltoText {
                        width: row.width
                        padding: 8
                        text: row.text
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font: VeltoType.style("callout")
                        palette: root.palette
                    }
                }
            }
        }
    }
}
