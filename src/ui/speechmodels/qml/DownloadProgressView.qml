import QtQuick
import Velto.Kit
import Velto.SpeechModels

// The Whisper model's download: "downloading", the amounts received and expected, the percentage
// and Cancel, above a 7-high bar whose fill (never under 4 wide) moves with the fraction, eased
// unless motion is reduced. The bar reads out as one element with the truncated percentage.
Column {
    id: root
    property real bytes: 0
    property real total: 0
    property VeltoPalette palette: VeltoTheme.current
    signal cancel()

    objectName: "downloadProgressView"
    width: parent ? parent.width : 400
    spacing: 5

    DownloadProgress {
        id: figures
        bytes: root.bytes
        total: root.total
    }

    Item {
        width: root.width
        height: Math.max(cancelButton.height, heading.implicitHeight)
        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            VeltoText {
                id: heading
                text: VeltoStrings.text("mac.settings.models.downloading")
                font: VeltoType.fixed(13, VeltoType.Semibold)
                palette: root.palette
            }
            VeltoText {
                objectName: "downloadAmounts"
                text: figures.amounts
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            VeltoText {
                objectName: "downloadPercent"
                anchors.verticalCenter: parent.verticalCenter
                text: figures.percent
                font: VeltoType.fixed(13, VeltoType.Semibold)
                color: root.palette.accentInk
                palette: root.palette
            }
            VeltoRowButton {
                id: cancelButton
                objectName: "downloadCancel"
                text: VeltoStrings.text("common.cancel")
                highlightsOnHover: true
                isSelected: false
                minWidth: 64
                minHeight: 44
                horizontalPadding: 12
                palette: root.palette
                onClicked: root.cancel()
                VeltoText {
                    text: cancelButton.text
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    palette: root.palette
                    Accessible.ignored: true
                }
            }
        }
    }
    Item {
        id: bar
        objectName: "downloadBar"
        width: root.width
        height: 7
        Accessible.role: Accessible.ProgressBar
        Accessible.name: VeltoStrings.text("mac.settings.models.downloading_a11y")
        Accessible.description: figures.spokenValue
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.13)
        }
        Rectangle {
            objectName: "downloadFill"
            height: parent.height
            // Bound to the notifying fraction, so the fill follows every step of the download.
            width: Math.max(4, bar.width * figures.fraction)
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.palette.accent }
                GradientStop { position: 1; color: root.palette.progressAccent }
            }
            Behavior on width {
                enabled: !AccessibilitySettings.reduceMotion
                NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
            }
        }
    }
}
