import QtQuick
import Velto.Kit

// "Ready" with a filled check, in the success ink.
PhLabel {
    id: root
    property string text
    objectName: "readyLabel"
    title: root.text
    systemImage: "checkmark.circle.fill"
    color: root.palette.successInk
}
