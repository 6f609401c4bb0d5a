import QtQuick
import QtQuick.Controls
import Velto.Kit

// A button of a kit dialog's button row (VeltoDialogButtons), drawn as the kit's buttons are: the
// prominent kind for the dialog's default choice (`highlighted`, or the accept role), the
// destructive kind for the destructive role, the secondary kind otherwise. Its role in the row
// (DialogButtonBox.buttonRole) closes the dialog as a plain button's does.
Button {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    readonly property int role: DialogButtonBox.buttonRole
    readonly property bool destructive: root.role === DialogButtonBox.DestructiveRole
    readonly property int kind: root.destructive ? VeltoButtons.Destructive
                                : (root.highlighted || root.role === DialogButtonBox.AcceptRole
                                   || root.role === DialogButtonBox.YesRole) ? VeltoButtons.Primary
                                : VeltoButtons.Secondary
    readonly property var look: VeltoButtons.look(root.kind, root.destructive, undefined, root.enabled,
                                                  root.hovered, root.down, AccessibilitySettings.reduceMotion, root.palette)

    implicitWidth: Math.max(72, label.implicitWidth + 2 * VeltoButtons.horizontalPadding(VeltoButtons.Regular))
    implicitHeight: VeltoButtons.minHeight(VeltoButtons.Regular)
    padding: 0
    // Qt 6.4's stock button offers the bus a press action that does nothing: it clicks here.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    flat: true
    Accessible.name: root.text
    hoverEnabled: true

    background: VeltoButtonBody {
        look: root.look
        hovered: root.hovered
        pressed: root.down
        VeltoFocusRing { shown: root.visualFocus; cornerRadius: 10; palette: root.palette }
    }
    contentItem: Item {
        VeltoText {
            id: label
            anchors.centerIn: parent
            text: root.text
            color: root.look.text
            opacity: root.enabled ? 1 : 0.5
            font: VeltoType.fixed(13, root.look.weight)
            Accessible.ignored: true
        }
    }
}
