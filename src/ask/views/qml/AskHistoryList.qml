import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// The history popover's content: its title, the sessions of this run that hold something, the
// stored chats not open already, and the loading, error and empty lines. 300 × 300, scrolling.
Item {
    id: root
    objectName: "askHistoryList"
    // Down and Up go from conversation to conversation.
    VeltoKeys.arrowsMoveFocus: true
    property AskChatSurfaceModel surface: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: rows
    implicitWidth: 300
    implicitHeight: 300
    Accessible.role: Accessible.Pane
    Accessible.name: VeltoStrings.text("mac.chat.history")

    AskHistoryModel { id: rows; surface: root.surface }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Accessible.role: Accessible.List
        Accessible.name: VeltoStrings.text("mac.chat.history")

        Column {
            id: column
            x: 8
            y: 8
            width: flick.width - 16
            spacing: 6

            VeltoText {
                objectName: "askHistoryTitle"
                width: column.width
                leftPadding: 8
                rightPadding: 8
                topPadding: 8
                bottomPadding: 8
                text: VeltoStrings.text("mac.chat.history")
                font: VeltoType.style("caption")
                color: root.palette.inkTertiary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: rows
                delegate: VeltoRowButton {
                    id: row
                    required property int index
                    required property string kind
                    required property string rowId
                    required property string label
                    required property bool rowEnabled
                    objectName: "askHistoryRow." + rowId
                    width: column.width
                    height: rowText.implicitHeight
                    text: label
                    isEnabled: rowEnabled
                    palette: root.palette
                    Accessible.name: label
                    onClicked: rows.choose(index)
                    VeltoText {
                        id: rowText
                        width: row.width
                        padding: 8
                        text: row.label
                        font: VeltoType.style("callout")
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }
            BusyIndicator {
                objectName: "askHistoryLoading"
                visible: rows.loading
                running: visible
                width: 32
                height: 32
                padding: 8
                Accessible.name: VeltoStrings.text("mac.chat.history.loading")
            }
            VeltoText {
                objectName: "askHistoryError"
                visible: rows.error !== ""
                width: column.width
                padding: 8
                text: rows.error
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: root.palette.warningInk
            }
            VeltoText {
                objectName: "askHistoryEmpty"
                visible: rows.showsEmpty
                width: column.width
                padding: 8
                text: VeltoStrings.text("mac.chat.history.empty")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
            }
        }
    }
}
