import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// The share control of a stored meeting's header: the link dropdown of a cloud meeting that may
// be shared, else the file dropdown; the share-links and send-recap sheets (their content comes
// from the page: linksSheet and recapSheet), the failure alert, and where a shared file was
// written when nothing on the desktop could show it.
Item {
    id: root
    required property ShareControlModel model
    property Component linksSheet: null
    property Component recapSheet: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property Item dropdown: root.model.usesLinkDropdown ? linkMenu : fileMenu

    implicitWidth: root.dropdown.implicitWidth
    implicitHeight: root.dropdown.implicitHeight

    SecondaryMenuButtonStyle {
        id: linkMenu
        objectName: "linkDropdown"
        visible: root.model.usesLinkDropdown
        title: root.model.linkLabel
        systemImage: root.model.linkSymbol
        trigger.isEnabled: root.model.linkEnabled
        palette: root.palette
        onVisibleChanged: if (visible) root.model.dropdownShown()
        Component.onCompleted: if (visible) root.model.dropdownShown()
        ShareLinkMenuHeading {}
        VeltoDropdownItem {
            objectName: "copyNoteLink"
            visible: root.model.hasNote
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.link.copy_notes")
            // Read with the heading above the rows, which says what they copy.
            Accessible.description: VeltoStrings.text("mac.share.link.copy_heading")
            systemImage: "doc.text"
            onTriggered: root.model.copyLink(0)
        }
        VeltoDropdownItem {
            objectName: "copyTranscriptLink"
            text: VeltoStrings.text("mac.share.link.copy_transcript")
            Accessible.description: VeltoStrings.text("mac.share.link.copy_heading")
            systemImage: "text.alignleft"
            onTriggered: root.model.copyLink(1)
        }
        VeltoDropdownItem {
            objectName: "copyBothLink"
            visible: root.model.hasNote
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.link.copy_both")
            Accessible.description: VeltoStrings.text("mac.share.link.copy_heading")
            systemImage: "doc.on.doc"
            onTriggered: root.model.copyLink(2)
        }
        Rectangle {
            objectName: "manageDivider"
            visible: root.model.showsManage
            width: parent ? parent.width : 0
            height: visible ? 1 : 0
            color: root.palette.hairline
        }
        VeltoDropdownItem {
            id: manage
            objectName: "manageLinks"
            visible: root.model.showsManage
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.link.manage")
            Accessible.name: text + ", " + VeltoStrings.integer(root.model.activeLinkCount)
            onTriggered: root.model.manageLinks()
            VeltoText {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.integer(root.model.activeLinkCount)
                color: root.palette.inkSecondary
            }
        }
        Rectangle {
            objectName: "recapDivider"
            visible: root.model.showsSendRecap
            width: parent ? parent.width : 0
            height: visible ? 1 : 0
            color: root.palette.hairline
        }
        VeltoDropdownItem {
            objectName: "sendRecap"
            visible: root.model.showsSendRecap
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.send_recap")
            onTriggered: root.model.sendRecap()
        }
    }

    SecondaryMenuButtonStyle {
        id: fileMenu
        objectName: "fileDropdown"
        visible: !root.model.usesLinkDropdown
        title: VeltoStrings.text("mac.share.file.button")
        systemImage: "square.and.arrow.up"
        palette: root.palette
        VeltoDropdownItem {
            objectName: "shareFile"
            text: VeltoStrings.text("mac.share.file.menu_item")
            onTriggered: root.model.shareFile()
        }
    }

    VeltoIconTooltip {
        objectName: "shareHelp"
        parent: root.dropdown.trigger
        title: root.model.usesLinkDropdown ? root.model.linkHelp : root.model.fileHelp
    }

    Popup {
        id: linksSheetPopup
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: linksSheetPopup }
        // The sheets draw their own rounded surface.
        padding: 0
        background: null
        objectName: "linksSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: root.model.managingLinks
        onClosed: root.model.linksSheetClosed()
        contentItem: Loader {
            active: linksSheetPopup.visible && root.model.sheetsHaveContent && root.linksSheet !== null
            sourceComponent: root.linksSheet
            // A sheet that closes itself (its Done button) closes the popup.
            onLoaded: if (item.dismissed) item.dismissed.connect(linksSheetPopup.close)
        }
    }
    Popup {
        id: recapSheetPopup
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: recapSheetPopup }
        // The sheets draw their own rounded surface.
        padding: 0
        background: null
        objectName: "recapSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: root.model.sendingRecap
        onClosed: root.model.recapSheetClosed()
        contentItem: Loader {
            active: recapSheetPopup.visible && root.model.sheetsHaveContent && root.recapSheet !== null
            sourceComponent: root.recapSheet
            // A sheet that closes itself (its close button) closes the popup.
            onLoaded: if (item.dismissed) item.dismissed.connect(recapSheetPopup.close)
        }
    }

    FailureAlert {
        objectName: "shareFailureAlert"
        parent: Overlay.overlay
        title: VeltoStrings.text("mac.share.failed_title")
        presented: root.model.hasFailure
        message: root.model.failure
        palette: root.palette
        onDismissed: root.model.dismissFailure()
    }

    WrittenFileAlert {
        objectName: "writtenFileAlert"
        parent: Overlay.overlay
        title: VeltoStrings.text("mac.share.file.written_title")
        presented: root.model.hasWrittenFile
        path: root.model.writtenFile
        palette: root.palette
        copyPath: function() { return root.model.copyWrittenPath() }
        onDismissed: root.model.dismissWrittenFile()
    }
}
