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

    MeetingPageCard {
        anchors.fill: parent
        cardName: "workspaceMeetingCard"
        visible: root.model !== null
        palette: root.palette

        header: ColumnLayout {
            id: header
            objectName: "workspaceMeetingHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 24
            Layout.bottomMargin: 18
            spacing: 12

            MeetingKindRow {
                voiceNote: root.model !== null && root.model.isVoiceNote
                icon: root.model ? root.model.kindIcon : "waveform"
                kindText: root.model ? root.model.kindLabel : ""
                inPerson: root.model !== null && root.model.inPerson
                timeText: root.model ? root.model.timeLine : ""
                palette: root.palette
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
        content: Loader {
            id: area
            objectName: "notesArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string kind: root.model ? root.model.area : ""
            sourceComponent: kind === "problem" ? problemView : kind === "loading" ? loadingView
                             : kind === "transcript" ? transcriptView : kind === "notes" ? notesView : null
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
