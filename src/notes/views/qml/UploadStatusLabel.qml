import QtQuick
import Velto.Kit

// The one-line upload state of an annotation: waiting for the upload, else the reason it was
// given up (in orange), else nothing.
Item {
    id: root
    property bool isWaiting: false
    property string error
    property VeltoPalette palette: VeltoTheme.current
    visible: root.isWaiting || root.error !== ""
    implicitWidth: label.implicitWidth
    implicitHeight: visible ? label.implicitHeight : 0

    PhLabel {
        id: label
        objectName: "uploadStatus"
        title: root.isWaiting ? VeltoStrings.text("mac.meeting.upload.waiting") : root.error
        systemImage: root.isWaiting ? "icloud.and.arrow.up" : "exclamationmark.icloud"
        color: root.isWaiting ? root.palette.inkSecondary : root.palette.warningInk
        palette: root.palette
    }
    VeltoIconTooltip {
        active: root.isWaiting
        title: VeltoStrings.text("mac.meeting.upload.waiting_help")
    }
}
