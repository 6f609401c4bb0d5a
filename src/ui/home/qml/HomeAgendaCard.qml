import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Velto.Kit
import Velto.Home

// The agenda card of the home page: the next two events, under them at most one status line or
// the prompt to connect a calendar (or that nothing is coming up), and, while anything is listed,
// the button that opens every event of the next 24 hours in a popover under it. Everything it
// shows is the agenda's, redrawn at the agenda's instants.
Item {
    id: root
    required property AgendaModel agenda
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool listed: root.agenda.showsButton
    readonly property string status: root.agenda.statusKind
    property string escapeId: ""

    objectName: "agendaCard"
    implicitHeight: body.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text("mac.home.agenda.popover_title")

    // A faint shadow 3 below the card.
    Rectangle {
        anchors.fill: card
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: 15
        color: Qt.rgba(0, 0, 0, 0.045)
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 15
        color: root.palette.surface
        border.color: root.palette.hairline
        border.width: 1
        clip: true
        VeltoDotTexture {
            anchors.fill: parent
            anchors.margins: 4
            palette: root.palette
        }
    }

    Column {
        id: body
        width: parent.width

        Column {
            width: parent.width
            topPadding: root.listed ? 6 : 16
            bottomPadding: root.listed ? 6 : 16

            AgendaEventList {
                x: 22
                width: parent.width - 44
                rows: root.agenda.cardList
                agenda: root.agenda
                palette: root.palette
            }
            VeltoText {
                objectName: "agendaStatus"
                x: 22
                width: parent.width - 44
                visible: root.status === "warning" || root.status === "secondary"
                topPadding: 12
                bottomPadding: 12
                wrapMode: Text.Wrap
                text: root.agenda.statusText
                font: VeltoType.style("callout")
                color: root.status === "warning" ? root.palette.warningInk : root.palette.inkSecondary
                palette: root.palette
            }
            Item {
                objectName: "agendaPrompt"
                x: 22
                width: parent.width - 44
                visible: root.status === "connect" || root.status === "empty"
                height: visible ? Math.max(36, prompt.implicitHeight) + 12 : 0
                Row {
                    id: prompt
                    y: 6
                    width: parent.width
                    spacing: 16
                    Item {
                        width: 76
                        height: Math.max(36, promptTexts.implicitHeight)
                        Accessible.ignored: true
                        PhIcon {
                            anchors.centerIn: parent
                            systemName: "calendar"
                            size: 22
                            color: root.palette.inkSecondary
                        }
                        Rectangle {
                            anchors.right: parent.right
                            width: 1
                            height: parent.height
                            color: root.palette.hairline
                        }
                    }
                    Column {
                        id: promptTexts
                        anchors.verticalCenter: parent.verticalCenter
                        width: prompt.width - 76 - 16 - (connect.visible ? connect.width + 16 : 0)
                        spacing: 3
                        Accessible.role: Accessible.StaticText
                        Accessible.name: promptTitle.text + ". " + promptDetail.text
                        VeltoText {
                            id: promptTitle
                            objectName: "agendaPromptTitle"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: VeltoStrings.text(root.status === "connect" ? "mac.home.agenda.connect_title" : "mac.home.agenda.empty")
                            font: VeltoType.fixed(14, VeltoType.Semibold)
                            color: root.palette.ink
                            palette: root.palette
                            Accessible.ignored: true
                        }
                        VeltoText {
                            id: promptDetail
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: VeltoStrings.text(root.status === "connect" ? "mac.home.agenda.connect_detail" : "mac.home.agenda.empty_detail")
                            font: VeltoType.style("caption")
                            color: root.palette.inkSecondary
                            palette: root.palette
                            Accessible.ignored: true
                        }
                    }
                    VeltoSecondaryButton {
                        id: connect
                        objectName: "agendaConnect"
                        visible: root.status === "connect"
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.home.agenda.connect_action")
                        color: root.palette.ink
                        minWidth: 44
                        palette: root.palette
                        onClicked: root.agenda.connectCalendar()
                    }
                }
            }
        }
        Rectangle {
            visible: root.listed
            width: parent.width
            height: 1
            color: root.palette.hairline
        }
        VeltoRowButton {
            id: agendaButton
            objectName: "agendaButton"
            visible: root.listed
            width: parent.width
            minWidth: 0
            minHeight: 38
            horizontalPadding: 0
            text: VeltoStrings.text("mac.home.agenda.view")
            palette: root.palette
            onClicked: root.agenda.openAgenda()
            Rectangle {
                width: agendaButton.width
                height: 38
                color: Qt.rgba(root.palette.surfaceSecondary.r, root.palette.surfaceSecondary.g, root.palette.surfaceSecondary.b, 0.45)
                Row {
                    x: 22
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    VeltoText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.home.agenda.view")
                        font: VeltoType.fixed(12.5, VeltoType.Semibold)
                        color: root.palette.accentInk
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "agendaCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.agenda.countText
                        font: VeltoType.fixed(12.5, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    PhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "chevron.down"
                        size: 10
                        color: root.palette.accentInk
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    // The popover, a dialog over the window under the button.
    readonly property bool showsAgenda: root.agenda.showsAgenda && root.listed
    onShowsAgendaChanged: {
        if (root.showsAgenda) {
            root.escapeId = VeltoEscape.newId()
            VeltoEscape.add(root.escapeId, root)
        } else if (root.escapeId !== "") {
            VeltoEscape.remove(root.escapeId)
            root.escapeId = ""
        }
    }
    Component.onDestruction: if (root.escapeId !== "") VeltoEscape.remove(root.escapeId)
    // The Escape registry closes the popover through this.
    function dismiss() { root.agenda.closeAgenda() }

    VeltoPanel {
        id: panel
        objectName: "agendaPanel"
        opener: agendaButton
        returnTo: agendaButton
        gap: 6
        shown: root.showsAgenda
        panelWidth: root.agenda.popoverWidth
        panelHeight: root.agenda.popoverHeight
        color: root.palette.fieldSurface
        role: Accessible.Dialog
        // Named by its heading.
        name: VeltoStrings.text("mac.home.agenda.popover_title")
        onOutsidePressed: root.agenda.closeAgenda()
        // Made while it shows: a hidden popover would hold a row for every event of the day.
        Loader {
            active: panel.visible
            sourceComponent: HomeAgendaPopover {
                agenda: root.agenda
                palette: root.palette
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: root.palette.hairline
            border.width: 1
        }
    }
}
