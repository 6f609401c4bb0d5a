import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto.Kit
import Velto.Ask

// The lower half of an Ask composer: the attached files' chips, the last failed attempt to attach a
// file, this conversation's dictation problem, and the tool row (attach, the model picker, a
// spinner, dictation, send or stop). A chosen file passes the organisation's policy first. The host
// gives its session, its send action (`send`, which also stops an asking conversation), whether it
// binds the screen toggle (`screenContext`, with `includesScreen` its value), `preparing` and
// `showsDictation`.
Column {
    id: root
    objectName: "askComposerTools"
    property var session: null
    property bool screenContext: false
    property bool includesScreen: false
    property bool preparing: false
    property bool showsDictation: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: tools
    readonly property alias attachMenu: menu
    signal send()
    signal includesScreenToggled(bool on)
    spacing: 5

    AskComposerToolsModel {
        id: tools
        session: root.session
        screenContext: root.screenContext
        preparing: root.preparing
        showsDictation: root.showsDictation
    }

    function chooseFile(imagesOnly) {
        dialog.imagesOnly = imagesOnly
        dialog.nameFilters = tools.nameFilters(imagesOnly)
        dialog.open()
    }

    AskComposerFiles {
        width: root.width
        model: tools
        palette: root.palette
    }
    VeltoText {
        objectName: "askAttachmentError"
        visible: tools.attachmentError !== ""
        width: root.width
        text: tools.attachmentError
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("caption")
        color: root.palette.warningInk
    }
    VeltoText {
        objectName: "askDictationProblem"
        visible: tools.dictationProblem !== ""
        width: root.width
        text: tools.dictationProblem
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("caption")
        color: root.palette.warningInk
    }

    RowLayout {
        id: row
        objectName: "askToolRow"
        width: root.width
        spacing: 2

        VeltoIconButton {
            id: attachMenuButton
            objectName: "askAttachMenuButton"
            visible: tools.attachMenu
            Layout.alignment: Qt.AlignVCenter
            systemName: "plus"
            glyphSize: 16
            visualSize: 32
            kind: VeltoButtons.Quiet
            isEnabled: tools.attachEnabled
            accessibleName: VeltoStrings.text("ask.attach.options")
            onClicked: menu.opened ? menu.close() : menu.open()
            VeltoIconTooltip { title: VeltoStrings.text("ask.attach.options") }
        }
        VeltoIconButton {
            objectName: "askAttachButton"
            visible: !tools.attachMenu
            Layout.alignment: Qt.AlignVCenter
            systemName: "paperclip"
            glyphSize: 16
            visualSize: 28
            kind: VeltoButtons.Quiet
            isEnabled: tools.attachEnabled
            accessibleName: VeltoStrings.text("ask.attach.add")
            onClicked: root.chooseFile(false)
            VeltoIconTooltip { title: VeltoStrings.text("ask.attach.add") }
        }
        AskModelPicker {
            id: picker
            Layout.alignment: Qt.AlignVCenter
            session: root.session
            palette: root.palette
        }
        Item {
            // The flexible gap.
            Layout.fillWidth: true
            implicitHeight: 1
        }
        BusyIndicator {
            objectName: "askToolSpinner"
            visible: tools.showsSpinner
            running: visible
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 18
            implicitHeight: 18
        }
        AskDictationButton {
            objectName: "askToolDictation"
            visible: tools.showsDictationButton
            enabled: tools.dictationEnabled
            Layout.alignment: Qt.AlignVCenter
            session: root.session
            palette: root.palette
        }
        VeltoIconButton {
            objectName: "askSendButton"
            Layout.alignment: Qt.AlignVCenter
            systemName: tools.sendIcon
            glyphSize: 16
            visualSize: 32
            kind: VeltoButtons.Primary
            isEnabled: tools.sendEnabled
            accessibleName: tools.sendAccessibleName
            onClicked: root.send()
        }

    }

    Popup {
        id: menu
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: menu }
        objectName: "askAttachMenu"
        parent: attachMenuButton
        y: -height - 4
        width: 270
        padding: 6
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            color: root.palette.surface
            radius: 10
            border.color: root.palette.hairline
        }
        contentItem: Column {
            spacing: 4
            Repeater {
                model: [
                    { key: "ask.attach.add", icon: "file-text", images: false, name: "askAttachMenuFile" },
                    { key: "ask.attach.image", icon: "photo", images: true, name: "askAttachMenuImage" }
                ]
                delegate: VeltoRowButton {
                    required property var modelData
                    objectName: modelData.name
                    width: 258
                    height: 40
                    isEnabled: tools.fileRowsEnabled
                    text: VeltoStrings.text(modelData.key)
                    onClicked: {
                        menu.close()
                        // The menu is gone before the dialog opens.
                        Qt.callLater(root.chooseFile, modelData.images)
                    }
                    Row {
                        x: 12
                        y: 10
                        spacing: 10
                        PhIcon { systemName: modelData.icon; size: 16; color: root.palette.ink }
                        VeltoText {
                            text: VeltoStrings.text(modelData.key)
                            font: VeltoType.fixed(14, VeltoType.Regular)
                            color: root.palette.ink
                        }
                    }
                }
            }
            Rectangle { width: 258; height: 1; color: root.palette.hairline }
            Switch {
                id: screenSwitch
                objectName: "askAttachMenuScreen"
                width: 258
                padding: 8
                checked: root.includesScreen
                text: VeltoStrings.text("mac.panel.ask.include_screen_a11y")
                font: VeltoType.fixed(14, VeltoType.Regular)
                onToggled: root.includesScreenToggled(checked)
                // Qt 6.4's stock control offers the bus this action and does nothing on it.
                Accessible.onPressAction: if (screenSwitch.enabled) { screenSwitch.toggle(); screenSwitch.toggled() }
                Accessible.onToggleAction: if (screenSwitch.enabled) { screenSwitch.toggle(); screenSwitch.toggled() }
            }
        }
    }

    FileDialog {
        id: dialog
        property bool imagesOnly: false
        objectName: "askAttachDialog"
        fileMode: FileDialog.OpenFile
        onAccepted: if (selectedFile.toString() !== "") tools.attachChosenFile(selectedFile)
    }
}
