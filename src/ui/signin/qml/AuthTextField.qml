import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.SignIn

// The plain input of an AuthField: no frame of its own, the family at 14, and the field's
// caption as its accessible name. `secure` hides what is typed.
TextField {
    id: root
    property string accessibleTitle
    property bool secure: false
    property VeltoPalette colors: VeltoTheme.current
    background: null
    padding: 0
    leftPadding: 0
    rightPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font: VeltoType.fixed(14, VeltoType.Regular)
    color: root.colors.ink
    placeholderTextColor: root.colors.inkTertiary
    selectionColor: root.colors.selection
    echoMode: root.secure ? TextInput.Password : TextInput.Normal
    Accessible.role: Accessible.EditableText
    Accessible.passwordEdit: root.secure
    Accessible.name: root.accessibleTitle
    // Qt 6.4 says no name of a password field of its own.
    VeltoAccessible.name: root.secure ? root.accessibleTitle : ""
}
