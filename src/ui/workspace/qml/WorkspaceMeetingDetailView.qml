import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Transcript
import Velto.Workspace

// The page of one meeting of the workspace for the route workspaceMeeting(id): one card at most
// 920 wide, centred, holding the header (kind, time, the editable title with the action menus,
// who recorded it, topics, the offline and notice lines, the reading tabs), a divider and the
// scrolling notes area (progress, the problem with its retry, the notes tab or the transcript
// tab). The shell hands it its route; previews and tests hand it a model. The page loads while it
// is visible.
Rectangle {
    id: root
    // The shell's route ({kind, id}); the page's model is made from it.
    property var route: null
    property WorkspaceMeetingPageModel model: root.route ? WorkspaceEnvironment.open(root.route, root) : null
    property VeltoPalette palette: VeltoTheme.current
    readonly property real cardWidth: Math.max(0, Math.min(920, root.width - 64))
    readonly property var editor: title.editor

    objectName: "workspaceMeetingDetailView"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: root.model ? root.model.displayedTitle : ""

    // Shown while visible (a route pushed over it hides it): the page's loads follow.
    property WorkspaceMeetingPageModel shownModel: null
    readonly property bool showing: root.visible && root.model !== null
    onShowingChanged: root.follow()
    onModelChanged: root.follow()
    Component.onCompleted: root.follow()
    Component.onDestruction: if (root.shownModel) root.shownModel.hide()
    function follow() {
        const next = root.showing ? root.model : null
        if (root.shownModel === next) return
        if (root.shownModel) root.shownModel.hide()
        root.shownModel = next
        if (next) next.show()
    }

    // The card's shadow: black at 4.5 %, 12 soft, 4 down.
    Rectangle {
        x: card.x
        y: card.y + 4
        width: card.width
        height: card.height
        radius: 16
        color: "#0b000000"
        visible: root.model !== null
    }

    Rectangle {
        id: card
        objectName: "workspaceMeetingCard"
        visible: root.model !== null
        x: Math.round((root.width - width) / 2)
        y: 12
        width: root.cardWidth
        height: Math.max(0, root.height - 28)
        radius: 16
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0

            ColumnLayout {
                id: header
                objectName: "workspaceMeetingHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 28
                Layout.rightMargin: 28
                Layout.topMargin: 24
                Layout.bottomMargin: 18
                spacing: 12

                RowLayout {
                    objectName: "kindRow"
                    spacing: 8
                    Rectangle {
                        objectName: "kindPill"
                        readonly property color tint: root.model && root.model.isVoiceNote ? root.palette.coral : root.palette.selection
                        implicitWidth: pillRow.implicitWidth + 16
                        implicitHeight: pillRow.implicitHeight + 6
                        radius: height / 2
                        color: root.model && root.model.isVoiceNote ? root.palette.coralSoft : root.palette.accentSoft
                        border.width: 1
                        border.color: Qt.alpha(root.model && root.model.isVoiceNote ? root.palette.coral : root.palette.accent, 0.18)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: pillText.text
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: 5
                            PhIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                systemName: root.model ? root.model.kindIcon : "waveform"
                                size: 12
                                color: pillText.color
                            }
                            VeltoText {
                                id: pillText
                                objectName: "kindPillText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.model ? root.model.kindLabel : ""
                                font: VeltoType.fixed(11, VeltoType.Semibold)
                                color: parent.parent.tint
                            }
                        }
                    }
                    InPersonChip {
                        objectName: "inPersonChip"
                        visible: root.model !== null && root.model.inPerson
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "timeLine"
                        text: root.model ? root.model.timeLine : ""
                        font: VeltoType.fixed(12, VeltoType.Medium, true)
                        color: root.palette.inkTertiary
                    }
                }

                EditableMeetingTitle {
                    id: title
                    objectName: "workspaceMeetingTitle"
                    Layout.fillWidth: true
                    title: root.model ? root.model.displayedTitle : ""
                    currentName: root.model ? root.model.editorName : ""
                    canEdit: root.model !== null && root.model.canRename
                    fontSize: 30
                    palette: root.palette
                    onSaveRequested: text => root.model.saveTitle(text)

                    WorkspaceMeetingActionMenus {
                        objectName: "titleActions"
                        model: root.model
                        palette: root.palette
                    }
                }
                Connections {
                    target: root.model
                    function onTitleSaved() { title.editor.finishSave() }
                    function onTitleSaveFailed(message) { title.editor.failSave(message) }
                }

                VeltoText {
                    objectName: "detailLine"
                    Layout.fillWidth: true
                    text: root.model ? root.model.detail : ""
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                }
                VeltoText {
                    objectName: "topicsLine"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: root.model ? root.model.topics : ""
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                    Accessible.name: root.model ? root.model.topicsAccessibleName : ""
                }
                VeltoText {
                    objectName: "offlineLine"
                    Layout.fillWidth: true
                    visible: root.model !== null && !root.model.online
                    text: VeltoStrings.text("mac.offline.read_only")
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                }
                VeltoText {
                    objectName: "noticeLine"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: root.model ? root.model.notice : ""
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                }
                MeetingReadingTabs {
                    objectName: "readingTabs"
                    Layout.topMargin: 4
                    showsDivider: false
                    selection: root.model ? root.model.selectedTab : 0
                    palette: root.palette
                    onSelectionChanged: if (root.model) root.model.selectedTab = selection
                }
            }
            Rectangle {
                objectName: "headerDivider"
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: root.palette.hairline
            }
            Loader {
                id: area
                objectName: "notesArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property string kind: root.model ? root.model.area : ""
                sourceComponent: kind === "problem" ? problemView : kind === "loading" ? loadingView
                                 : kind === "transcript" ? transcriptView : kind === "notes" ? notesView : null
            }
        }
    }

    Component {
        id: problemView
        Item {
            ColumnLayout {
                x: 28
                y: 22
                width: parent.width - 56
                spacing: 12
                VeltoText {
                    objectName: "problemText"
                    Layout.fillWidth: true
                    text: root.model ? root.model.problem : ""
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                }
                VeltoSecondaryButton {
                    objectName: "retryButton"
                    text: VeltoStrings.text("mac.folders.detail.retry")
                    color: root.palette.ink
                    minWidth: 44
                    Accessible.name: text
                    onClicked: root.model.retry()
                }
            }
        }
    }
    Component {
        id: loadingView
        Item {
            BusyIndicator {
                objectName: "loadingIndicator"
                x: 28
                y: 22
                running: true
                Accessible.name: VeltoStrings.text("common.loading")
            }
        }
    }
    Component {
        id: notesView
        WorkspaceNotesTab { model: root.model; palette: root.palette }
    }
    Component {
        id: transcriptView
        WorkspaceTranscriptTab { model: root.model; palette: root.palette }
    }
}
