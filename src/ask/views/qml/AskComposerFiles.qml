import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// The files attached to the question being composed: one chip per file (uploading with a small
// spinner, ready, or failed in the warning colours), each with its remove button, then the message
// of every failed file. Nothing, taking no space, without files.
Column {
    id: root
    objectName: "askComposerFiles"
    property var model: null        // AskComposerToolsModel
    property VeltoPalette palette: VeltoTheme.current
    readonly property var files: root.model ? root.model.files : []
    visible: root.files.length > 0
    height: root.visible ? implicitHeight : 0
    spacing: 6

    AskChipFlow {
        objectName: "askComposerChips"
        width: root.width
        trailing: false
        Repeater {
            // By count: a chip changes in place when its upload ends.
            model: root.files.length
            delegate: Rectangle {
                id: chip
                required property int index
                readonly property var modelData: root.files[chip.index] || ({})
                readonly property bool warning: chip.modelData.hasError
                readonly property color nameColor: chip.warning ? root.palette.warningInk : root.palette.inkSecondary
                objectName: "askComposerChip." + chip.modelData.name
                // 10 inset, the 16 glyph, 6, the name, 6, the 26 remove button, 2 inset: at most 220.
                implicitWidth: 66 + chipName.width
                implicitHeight: 28
                radius: 8
                color: chip.warning ? root.palette.warningSoft : root.palette.surfaceSecondary
                Row {
                    id: chipRow
                    x: 10
                    height: chip.height
                    spacing: 6
                    BusyIndicator {
                        objectName: "askComposerChipProgress"
                        visible: chip.modelData.state === "uploading"
                        running: visible
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: AskEnvironment.formatText("mac.chat.attach.uploading", chip.modelData.name)
                    }
                    AskFileGlyph {
                        visible: chip.modelData.state !== "uploading"
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: chip.modelData.glyph
                        color: chip.nameColor
                    }
                    VeltoText {
                        id: chipName
                        objectName: "askComposerChipName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 220 - 66)
                        text: chip.modelData.name
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font: VeltoType.fixed(12, VeltoType.Medium)
                        color: chip.nameColor
                    }
                    VeltoRowButton {
                        objectName: "askComposerChipRemove"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 28
                        text: AskEnvironment.formatText("mac.chat.attach.remove", chip.modelData.name)
                        onClicked: if (root.model) root.model.removeFile(chip.modelData.id)
                        PhIcon {
                            x: 7
                            systemName: "xmark"
                            size: 12
                            color: root.palette.inkSecondary
                        }
                    }
                }
            }
        }
    }
    Repeater {
        model: root.files
        delegate: VeltoText {
            required property var modelData
            objectName: "askComposerFailure"
            visible: modelData.hasError
            width: root.width
            text: modelData.error
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("caption")
            color: root.palette.warningInk
        }
    }
}
