import QtQuick
import Velto.Kit
import Velto.Meeting

// The result of the last screenshot from the capsule: the picture's thumbnail (a placeholder when
// the file is not known) or the warning symbol, then the saved or failed text.
Item {
    id: root
    objectName: "screenshotToast"
    // 0 saved, 1 failed; the screenshot's file.
    property int feedback: 0
    property string thumbnail
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool saved: root.feedback === 0
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 36
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    StatusPillBackground { palette: root.palette }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            objectName: "toastPreview"
            visible: root.saved
            anchors.verticalCenter: parent.verticalCenter
            width: 35
            height: 27
            ScreenshotThumbnail {
                objectName: "toastThumbnail"
                anchors.fill: parent
                visible: root.thumbnail.length > 0
                path: root.thumbnail
                radius: 5
                palette: root.palette
            }
            Rectangle {
                objectName: "toastPlaceholder"
                anchors.fill: parent
                visible: root.thumbnail.length === 0
                radius: 5
                color: root.palette.background
                PhIcon {
                    anchors.centerIn: parent
                    systemName: "photo"
                    size: 17
                    palette: root.palette
                    color: root.palette.inkSecondary
                }
            }
        }
        PhIcon {
            objectName: "toastFailure"
            visible: !root.saved
            anchors.verticalCenter: parent.verticalCenter
            systemName: "exclamationmark.circle"
            size: 17
            palette: root.palette
            color: root.palette.warningInk
        }
        VeltoText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text(root.saved ? "mac.panel.capsule.screenshot_saved" : "mac.panel.capsule.screenshot_failed")
            font: VeltoType.style("caption", VeltoType.Medium)
            color: root.palette.ink
            Accessible.ignored: true
        }
    }
}
