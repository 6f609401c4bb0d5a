import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Workspace

// The new-owner picker, 460 × 500: a search over the workspace's active members, a button per
// member but the user, and a confirmation before the transfer. Cancel (Escape) stays enabled
// while the transfer runs; the sheet closes when it has ended.
WorkspaceSheetFrame {
    id: root
    property NewOwnerPickerModel picker
    signal dismissed()

    objectName: "newOwnerPicker"
    width: 460
    height: 500
    inset: 24
    gap: 12
    onOpened: {
        search.forceActiveFocus()
        if (root.picker) root.picker.appear()
    }
    onClosed: {
        if (root.picker) root.picker.disappear()
        root.dismissed()
    }

    VeltoText {
        id: title
        objectName: "newOwnerPickerTitle"
        width: parent.width
        text: VeltoStrings.text("mac.settings.ownership.picker_title")
        font: VeltoType.relative(20, VeltoType.Medium, "headline")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }
    TextField {
        id: search
        objectName: "newOwnerSearch"
        width: parent.width
        font: VeltoType.fixed(14, VeltoType.Regular)
        placeholderText: VeltoStrings.text("mac.settings.ownership.search")
        Accessible.name: VeltoStrings.text("mac.settings.ownership.search")
        text: root.picker ? root.picker.query : ""
        onTextEdited: root.picker.query = text
    }
    ScrollView {
        id: scroller
        width: parent.width
        height: 500 - 2 * root.inset - title.height - search.height - cancelRow.height - 3 * 12
        clip: true
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        Column {
            width: scroller.availableWidth
            BusyIndicator {
                objectName: "newOwnerLoading"
                visible: !!root.picker && !root.picker.loaded
                running: visible
                x: 12
                implicitWidth: 20
                implicitHeight: 20
            }
            VeltoText {
                objectName: "newOwnerEmpty"
                visible: !!root.picker && root.picker.loaded && root.picker.candidates.length === 0
                width: parent.width
                padding: 12
                wrapMode: Text.Wrap
                text: root.picker ? root.picker.emptyText : ""
                font: VeltoType.fixed(14, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Repeater {
                model: root.picker ? root.picker.candidates : []
                delegate: Column {
                    id: candidate
                    required property var modelData
                    width: parent ? parent.width : 400
                    Item {
                        objectName: "newOwnerRow." + candidate.modelData.id
                        width: parent.width
                        height: Math.max(names.height, choose.height) + 16
                        Column {
                            id: names
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 8 - choose.width - 12
                            spacing: 2
                            VeltoText {
                                width: parent.width
                                elide: Text.ElideRight
                                text: candidate.modelData.name
                                font: VeltoType.fixed(14, VeltoType.Regular)
                                color: root.palette.ink
                                palette: root.palette
                            }
                            VeltoText {
                                visible: candidate.modelData.email.length > 0
                                width: parent.width
                                elide: Text.ElideRight
                                text: candidate.modelData.email
                                font: VeltoType.fixed(13, VeltoType.Regular)
                                color: root.palette.inkSecondary
                                palette: root.palette
                            }
                        }
                        VeltoSecondaryButton {
                            id: choose
                            objectName: "newOwnerChoose"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            text: VeltoStrings.text("mac.settings.ownership.confirm")
                            Accessible.name: text + ", " + candidate.modelData.name
                            color: root.palette.ink
                            minWidth: 44
                            isEnabled: !!root.picker && !root.picker.working
                            palette: root.palette
                            onClicked: root.picker.choose(candidate.modelData.index)
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: root.palette.hairline
                    }
                }
            }
        }
    }
    Item {
        id: cancelRow
        width: parent.width
        height: cancel.height
        VeltoSecondaryButton {
            id: cancel
            objectName: "newOwnerCancel"
            anchors.right: parent.right
            text: VeltoStrings.text("common.cancel")
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            onClicked: root.picker.cancel()
        }
    }

    // The confirmation, for the member chosen; any of its buttons or Escape takes the choice back.
    Popup {
        id: confirmation
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: confirmation }
        objectName: "newOwnerConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 400
        padding: 24
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: !!root.picker && root.picker.confirming
        onClosed: if (root.picker && root.picker.confirming) root.picker.cancelChoice()
        background: Rectangle {
            color: root.palette.background
            radius: 12
            border.width: 1
            border.color: root.palette.hairline
        }
        contentItem: Column {
            spacing: 14
            VeltoText {
                objectName: "newOwnerConfirmTitle"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.picker ? root.picker.confirmTitle : ""
                font: VeltoType.fixed(15, VeltoType.Semibold)
                color: root.palette.ink
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            VeltoText {
                width: parent.width
                wrapMode: Text.Wrap
                text: root.picker ? root.picker.confirmMessage : ""
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Item {
                width: parent.width
                height: confirmButton.height
                Row {
                    anchors.right: parent.right
                    spacing: 10
                    VeltoSecondaryButton {
                        objectName: "cancelNewOwner"
                        text: VeltoStrings.text("common.cancel")
                        color: root.palette.ink
                        minWidth: 44
                        palette: root.palette
                        onClicked: root.picker.cancelChoice()
                    }
                    VeltoButton {
                        id: confirmButton
                        objectName: "confirmNewOwner"
                        text: VeltoStrings.text("mac.settings.ownership.confirm")
                        kind: VeltoButtons.Primary
                        minWidth: 44
                        palette: root.palette
                        onClicked: root.picker.confirm()
                    }
                }
            }
        }
    }
}
