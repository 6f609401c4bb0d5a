import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// The title row of a meeting page: the title with a pencil that turns it into a field in place,
// Cancel and Save where the page's own controls (children of this item) stood. The page answers
// saveRequested(title) with editor.finishSave() or editor.failSave(message).
ColumnLayout {
    id: root
    property string title
    property string currentName
    property bool canEdit: true
    property real fontSize: 30
    property string generatedChangeTitle
    property var generatedChangeCreatedAt: undefined
    property VeltoPalette palette: VeltoTheme.current
    default property alias actions: actionsRow.data
    readonly property alias editor: model
    readonly property font titleFont: VeltoType.relative(root.fontSize, VeltoType.Semibold,
                                                         root.fontSize < 24 ? "headline" : "title2")
    signal saveRequested(string title)

    spacing: 6

    EditableTitleModel {
        id: model
        title: root.title
        currentName: root.currentName
        canEdit: root.canEdit
        onSaveRequested: title => root.saveRequested(title)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Item {
            id: titleArea
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: model.editing ? field.implicitHeight : shown.implicitHeight

            RowLayout {
                id: shown
                visible: !model.editing
                width: parent.width
                spacing: 8
                GeneratedMeetingTitle {
                    id: shownTitle
                    objectName: "meetingTitle"
                    // The page's heading, a stop of the Tab order: a page that comes takes the
                    // focus on it, so that a screen reader says which meeting it shows.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Heading
                    VeltoFocusRing { shown: shownTitle.activeFocus && !VeltoFocus.pointerLed; cornerRadius: 6; palette: root.palette }
                    // Its natural width, up to what the pencil leaves; the spacer takes the rest.
                    Layout.preferredWidth: Math.min(implicitWidth, Math.max(0, shown.width
                        - (renameButton.visible ? renameButton.implicitWidth + shown.spacing : 0) - shown.spacing))
                    Layout.minimumWidth: 0
                    title: model.shownTitle
                    changeTitle: root.generatedChangeTitle
                    changeCreatedAt: root.generatedChangeCreatedAt
                    font: root.titleFont
                    color: root.palette.ink
                    maximumLineCount: 2
                }
                VeltoRowButton {
                    id: renameButton
                    objectName: "renameButton"
                    Layout.alignment: Qt.AlignTop
                    visible: model.canEdit
                    highlightsOnHover: true
                    minWidth: 28
                    minHeight: 36
                    horizontalPadding: 10
                    isSelected: false
                    text: VeltoStrings.text("mac.home.detail.rename_accessibility")
                    onClicked: model.startEditing()
                    PhIcon {
                        systemName: "pencil"
                        size: 18
                        color: root.palette.inkSecondary
                        y: (36 - height) / 2
                    }
                    VeltoIconTooltip { title: VeltoStrings.text("mac.home.detail.rename_help") }
                }
                // Takes what the title leaves, so that the pencil stays beside the title.
                Item { Layout.fillWidth: true }
            }

            TextField {
                id: field
                objectName: "titleField"
                visible: model.editing
                width: parent.width
                background: null
                padding: 0
                font: root.titleFont
                color: root.palette.ink
                text: model.draft
                enabled: !model.saving
                placeholderText: VeltoStrings.text("mac.meeting.rename.field")
                Accessible.name: VeltoStrings.text("mac.meeting.rename.field")
                onTextEdited: model.draft = text
                onAccepted: model.commitTitle()
                focus: model.focused
                onActiveFocusChanged: if (model.editing && activeFocus !== model.focused) model.focused = activeFocus
                Keys.onEscapePressed: event => { model.handleEscape(); event.accepted = true }
                Connections {
                    target: model
                    function onFocusedChanged() { if (model.focused) field.forceActiveFocus() }
                    function onDraftChanged() { if (field.text !== model.draft) field.text = model.draft }
                }
            }
        }

        Item { Layout.minimumWidth: 24; Layout.fillWidth: false; implicitWidth: 24 }

        RowLayout {
            id: controls
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
            opacity: 1

            VeltoSecondaryButton {
                objectName: "cancelButton"
                visible: model.editing
                systemImage: "xmark"
                iconSize: 14
                minWidth: 44
                isEnabled: !model.saving
                Accessible.name: VeltoStrings.text("common.cancel")
                onClicked: model.cancelEditing()
                VeltoIconTooltip { title: VeltoStrings.text("common.cancel") }
            }
            VeltoButton {
                objectName: "saveButton"
                visible: model.editing
                kind: model.trimmedDraftEmpty ? VeltoButtons.Secondary : VeltoButtons.Primary
                systemImage: model.saving ? "" : "checkmark"
                iconSize: 14
                minWidth: 44
                isEnabled: model.canSave
                Accessible.name: VeltoStrings.text("common.save")
                onClicked: model.commitTitle()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    visible: model.saving
                    running: model.saving
                    Accessible.ignored: true
                }
                VeltoIconTooltip { title: VeltoStrings.text("common.save") }
            }
            RowLayout {
                id: actionsRow
                visible: !model.editing
                spacing: 8
            }
        }
    }

    VeltoText {
        objectName: "titleFailure"
        visible: model.hasFailure
        Layout.fillWidth: true
        text: model.failure
        font: VeltoType.style("caption")
        color: root.palette.dangerInk
        wrapMode: Text.Wrap
    }
}
