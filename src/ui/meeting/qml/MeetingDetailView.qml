import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// The page of one stored meeting: one rounded card, at most 920 wide and centred, holding the
// header (kind, time, title with its share and more menus, people, notes, recording, tabs), a
// divider and the scrolling content (the finishing status, the notes tab or the transcript). The
// shell hands it its route; previews and tests hand it a model. Every action goes to the model.
Rectangle {
    id: root
    // The shell's meeting route ({meetingId, focusKind, focusRef}); the page's model is made from it.
    property var route: null
    property MeetingDetailModel model: root.route ? MeetingPageEnvironment.open(root.route, root) : null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool still: AccessibilitySettings.reduceMotion || (root.model !== null && root.model.reduceMotion)

    objectName: "meetingDetailView"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: root.model ? root.model.displayedTitle : ""

    property MeetingDetailModel appeared: null
    onModelChanged: root.show()
    Component.onCompleted: root.show()
    Component.onDestruction: if (root.appeared) root.appeared.disappear()
    function show() {
        if (root.appeared === root.model) return
        if (root.appeared) root.appeared.disappear()
        root.appeared = root.model
        if (root.model) root.model.appear()
    }

    MeetingPageCard {
        anchors.fill: parent
        cardName: "meetingCard"
        visible: root.model !== null
        palette: root.palette
        // Made only with a page to show: its menus read the page's parts as they are made.
        header: Loader {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 24
            Layout.bottomMargin: 18
            active: root.model !== null
            sourceComponent: MeetingDetailHeader {
                model: root.model
                palette: root.palette
            }
        }
        content: Loader {
            objectName: "meetingContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string kind: root.model ? root.model.contentKind : "none"
            // Notes that arrive while the page shows are said as they show: once the page has
            // shown the meeting finishing or its notes being written, when the notes tab holds a
            // note (not the moment the finishing ends: the notes may still be on their way).
            readonly property bool notesShown: kind === "notes" && !!root.model && root.model.hasNote
            property bool awaitsNotes: false
            Component.onCompleted: awaitsNotes = kind === "finishing"
            onKindChanged: if (kind === "finishing") awaitsNotes = true
            onNotesShownChanged: {
                if (!notesShown || !awaitsNotes) return
                awaitsNotes = false
                VeltoAccessible.announce(VeltoStrings.text("mac.home.detail.finishing.notes_written"))
            }
            sourceComponent: kind === "finishing" ? finishing : kind === "notes" ? notes
                             : kind === "transcript" ? transcript : null
        }
    }

    Component {
        id: finishing
        MeetingFinishingStatus { model: root.model; palette: root.palette }
    }
    Component {
        id: notes
        MeetingNotesTab { model: root.model; palette: root.palette }
    }
    Component {
        id: transcript
        MeetingTranscriptTab { model: root.model; palette: root.palette; still: root.still }
    }

    Loader {
        active: root.model !== null
        sourceComponent: DeleteMeetingDialog {
            id: dialog
            objectName: "meetingDeleteDialog"
            model: root.model.deleteDialog
            palette: root.palette
            isPresented: root.model.confirmsDelete
            onIsPresentedChanged: if (!isPresented) root.model.confirmsDelete = false
            Connections {
                target: root.model
                function onConfirmsDeleteChanged() { dialog.isPresented = root.model.confirmsDelete }
            }
        }
    }
}
