import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The line under a sign-in screen's fields: the failure in red, else the notice in the secondary
// ink, else nothing. It wraps over as many lines as the text needs; service texts stay plain.
VeltoText {
    id: root
    property string errorMessage
    property string notice
    property bool centred: false
    objectName: "messageLine"
    visible: root.text !== ""
    text: root.errorMessage !== "" ? root.errorMessage : root.notice
    color: root.errorMessage !== "" ? root.palette.dangerInk : root.palette.inkSecondary
    readonly property bool showsError: root.errorMessage !== ""
    wrapMode: Text.Wrap
    elide: Text.ElideNone
    horizontalAlignment: root.centred ? Text.AlignHCenter : Text.AlignLeft
    Layout.fillWidth: true
}
