import QtQuick
import QtQuick.Controls
import Velto.Kit

// The button row at the foot of a kit dialog: its VeltoDialogButtons at the trailing edge, 8
// apart, inset as the dialog's body is.
DialogButtonBox {
    id: root
    alignment: Qt.AlignRight
    spacing: 8
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 22
    background: null
}
