import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Export

// The sheet in which the user lists a meeting's active share links, copies them and turns them
// off after a confirmation. Hosts load it by its URL, set meetingId (the meeting's id on the
// service) and close it on dismissed; Escape goes through the Done button.
Rectangle {
    id: root
    property string meetingId
    property ShareLinksSheetModel model: ShareLinksSheetModel { meetingId: root.meetingId }
    property VeltoPalette palette: VeltoTheme.current
    signal dismissed()

    objectName: "shareLinksSheet"
    implicitWidth: 560
    implicitHeight: column.implicitHeight + 48
    width: implicitWidth
    height: implicitHeight
    color: root.palette.surface
    radius: 12
    focus: true
    Keys.onEscapePressed: done.clicked()
    Accessible.role: Accessible.Dialog
    Accessible.name: VeltoStrings.text("mac.share.link.manage")

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            VeltoText {
                objectName: "shareLinksTitle"
                text: VeltoStrings.text("mac.share.link.manage")
                font: VeltoType.relative(22, VeltoType.Semibold, "headline")
                palette: root.palette
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            VeltoIconButton {
                objectName: "shareLinksClose"
                systemName: "xmark"
                kind: VeltoButtons.Quiet
                circular: false
                visualSize: 36
                accessibleName: VeltoStrings.text("common.done")
                palette: root.palette
                onClicked: root.dismissed()
            }
        }

        ColumnLayout {
            objectName: "shareLinksLoading"
            visible: root.model.loading
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 8
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: parent.visible
                Accessible.name: VeltoStrings.text("mac.share.links.loading")
            }
            VeltoText {
                Layout.alignment: Qt.AlignHCenter
                text: VeltoStrings.text("mac.share.links.loading")
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        VeltoText {
            objectName: "shareLinksEmpty"
            visible: root.model.showsEmpty
            Layout.topMargin: 24
            Layout.bottomMargin: 24
            text: VeltoStrings.text("mac.share.links.empty")
            color: root.palette.inkSecondary
            palette: root.palette
        }

        Flickable {
            objectName: "shareLinksList"
            visible: root.model.rows.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(300, rows.implicitHeight)
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: rows
                width: parent.width
                spacing: 12
                Repeater {
                    model: root.model.rows
                    delegate: ShareLinkRow {
                        required property var modelData
                        width: rows.width
                        link: modelData
                        revoking: root.model.revoking
                        palette: root.palette
                        onCopy: root.model.copyURL(modelData.id)
                        onTurnOff: root.model.askTurnOff(modelData.id)
                    }
                }
            }
        }

        VeltoText {
            objectName: "shareLinksFailure"
            visible: root.model.hasFailure
            Layout.fillWidth: true
            text: root.model.failure
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.dangerInk
            palette: root.palette
        }
        VeltoSecondaryButton {
            objectName: "shareLinksRetry"
            visible: root.model.hasFailure
            text: VeltoStrings.text("mac.share.links.retry")
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            onClicked: root.model.retry()
        }

        RowLayout {
            Layout.fillWidth: true
            BusyIndicator {
                objectName: "shareLinksRevoking"
                visible: root.model.revoking
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Accessible.name: VeltoStrings.text("mac.share.links.turn_off")
            }
            Item { Layout.fillWidth: true }
            VeltoSecondaryButton {
                id: done
                objectName: "shareLinksDone"
                text: VeltoStrings.text("common.done")
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                onClicked: root.dismissed()
            }
        }
    }

    VeltoDialog {
        id: confirmation
        objectName: "turnOffConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: root.model.confirming
        title: VeltoStrings.text("mac.share.links.turn_off_title")
        onClosed: root.model.cancelTurnOff()

        Label {
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.share.links.turn_off_message")
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "confirmTurnOff"
                visible: root.model.confirming
                text: VeltoStrings.text("mac.share.links.turn_off")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: root.model.confirmTurnOff()
            }
            VeltoDialogButton {
                objectName: "cancelTurnOff"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: root.model.cancelTurnOff()
            }
        }
    }
}
