import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Home

// One calendar event: its start (with the day period in 12-hour locales) in a 62-wide column, the
// title beside an accent capsule, the time range, the attendees and an overlap warning, and on the
// right the duration or countdown pill or, when the call can be joined, the countdown and Join.
// A recurring event has an options button with its popover; a series that feeds a folder names it
// under the row. It shows `row`, one entry of the agenda's rows, as of the agenda's `now`.
Item {
    id: root
    required property var row
    required property AgendaModel agenda
    property bool inPopover: false
    property bool showsOptions: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool still: AccessibilitySettings.reduceMotion
    readonly property bool imminent: root.row.imminent === true

    objectName: "agendaRow." + root.row.key
    implicitHeight: column.implicitHeight + 28
    Accessible.role: Accessible.ListItem
    Accessible.name: root.row.title

    // The options popover closes when the row goes out of sight (its page left).
    onVisibleChanged: if (!visible) root.showsOptions = false

    function prepareAction() {
        root.showsOptions = false
        if (root.inPopover) root.agenda.prepare()
    }

    Column {
        id: column
        y: 14
        width: parent.width
        spacing: 0

        Item {
            width: parent.width
            height: Math.max(42, main.implicitHeight)
            Row {
                id: main
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16

                Item {
                    id: timeColumn
                    width: 62
                    height: timeTexts.implicitHeight
                    anchors.verticalCenter: parent.verticalCenter
                    Column {
                        id: timeTexts
                        width: 62 - 14
                        VeltoText {
                            objectName: "agendaStart"
                            text: root.row.start
                            font: VeltoType.fixed(20, VeltoType.Semibold)
                            color: root.palette.ink
                            palette: root.palette
                        }
                        VeltoText {
                            objectName: "agendaDayPeriod"
                            visible: text.length > 0
                            text: root.row.dayPeriod
                            font: VeltoType.fixed(11, VeltoType.Regular)
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                    Rectangle {
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: root.palette.hairline
                    }
                }
                Column {
                    id: details
                    width: main.width - timeColumn.width - trailing.width - 2 * main.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 8
                        Rectangle {
                            width: 3
                            height: 15
                            radius: 1.5
                            anchors.verticalCenter: parent.verticalCenter
                            color: root.palette.accent
                            Accessible.ignored: true
                        }
                        VeltoText {
                            objectName: "agendaTitle"
                            width: parent.width - 11
                            text: root.row.title
                            textFormat: Text.PlainText
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font: VeltoType.fixed(14, VeltoType.Semibold)
                            color: root.palette.ink
                            palette: root.palette
                        }
                    }
                    VeltoText {
                        objectName: "agendaTimeText"
                        text: root.row.timeText
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoText {
                        id: attendees
                        objectName: "agendaAttendees"
                        width: parent.width
                        visible: text.length > 0
                        text: root.row.attendees
                        textFormat: Text.PlainText
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                        HoverHandler { id: attendeesHover }
                        ToolTip.visible: attendeesHover.hovered
                        ToolTip.text: attendees.text
                    }
                    VeltoText {
                        objectName: "agendaOverlaps"
                        visible: root.row.overlaps === true
                        text: VeltoStrings.text("mac.home.agenda.row.overlaps")
                        font: VeltoType.style("caption")
                        color: root.palette.warningInk
                        palette: root.palette
                    }
                }
                Row {
                    id: trailing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Rectangle {
                        id: pill
                        objectName: "agendaPill"
                        visible: root.row.canJoin !== true
                        anchors.verticalCenter: parent.verticalCenter
                        width: pillText.implicitWidth + 16
                        height: pillText.implicitHeight + 6
                        radius: 6
                        color: root.imminent ? root.palette.accentSoft : root.palette.surfaceSecondary
                        border.width: 1
                        border.color: root.imminent ? Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.24) : root.palette.hairline
                        Behavior on color { enabled: !root.still; ColorAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1] } }
                        VeltoText {
                            id: pillText
                            anchors.centerIn: parent
                            text: root.row.pillText
                            font: VeltoType.fixed(11, VeltoType.Medium)
                            color: root.imminent ? root.palette.selection : root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                    PrepareButton {
                        visible: root.row.showsOptions === true && root.row.inPrepareWindow === true
                        seriesUid: root.row.seriesUid
                        onOpen: root.prepareAction()
                    }
                    VeltoIconButton {
                        id: optionsButton
                        objectName: "agendaOptions"
                        visible: root.row.showsOptions === true
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "ellipsis"
                        kind: VeltoButtons.Quiet
                        circular: false
                        visualSize: 36
                        accessibleName: AppStrings.homeAgendaEventOptions(root.row.title)
                        palette: root.palette
                        onClicked: root.showsOptions = true
                    }
                    Row {
                        objectName: "agendaJoin"
                        visible: root.row.canJoin === true
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        VeltoText {
                            objectName: "agendaCountdown"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.row.countdown
                            font: VeltoType.style("caption")
                            color: root.palette.selection
                            palette: root.palette
                        }
                        VeltoProminentButton {
                            objectName: "agendaJoinButton"
                            anchors.verticalCenter: parent.verticalCenter
                            text: VeltoStrings.text("mac.home.agenda.row.join") + "  " + VeltoStrings.text("↗")
                            minWidth: 44
                            palette: root.palette
                            Accessible.name: AppStrings.homeAgendaRowJoinAccessibility(root.row.title)
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: VeltoStrings.text("mac.home.agenda.row.join_help")
                            onClicked: root.agenda.openJoinLink(root.row.key)
                        }
                    }
                }
            }
        }
        VeltoRowButton {
            objectName: "agendaFolderLabel"
            visible: root.row.folderLabel.length > 0
            x: 92
            minHeight: 30
            horizontalPadding: 0
            text: root.row.folderLabel
            palette: root.palette
            onClicked: root.showsOptions = true
            Row {
                spacing: 6
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "folder"
                    size: 13
                    color: root.palette.accentInk
                    Accessible.ignored: true
                }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.row.folderLabel
                    font: VeltoType.style("caption")
                    color: root.palette.accentInk
                    palette: root.palette
                }
            }
        }
    }

    // The options popover's controls come with its content (the folder views' row loads as it
    // opens): the focus goes onto the first of them once it is there.
    Timer {
        id: enterOptions
        property int tries: 0
        interval: 50
        repeat: true
        onRunningChanged: if (running) tries = 0
        onTriggered: {
            const first = VeltoFocus.firstControl(options.contentItem)
            if (first) first.forceActiveFocus(Qt.TabFocusReason)
            if (first || ++tries >= 40) stop()
        }
    }
    // The options popover of a recurring event, 360 wide, under its button.
    Popup {
        id: options
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: options }
        objectName: "agendaOptionsPopover"
        parent: optionsButton
        y: optionsButton.height + 4
        x: Math.round((optionsButton.width - width) / 2)
        width: 360
        padding: 20
        // Kept inside the window when the button sits near its edge.
        margins: 8
        // It takes the focus (its first control) and closes with the page that shows its row.
        focus: true
        visible: root.showsOptions
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: {
            enterOptions.stop()
            root.showsOptions = false
        }
        background: Rectangle {
            color: root.palette.fieldSurface
            border.color: root.palette.hairline
            radius: 10
        }
        // Its content is made the first time it opens (a row that is never asked for its options
        // costs only the popup's frame), and kept for the next time.
        property bool everOpened: false
        onAboutToShow: {
            everOpened = true
            enterOptions.restart()
        }
        contentItem: Loader {
            objectName: "agendaOptionsContent"
            active: options.everOpened
            sourceComponent: Column {
                spacing: 12
                VeltoText {
                    width: 320
                    text: root.row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: VeltoType.style("headline")
                    color: root.palette.ink
                    palette: root.palette
                }
                VeltoText {
                    text: root.row.timeText
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                PrepareButton {
                    visible: root.row.inPrepareWindow !== true
                    seriesUid: root.row.seriesUid
                    onOpen: root.prepareAction()
                }
                Rectangle { width: 320; height: 1; color: root.palette.hairline }
                VeltoText {
                    width: 320
                    visible: text.length > 0
                    text: root.row.autoAddExplanation
                    wrapMode: Text.Wrap
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                UpcomingFolderRow {
                    width: 320
                    event: root.agenda.event(root.row.key)
                    expanded: false
                    url: root.agenda.folderRowUrl
                }
            }
        }
    }
}
