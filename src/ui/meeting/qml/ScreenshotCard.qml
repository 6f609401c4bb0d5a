import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Notes

// One screenshot: the thumbnail button that opens the file, the upload state, the time, the
// transcript button (with a jump) and the show-in-folder button (while the file exists), and the
// context menu of the file's actions. Whether the file exists is asked again whenever `revision`
// changes.
ColumnLayout {
    id: root
    property string path
    property string timeLabel
    property bool waitingForUpload: false
    property string uploadError
    property bool hasJump: false
    property int revision: 0
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool fileExists: root.revision >= 0 && ScreenshotFiles.exists(root.path)
    signal jump()

    spacing: 6

    VeltoRowButton {
        id: thumbnailButton
        objectName: "thumbnailButton"
        Layout.fillWidth: true
        Layout.preferredHeight: width / 1.6
        highlightsOnHover: true
        horizontalPadding: 0
        isSelected: false
        isEnabled: root.fileExists
        text: AppStrings.screenshotsCardA11y(root.timeLabel)
        onClicked: ScreenshotFiles.open(root.path)
        readonly property string help: VeltoStrings.text(root.fileExists ? "mac.screenshots.card.open_help"
                                                                         : "mac.screenshots.card.missing_help")

        Item {
            width: thumbnailButton.width
            height: thumbnailButton.height
            ScreenshotThumbnail {
                id: thumbnail
                anchors.fill: parent
                path: root.path
                palette: root.palette
                radius: 10
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: root.palette.hairlineSoft
            }
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        VeltoIconTooltip { objectName: "thumbnailTooltip"; title: thumbnailButton.help }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: if (root.fileExists) contextMenu.popup()
        }
    }

    UploadStatusLabel {
        Layout.fillWidth: true
        isWaiting: root.waitingForUpload
        error: root.uploadError
        palette: root.palette
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        PhLabel {
            objectName: "timeLabel"
            title: root.timeLabel
            systemImage: "camera"
            color: root.palette.inkSecondary
            palette: root.palette
            // Level with the buttons' first line.
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Math.max(0, (cardButtons.firstLineHeight - height) / 2)
        }
        // The buttons keep to the right of the time and go onto a second line in a column too
        // narrow for the three (a grid column is 180 to 260 wide); laid out from the right, the
        // rightmost first (so Tab reaches it first too).
        Flow {
            id: cardButtons
            objectName: "cardButtons"
            readonly property real firstLineHeight: showInFolderButton.visible ? showInFolderButton.implicitHeight
                                                                              : transcriptButton.implicitHeight
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            layoutDirection: Qt.RightToLeft
            spacing: 8
            VeltoButton {
                id: showInFolderButton
                objectName: "showInFolderButton"
                visible: root.fileExists
                kind: VeltoButtons.Link
                minWidth: 44
                text: VeltoStrings.text("mac.screenshots.card.show_in_finder")
                palette: root.palette
                onClicked: ScreenshotFiles.showInFolder(root.path)
            }
            VeltoButton {
                id: transcriptButton
                objectName: "transcriptButton"
                visible: root.hasJump
                kind: VeltoButtons.Link
                minWidth: 44
                text: VeltoStrings.text("mac.screenshots.card.transcript")
                palette: root.palette
                onClicked: root.jump()
                VeltoIconTooltip { title: VeltoStrings.text("mac.screenshots.card.transcript_help") }
            }
        }
    }

    Menu {
        id: contextMenu
        objectName: "screenshotMenu"
        MenuItem {
            objectName: "menuOpen"
            text: VeltoStrings.text("mac.screenshots.card.open")
            enabled: root.fileExists
            onTriggered: ScreenshotFiles.open(root.path)
        }
        MenuItem {
            objectName: "menuShowInFolder"
            text: VeltoStrings.text("mac.screenshots.card.show_in_finder")
            enabled: root.fileExists
            onTriggered: ScreenshotFiles.showInFolder(root.path)
        }
        MenuItem {
            objectName: "menuCopyImage"
            text: VeltoStrings.text("mac.screenshots.card.copy_image")
            enabled: root.fileExists
            onTriggered: ScreenshotFiles.copyImage(root.path)
        }
    }
    // The menu's items exist only while the file does.
    readonly property int menuItemCount: root.fileExists ? contextMenu.count : 0
}
