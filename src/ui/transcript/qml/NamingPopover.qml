import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript

// The popover that hangs above its button (arrow on the bottom edge) and holds a fresh naming
// form each time it opens.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property VeltoPalette palette: VeltoTheme.current
    readonly property var form: formLoader.item
    signal saveRequested(string name)
    signal closeRequested()

    x: Math.round((parent ? parent.width : 0) / 2 - width / 2)
    y: -height - 4
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: if (formLoader.item) formLoader.item.focusField()
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: 6
            radius: 10
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }
        Rectangle {
            width: 10; height: 10
            rotation: 45
            x: parent.width / 2 - 5
            y: parent.height - 11
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }
        Rectangle {
            width: 16; height: 6
            x: parent.width / 2 - 8
            y: parent.height - 13
            color: root.palette.surface
        }
    }
    contentItem: Item {
        implicitWidth: 280
        implicitHeight: formLoader.implicitHeight + 6
        Loader {
            id: formLoader
            active: root.opened || root.visible
            focus: true
            sourceComponent: NameSpeakerForm {
                objectName: "nameSpeakerForm"
                palette: root.palette
                onSaveRequested: name => root.saveRequested(name)
                onCloseRequested: root.closeRequested()
            }
        }
    }
}
