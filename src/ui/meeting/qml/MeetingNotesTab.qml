import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Notes

// The notes tab: the screenshots, then the generated note (under the checking status while only
// a draft exists, or the banner that the transcript was corrected since), or without a note the
// personal annotations and the prompt to write notes or that notes are off.
Flickable {
    id: root
    property MeetingDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property NotesTabModel tab: root.model ? root.model.notesTab : null

    objectName: "notesTab"
    clip: true
    contentHeight: column.implicitHeight + 22 + 112
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
        Accessible.name: root.model ? root.model.pageTitle : ""
    }

    Column {
        id: column
        x: 28
        y: 22
        width: root.width - 56
        spacing: 20

        ScreenshotsSection {
            objectName: "notesScreenshots"
            visible: root.tab !== null && root.tab.showsScreenshots
            width: column.width
            screenshots: root.tab.screenshots
            palette: root.palette
            onJump: index => root.tab.jumpToScreenshotAt(index)
        }

        // The note.
        Column {
            objectName: "noteBody"
            visible: root.tab !== null && root.tab.body === "note"
            width: column.width
            spacing: 14
            VeltoProcessingStatus {
                objectName: "noteChecking"
                visible: root.tab !== null && root.tab.header === "checking"
                label: VeltoStrings.text("mac.home.notes.checking")
                iconState: VeltoAssistantIcon.Thinking
                palette: root.palette
            }
            Rectangle {
                objectName: "outdatedBanner"
                visible: root.tab !== null && root.tab.header === "outdated"
                width: column.width
                height: banner.implicitHeight + 20
                radius: 10
                color: root.palette.warningSoft
                Row {
                    id: banner
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    PhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "arrow.triangle.2.circlepath"
                        size: 14
                        color: root.palette.warningInk
                    }
                    VeltoText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.home.notes.outdated.message")
                        color: root.palette.ink
                    }
                    BusyIndicator {
                        visible: root.tab !== null && root.tab.isWritingThis
                        running: visible
                        width: 16
                        height: 16
                        Accessible.ignored: true
                    }
                    VeltoSecondaryButton {
                        objectName: "rewriteOutdated"
                        visible: root.tab !== null && !root.tab.isWritingThis
                        text: VeltoStrings.text("mac.home.notes.outdated.rewrite")
                        onClicked: root.tab.writeNotes()
                    }
                }
            }
            GeneratedNoteView {
                width: column.width
                model: root.tab ? root.tab.noteView : null
                isWriting: root.tab !== null && root.tab.isWritingThis
                sendsTranscript: root.tab !== null && root.tab.sendsTranscript
                palette: root.palette
                tagsRow: Component {
                    MeetingTagsRow {
                        model: root.tab ? root.tab.tags : null
                        palette: root.palette
                    }
                }
                personalNotes: Component {
                    MeetingPersonalAnnotations {
                        model: root.model
                        palette: root.palette
                    }
                }
                onRewrite: templateId => root.tab.rewriteNotes(templateId)
            }
        }

        // Without a note.
        Column {
            objectName: "noNoteBody"
            visible: root.tab !== null && root.tab.body === "noNote"
            width: column.width
            spacing: 20
            MeetingPersonalAnnotations {
                visible: root.tab !== null && root.tab.showsAnnotations
                width: column.width
                model: root.model
                palette: root.palette
            }
            Rectangle {
                objectName: root.tab && root.tab.prompt === "off" ? "notesOffPrompt" : "writeNotePrompt"
                visible: root.tab !== null && root.tab.prompt !== "none"
                width: column.width
                height: prompt.implicitHeight + 44
                radius: 12
                color: root.palette.surfaceSecondary
                border.width: 1
                border.color: root.palette.hairline
                Column {
                    id: prompt
                    x: 22
                    y: 22
                    width: parent.width - 44
                    spacing: 10
                    readonly property bool off: root.tab !== null && root.tab.prompt === "off"
                    VeltoText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: VeltoStrings.text(prompt.off ? "mac.settings.summaries.off" : "mac.home.notes.prompt.title")
                        font: VeltoType.style("headline", VeltoType.Semibold)
                        color: root.palette.ink
                    }
                    Row {
                        spacing: 8
                        visible: !prompt.off
                        BusyIndicator {
                            visible: root.tab !== null && root.tab.isWritingThis
                            running: visible
                            width: 16
                            height: 16
                            Accessible.ignored: true
                        }
                        VeltoText {
                            text: VeltoStrings.text(root.tab && root.tab.isWritingThis ? "mac.home.notes.prompt.writing"
                                                                                     : "mac.home.notes.prompt.empty")
                            color: root.palette.inkSecondary
                        }
                    }
                    VeltoProminentButton {
                        objectName: "writeNotesButton"
                        visible: root.tab !== null && root.tab.promptCanWrite && !root.tab.isWritingThis
                        text: VeltoStrings.text(prompt.off ? "mac.home.notes.off.generate" : "mac.home.notes.prompt.generate")
                        onClicked: root.tab.writeNotes()
                    }
                    VeltoText {
                        objectName: "noteFailure"
                        visible: root.tab !== null && root.tab.noteFailure.length > 0
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.tab ? root.tab.noteFailure : ""
                        color: root.palette.warningInk
                    }
                }
            }
        }
    }
}
