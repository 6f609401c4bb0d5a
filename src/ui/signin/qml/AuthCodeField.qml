import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The large code or address field of the e-mail code and second-step screens: at least 56 high,
// radius 16 on the field surface with a soft hairline, 20 of padding; codes in the monospaced
// title-2 font, centred.
TextField {
    id: root
    property VeltoPalette colors: VeltoTheme.current
    property bool codeStyle: true
    property string accessibleTitle
    Layout.fillWidth: true
    implicitHeight: Math.max(56, contentHeight + topPadding + bottomPadding)
    leftPadding: 20
    rightPadding: 20
    verticalAlignment: TextInput.AlignVCenter
    horizontalAlignment: root.codeStyle ? TextInput.AlignHCenter : TextInput.AlignLeft
    font: root.codeStyle ? VeltoType.style("title2", -1, true) : VeltoType.fixed(14, VeltoType.Regular)
    color: root.colors.ink
    placeholderTextColor: root.colors.inkTertiary
    selectionColor: root.colors.selection
    Accessible.role: Accessible.EditableText
    Accessible.name: root.accessibleTitle
    background: Rectangle {
        radius: 16
        color: root.colors.fieldSurface
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? root.colors.accentInk : root.colors.hairlineSoft
    }
}
