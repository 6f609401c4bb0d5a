import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// The files sent with a question: chips in rows flush with the trailing edge, each opening its
// file through a signed link, and on an answered turn putting it back into the composer. A file
// the service reports gone (or marks removed) shows its removed form.
Item {
    id: root
    objectName: "askTurnFiles"
    property var attachments: []        // maps with the service's attachment fields
    property var session: null          // for use again; none for the pending question
    property bool offersUseAgain: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: files
    visible: files.chips.length > 0
    implicitHeight: root.visible ? flow.implicitHeight : 0

    AskTurnFilesModel {
        id: files
        session: root.session
        offersUseAgain: root.offersUseAgain
    }
    onAttachmentsChanged: files.setAttachmentMaps(root.attachments)
    Component.onCompleted: files.setAttachmentMaps(root.attachments)

    AskChipFlow {
        id: flow
        objectName: "askTurnChips"
        width: root.width
        trailing: true
        Repeater {
            // By count: a chip changes in place when the files' facts change (a file gone).
            model: files.chips.length
            delegate: Rectangle {
                id: chip
                required property int index
                readonly property var modelData: files.chips[chip.index] || ({})
                readonly property color ink: chip.modelData.removedLook ? root.palette.inkTertiary : root.palette.inkSecondary
                objectName: "askTurnChip." + chip.modelData.name
                // 8 inset, the 20 preview, 6, the name, the trailing inset or the 4 + 26 use-again button.
                implicitWidth: 34 + chipName.width + (chip.modelData.useAgain ? 30 : 10)
                implicitHeight: Math.max(28, label.implicitHeight)
                radius: 8
                color: root.palette.surfaceSecondary

                VeltoRowButton {
                    id: openButton
                    objectName: "askTurnChipOpen"
                    width: chip.width - (chip.modelData.useAgain ? 30 : 0)
                    height: chip.height
                    highlightsOnHover: chip.modelData.openable
                    isEnabled: chip.modelData.openable
                    text: chip.modelData.name
                    Accessible.description: chip.modelData.openable
                                            ? AskEnvironment.formatText("mac.chat.attach.open", chip.modelData.name) : ""
                    onClicked: files.open(chip.modelData.id)
                    Row {
                        id: label
                        x: 8
                        height: chip.height
                        spacing: 6
                        Item {
                            width: 20
                            height: 20
                            anchors.verticalCenter: parent.verticalCenter
                            AskThumbnail {
                                objectName: "askTurnChipThumbnail"
                                anchors.fill: parent
                                visible: chip.modelData.isImage === true
                                active: chip.modelData.isImage === true
                                model: files
                                chip: chip.modelData
                                color: chip.ink
                                clip: true
                            }
                            AskFileGlyph {
                                objectName: "askTurnChipGlyph"
                                anchors.centerIn: parent
                                visible: !chip.modelData.isImage
                                systemName: chip.modelData.glyph
                                color: chip.ink
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            VeltoText {
                                id: chipName
                                width: Math.min(implicitWidth, 260 - 34 - 30)
                                text: chip.modelData.name
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font: VeltoType.fixed(12, VeltoType.Medium)
                                color: chip.ink
                            }
                            VeltoText {
                                objectName: "askTurnChipRemoved"
                                visible: chip.modelData.removedLook
                                text: VeltoStrings.text("mac.chat.attach.removed")
                                font: VeltoType.fixed(11, VeltoType.Regular)
                                color: root.palette.inkTertiary
                            }
                        }
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: if (chip.modelData.useAgain) menu.popup()
                    }
                }
                VeltoRowButton {
                    objectName: "askTurnChipUseAgain"
                    visible: chip.modelData.useAgain
                    x: chip.width - 28
                    width: 26
                    height: 28
                    isEnabled: chip.modelData.canUseAgain
                    text: AskEnvironment.formatText("mac.chat.attach.use_again_a11y", chip.modelData.name)
                    onClicked: files.useAgain(chip.modelData.id)
                    PhIcon {
                        x: 6
                        systemName: "arrow.uturn.backward"
                        size: 14
                        color: root.palette.inkSecondary
                    }
                    VeltoIconTooltip { title: VeltoStrings.text("mac.chat.attach.use_again") }
                }
                Menu {
                    id: menu
                    MenuItem {
                        text: VeltoStrings.text("mac.chat.attach.use_again")
                        enabled: chip.modelData.canUseAgain
                        onTriggered: files.useAgain(chip.modelData.id)
                    }
                }
            }
        }
    }
}
