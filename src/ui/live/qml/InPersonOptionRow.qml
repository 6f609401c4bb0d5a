import QtQuick
import QtQuick.Controls
import Velto.Kit

// The switch that turns in-person mode on or off, with its tooltip, its busy indicator and the
// problem of the last switch. Nothing at all (no space) while in-person mode does not apply. The
// switch always shows the recorder's position: a flip asks the workspace to switch and the new
// position shows once the recorder has changed.
Item {
    id: root
    enum Presentation { Compact, MeetingPage }
    property int presentation: InPersonOptionRow.Compact
    // The workspace model, or any object with a `recorder` (isInPerson, isSwitchingInPerson,
    // inPersonProblem, inPersonAvailability, inPersonBlockedMessage) and setInPerson(bool).
    property var workspace: null
    property VeltoPalette palette: VeltoTheme.current
    property bool showsProblem: false

    // The recorder's availability kinds.
    readonly property int blocked: 0
    readonly property int unavailable: 1
    readonly property int available: 2
    readonly property int hidden: 3

    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property int availability: root.recorder ? root.recorder.inPersonAvailability : root.hidden
    readonly property bool isHidden: root.availability === root.hidden
    readonly property bool isSwitching: !!root.recorder && root.recorder.isSwitchingInPerson
    readonly property string problem: root.recorder && root.recorder.inPersonProblem !== "" ? root.recorder.inPersonProblem
                                      : root.availability === root.blocked && root.recorder ? root.recorder.inPersonBlockedMessage
                                      : ""
    readonly property bool switchEnabled: root.availability === root.available && !root.isSwitching
    readonly property string tooltip: root.problem !== "" ? root.problem : VeltoStrings.text("mac.meeting.live.in_person_help")
    readonly property bool page: root.presentation === InPersonOptionRow.MeetingPage
    readonly property alias toggle: toggle

    visible: !root.isHidden
    implicitWidth: root.isHidden ? 0 : row.implicitWidth + 2 * (root.page ? 16 : 10)
    implicitHeight: root.isHidden ? 0 : (root.page ? 44 : 34)
    width: implicitWidth
    height: implicitHeight
    onIsHiddenChanged: if (root.isHidden) root.showsProblem = false
    onShowsProblemChanged: root.showsProblem ? popover.open() : popover.close()

    Rectangle {
        objectName: "inPersonBackground"
        anchors.fill: parent
        radius: 10
        color: root.page ? root.palette.surface : root.palette.surfaceSecondary
    }

    Row {
        id: row
        x: root.page ? 16 : 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Switch {
            id: toggle
            objectName: "inPersonSwitch"
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.switchEnabled
            checked: !!root.recorder && root.recorder.isInPerson
            text: VeltoStrings.text("mac.meeting.live.in_person_title")
            font: VeltoType.fixed(root.page ? 13 : 12, VeltoType.Medium)
            padding: 0
            spacing: 8
            Accessible.name: toggle.text
            Accessible.description: root.tooltip
            // Qt 6.4's stock control offers the bus this action and does nothing on it.
            Accessible.onPressAction: if (toggle.enabled) { toggle.toggle(); toggle.toggled() }
            Accessible.onToggleAction: if (toggle.enabled) { toggle.toggle(); toggle.toggled() }
            indicator: Rectangle {
                implicitWidth: 26
                implicitHeight: 15
                x: 0
                y: (toggle.height - height) / 2
                radius: height / 2
                color: toggle.checked ? root.palette.accent : root.palette.hairlineStrong
                opacity: toggle.enabled ? 1 : 0.45
                Rectangle {
                    width: 13; height: 13; radius: 6.5
                    y: 1
                    x: toggle.checked ? parent.width - width - 1 : 1
                    color: "white"
                }
            }
            contentItem: VeltoText {
                leftPadding: toggle.indicator.width + toggle.spacing
                verticalAlignment: Text.AlignVCenter
                text: toggle.text
                font: toggle.font
                elide: Text.ElideNone
                color: root.palette.ink
                opacity: toggle.enabled ? 1 : 0.45
                Accessible.ignored: true
            }
            // The position follows the recorder only: a flip is a request.
            onToggled: {
                const wanted = toggle.checked
                toggle.checked = Qt.binding(() => !!root.recorder && root.recorder.isInPerson)
                if (root.workspace) root.workspace.setInPerson(wanted)
            }
            VeltoIconTooltip {
                objectName: "inPersonTooltip"
                title: root.tooltip
                below: false
            }
        }

        BusyIndicator {
            objectName: "inPersonProgress"
            visible: root.isSwitching
            running: root.isSwitching
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            Accessible.name: VeltoStrings.text("mac.meeting.live.in_person_switching")
        }

        Item {
            id: problemButton
            objectName: "inPersonProblemButton"
            visible: !root.isSwitching && root.problem !== ""
            onVisibleChanged: if (!visible) root.showsProblem = false
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 20
            implicitHeight: 20
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: root.problem
            Accessible.onPressAction: root.showsProblem = !root.showsProblem
            Keys.onSpacePressed: root.showsProblem = !root.showsProblem
            PhIcon {
                anchors.centerIn: parent
                systemName: "exclamationmark.circle"
                size: 16
                color: root.palette.warningInk
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: root.showsProblem = !root.showsProblem }
            VeltoIconTooltip { title: root.problem; below: false }

            Popup {
                id: popover
                // On the accessibility bus: named by its first heading.
                VeltoPopupAccessible { popup: popover }
                objectName: "inPersonProblemPopover"
                y: problemButton.height + 6
                padding: 16
                // At most 280 wide: longer problems wrap.
                width: Math.min(280, problemText.implicitWidth + 2 * padding)
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                onClosed: root.showsProblem = false
                background: Rectangle {
                    radius: 10
                    color: root.palette.surface
                    border.color: root.palette.hairline
                }
                contentItem: VeltoText {
                    id: problemText
                    objectName: "inPersonProblemText"
                    text: root.problem
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.style("callout")
                    color: root.palette.ink
                }
            }
        }
    }
}
