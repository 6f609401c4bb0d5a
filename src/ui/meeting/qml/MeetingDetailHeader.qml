import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Transcript

// The top of the meeting page's card: the kind badge with the time and duration, the editable
// title with the share control and the more menu, the people, the offline note, a failed finish,
// the recording and the reading tabs.
ColumnLayout {
    id: root
    property MeetingDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool voiceNote: root.model !== null && root.model.showsVoiceNote

    spacing: 14
    visible: root.model !== null

    MeetingKindRow {
        voiceNote: root.voiceNote
        icon: root.voiceNote ? "sidebar-voicemail-bold" : "waveform"
        kindText: VeltoStrings.text(root.voiceNote ? "mac.recording.voice_note_title" : "mac.shell.back.meeting")
        inPerson: root.model !== null && root.model.inPerson
        timeText: root.model ? root.model.timeLine : ""
        palette: root.palette
    }

    EditableMeetingTitle {
        id: title
        objectName: "meetingTitle"
        Layout.fillWidth: true
        title: root.model ? root.model.displayedTitle : ""
        currentName: root.model ? root.model.currentName : ""
        canEdit: root.model !== null && root.model.canRename
        generatedChangeTitle: root.model ? root.model.generatedTitle : ""
        fontSize: 30
        palette: root.palette
        onSaveRequested: text => root.model.saveTitleFrom(text, title.editor)

        Row {
            objectName: "titleActions"
            spacing: 10
            visible: root.model !== null && root.model.hasStoredMeeting
            enabled: root.model !== null && !root.model.isFinishingThisMeeting
            ShareControl {
                id: shareControl
                objectName: "shareControl"
                model: root.model.shareControl
                palette: root.palette
                // The export views' sheet, by its module's URL, for the meeting's id on the service.
                linksSheet: Component {
                    Loader {
                        signal dismissed()
                        source: "qrc:/Velto/Export/ShareLinksSheet.qml"
                        onLoaded: {
                            item.meetingId = shareControl.model.remoteId
                            item.palette = root.palette
                            item.dismissed.connect(dismissed)
                            item.forceActiveFocus()
                        }
                    }
                }
                // The integrations views' send-to sheet, by its module's URL, with the recap of the
                // meeting's id on the service.
                recapSheet: Component {
                    Loader {
                        signal dismissed()
                        source: "qrc:/Velto/Integrations/SendToIntegrationView.qml"
                        onLoaded: {
                            item.meetingId = shareControl.model.remoteId
                            item.palette = root.palette
                            item.dismissed.connect(dismissed)
                            item.forceActiveFocus()
                        }
                    }
                }
            }
            VeltoDropdownMenu {
                id: more
                objectName: "moreMenu"
                title: VeltoStrings.text("mac.home.detail.actions.more")
                systemImage: "ellipsis"
                accessibleName: VeltoStrings.text("mac.home.detail.actions.more_help")
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Regular
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                ToolTip.text: VeltoStrings.text("mac.home.detail.actions.more_help")

                // The folder views' filing submenu, where the application carries it: its choice
                // files the meeting through the page's model.
                Loader {
                    id: filing
                    objectName: "filingSlot"
                    active: root.model !== null && root.model.showsFiling && root.model.filingMenuUrl.length > 0
                    visible: active
                    width: parent ? parent.width : 0
                    source: active ? root.model.filingMenuUrl : ""
                    onLoaded: {
                        filing.item.dropdown = more
                        filing.item.insideDropdown = true
                        filing.item.palette = root.palette
                    }
                    Binding { target: filing.item; property: "folderIds"; value: root.model ? root.model.shownFolderIds : []; when: filing.item !== null }
                    Binding { target: filing.item; property: "filesOnServer"; value: root.model !== null && root.model.filesOnServer; when: filing.item !== null }
                    Connections {
                        target: filing.item
                        ignoreUnknownSignals: true
                        function onSetFolder(folderId, add) { root.model.setFiled(folderId, add) }
                    }
                }
                ExportMenu {
                    objectName: "moreExportMenu"
                    model: root.model.exportMenu
                    dropdown: more
                    insideDropdown: true
                    palette: root.palette
                }
                Rectangle {
                    objectName: "moreDivider"
                    visible: root.model !== null && root.model.canDelete
                    width: parent ? parent.width : 0
                    height: 1
                    color: root.palette.hairline
                }
                VeltoDropdownItem {
                    objectName: "deleteMeetingItem"
                    visible: root.model !== null && root.model.canDelete
                    dropdown: more
                    text: VeltoStrings.text("mac.home.detail.actions.delete")
                    systemImage: "trash"
                    destructive: true
                    onTriggered: root.model.requestDelete()
                }
            }
        }
    }

    Flickable {
        objectName: "peopleRow"
        visible: root.model !== null && root.model.participantNames.length > 0
        Layout.fillWidth: true
        Layout.preferredHeight: people.implicitHeight
        contentWidth: people.implicitWidth
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        Row {
            id: people
            spacing: 6
            Repeater {
                model: root.model ? root.model.participantNames : []
                delegate: Rectangle {
                    required property string modelData
                    objectName: "personChip"
                    implicitWidth: chipRow.implicitWidth + 13
                    implicitHeight: chipRow.implicitHeight + 6
                    radius: height / 2
                    color: root.palette.surfaceSecondary
                    border.width: 1
                    border.color: root.palette.hairline
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData
                    Row {
                        id: chipRow
                        x: 4
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle {
                            width: 18
                            height: 18
                            radius: 9
                            color: root.palette.accentSoft
                            anchors.verticalCenter: parent.verticalCenter
                            VeltoText {
                                anchors.centerIn: parent
                                text: modelData.length > 0 ? modelData.charAt(0).toUpperCase() : ""
                                font: VeltoType.fixed(9.5, VeltoType.Bold)
                                color: root.palette.selection
                            }
                        }
                        VeltoText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData
                            font: VeltoType.fixed(12, VeltoType.Medium)
                            color: root.palette.ink
                        }
                    }
                }
            }
        }
    }

    VeltoText {
        objectName: "offlineNote"
        visible: root.model !== null && root.model.showsOfflineNote
        text: VeltoStrings.text("mac.offline.read_only")
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
    }

    Row {
        objectName: "finishFailure"
        visible: root.model !== null && root.model.finishFailure.length > 0
        spacing: 6
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemName: "exclamationmark.triangle"
            size: 14
            color: root.palette.warningInk
        }
        VeltoText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.model ? root.model.finishFailure : ""
            color: root.palette.warningInk
        }
    }

    RecordingSection {
        objectName: "meetingRecording"
        visible: root.model !== null && root.model.showsRecordingSection
        Layout.fillWidth: true
        Layout.topMargin: 2
        model: root.model ? root.model.recordingSection : null
        palette: root.palette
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
