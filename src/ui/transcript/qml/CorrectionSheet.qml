import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript

// The sheet of a correction view: while its model holds a purpose, the naming form for a voice or
// the people picker for a line or speaker, centred over the window. A new purpose brings a fresh
// sheet; dismissing it clears the model's purpose.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property CorrectionViewModel model
    property VeltoPalette palette: VeltoTheme.current

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    visible: root.model !== null && root.model.pickerId !== ""
    closePolicy: Popup.CloseOnEscape
    onClosed: if (root.model && root.model.pickerId !== "") root.model.closePicker()

    background: Rectangle {
        radius: 12
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
    }
    contentItem: Loader {
        id: content
        objectName: "sheetContent"
        focus: true
        active: root.visible
        sourceComponent: !root.model ? null : root.model.showsNamingForm ? namingForm : picker
    }

    Component {
        id: namingForm
        NameSpeakerForm {
            objectName: "sheetNamingForm"
            palette: root.palette
            // Keyed by the purpose: the voice being named.
            readonly property string voiceId: root.model.pickerId.substring("voice-".length)
            onSaveRequested: name => root.model.saveName(voiceId, name, model)
            onCloseRequested: root.model.closePicker()
        }
    }
    Component {
        id: picker
        PeoplePicker {
            objectName: "sheetPeoplePicker"
            model: root.model.peoplePicker
            palette: root.palette
        }
    }
}
