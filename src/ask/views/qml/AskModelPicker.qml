import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// The answering model of the next question: the button shows it (with its provider's logo) and
// opens the menu of the session's models with their availability; a choice is saved through the
// session and closes the menu unless an error follows.
Item {
    id: root
    objectName: "askModelPicker"
    property var session: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: picker
    readonly property alias menu: menu
    implicitWidth: menu.implicitWidth
    implicitHeight: menu.implicitHeight

    AskModelPickerModel {
        id: picker
        session: root.session
        onChoiceEnded: closes => { if (closes) menu.close() }
    }

    // A picker of the kit: a combo box named by the current model, whose panel is the menu of
    // the session's models.
    VeltoDropdownMenu {
        id: menu
        objectName: "askModelPickerMenu"
        anchors.fill: parent
        kind: VeltoButtons.Quiet
        size: VeltoButtons.Compact
        minWidth: 44
        isEnabled: picker.buttonEnabled
        color: root.palette.inkSecondary
        palette: root.palette
        accessibleName: VeltoStrings.text("ask.model.choose")
        accessibleDescription: VeltoStrings.text("ask.model.choose")
        picker: true
        accessibleValue: picker.accessibleValue
        onIsPresentedChanged: if (menu.isPresented) picker.reload()
        label: Component {
            Row {
                spacing: 6
                AskProviderLogo {
                    objectName: "askModelPickerLogo"
                    anchors.verticalCenter: parent.verticalCenter
                    provider: picker.buttonProvider
                    size: 16
                }
                VeltoText {
                    objectName: "askModelPickerText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: picker.buttonText
                    maximumLineCount: 1
                    font: VeltoType.fixed(12, VeltoType.Regular)
                    color: root.palette.inkSecondary
                    Accessible.ignored: true
                }
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "caret-down"
                    size: 10
                    color: root.palette.inkSecondary
                }
            }
        }

            Item {
                width: parent ? parent.width : 284
                height: title.implicitHeight + 16
                VeltoText {
                    id: title
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("ask.model.title")
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                }
                BusyIndicator {
                    objectName: "askModelPickerBusy"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    visible: picker.busy
                    running: visible
                }
            }
            ListView {
                id: list
                objectName: "askModelPickerList"
                width: parent ? parent.width : 284
                height: Math.min(320, contentHeight)
                clip: true
                spacing: 3
                model: picker.rows
                // Up and Down move the focus between the menu's rows (the kit's panel), not the
                // list's current row.
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar { policy: list.contentHeight > 320 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
                delegate: VeltoRowButton {
                    id: row
                    required property var modelData
                    objectName: "askModelRow." + row.modelData.id
                    width: list.width
                    height: rowContent.implicitHeight + 18
                    isEnabled: row.modelData.enabled
                    text: row.modelData.accessibleName
                    Accessible.role: Accessible.MenuItem
                    Accessible.checkable: true
                    Accessible.checked: row.modelData.selected
                    onClicked: picker.choose(row.modelData.id)
                    Rectangle {
                        width: row.width
                        height: row.height
                        radius: 8
                        color: row.modelData.selected ? root.palette.accentSoft : "transparent"
                    }
                    Row {
                        id: rowContent
                        x: 9
                        y: 9
                        spacing: 10
                        AskProviderLogo {
                            anchors.verticalCenter: parent.verticalCenter
                            provider: row.modelData.provider
                            size: 22
                        }
                        Column {
                            spacing: 3
                            width: row.width - 18 - 22 - 10 - 40
                            VeltoText {
                                text: row.modelData.label
                                font: VeltoType.fixed(13, VeltoType.Medium)
                                color: root.palette.ink
                            }
                            VeltoText {
                                width: parent.width
                                text: row.modelData.detail
                                wrapMode: Text.Wrap
                                elide: Text.ElideNone
                                font: VeltoType.style("caption")
                                color: root.palette.inkSecondary
                            }
                        }
                    }
                    Item {
                        objectName: "askModelRowInfo"
                        visible: row.modelData.unavailable
                        x: row.width - 25
                        y: (row.height - 16) / 2
                        width: 16
                        height: 16
                        Accessible.ignored: true
                        PhIcon { systemName: "info.circle"; size: 16; color: root.palette.inkSecondary }
                        HoverHandler { }
                        VeltoIconTooltip { title: row.modelData.hint }
                    }
                    PhIcon {
                        objectName: "askModelRowSelected"
                        visible: row.modelData.selected
                        x: row.width - 22
                        y: (row.height - 13) / 2
                        systemName: "checkmark.circle.fill"
                        size: 13
                        color: root.palette.accentInk
                    }
                }
            }
            VeltoText {
                objectName: "askModelPickerError"
                visible: picker.error !== ""
                width: parent ? parent.width : 284
                leftPadding: 8; rightPadding: 8; topPadding: 8; bottomPadding: 8
                text: picker.error
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: root.palette.warningInk
            }
            VeltoButton {
                objectName: "askModelPickerRetry"
                visible: picker.error !== ""
                kind: VeltoButtons.Quiet
                size: VeltoButtons.Compact
                minWidth: 44
                text: VeltoStrings.text("mac.chat.retry")
                onClicked: picker.reload()
            }
            VeltoText {
                objectName: "askModelPickerFootnote"
                width: parent ? parent.width : 284
                leftPadding: 8; rightPadding: 8; topPadding: 8; bottomPadding: 8
                text: VeltoStrings.text("ask.model.next_message")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
            }
    }
}
