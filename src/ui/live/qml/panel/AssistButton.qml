import QtQuick
import Velto.Kit
import Velto.Live

// The live assistant's control in a local meeting's Ask surface: "on" once the meeting goes to the
// service, "off in your workspace" while the policy keeps it off (its message as tooltip), else a
// button that asks for confirmation before the meeting moves to the service.
Item {
    id: root
    objectName: "assistButton"
    property var model: null   // AskSurfaceModel
    property VeltoPalette palette: VeltoTheme.current
    readonly property int form: root.model ? root.model.assistForm : 2
    readonly property alias dialog: confirm
    implicitWidth: root.form === 2 ? button.implicitWidth : label.implicitWidth
    implicitHeight: root.form === 2 ? button.implicitHeight : label.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Item {
        id: label
        objectName: "assistLabel"
        visible: root.form !== 2
        implicitWidth: labelRow.implicitWidth
        implicitHeight: labelRow.implicitHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: root.model ? root.model.assistTitle : ""
        Accessible.description: root.form === 1 && root.model ? root.model.assistTooltip : ""
        Row {
            id: labelRow
            spacing: 6
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "sparkles"
                size: 15
                palette: root.palette
                color: labelText.color
            }
            VeltoText {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                text: root.model ? root.model.assistTitle : ""
                font: root.form === 0 ? VeltoType.style("callout", VeltoType.Medium) : VeltoType.style("caption")
                color: root.form === 0 ? root.palette.accentInk : root.palette.inkSecondary
                Accessible.ignored: true
            }
        }
        VeltoIconTooltip {
            title: root.model ? root.model.assistTooltip : ""
            active: root.form === 1
            below: true
        }
    }

    VeltoSecondaryButton {
        id: button
        objectName: "assistTurnOn"
        visible: root.form === 2
        text: root.model ? root.model.assistTitle : ""
        systemImage: "sparkles"
        color: root.palette.ink
        minWidth: 150
        size: VeltoButtons.Regular
        fillsWidth: false
        isEnabled: !!root.model && !root.model.turningOn
        palette: root.palette
        onClicked: root.model.requestTurnOn()
        VeltoIconTooltip {
            title: root.model ? root.model.assistTooltip : ""
            active: root.form === 2
            isEnabled: button.isEnabled
            below: true
        }
    }

    AssistConfirmDialog {
        id: confirm
        model: root.model
    }
}
