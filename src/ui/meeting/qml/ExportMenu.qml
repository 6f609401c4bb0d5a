import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting

// The export menu of a stored meeting (a nested dropdown when it sits in the page's more menu):
// the three formats, the summary and the transcript as Markdown, and copying the Markdown. A
// failed export shows in its alert until dismissed: a dialog of the window that holds the menu's
// trigger (never of the dropdown's own panel, which closes as a row is chosen).
Item {
    id: root
    required property ExportMenuModel model
    // Set by an outer dropdown that holds this menu.
    property var dropdown: null
    property bool insideDropdown: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias menu: menu
    // The item in the window that holds the trigger: the outer dropdown's when nested.
    readonly property Item windowItem: root.insideDropdown && root.dropdown ? root.dropdown : root

    // A chosen row's work goes on in a dialog of its own (the save dialog, the alert, the copy's
    // notice): an outer menu this one sits in closes too, so that it doesn't wait behind the
    // dialog and take the Escape meant for it.
    function closeOuter() { if (root.insideDropdown && root.dropdown) root.dropdown.close() }

    implicitWidth: menu.implicitWidth
    implicitHeight: menu.implicitHeight
    width: root.insideDropdown && parent ? parent.width : implicitWidth

    VeltoDropdownMenu {
        id: menu
        objectName: "exportMenu"
        anchors.fill: parent
        insideDropdown: root.insideDropdown
        dropdown: root.dropdown
        palette: root.palette
        title: VeltoStrings.text("mac.share.export.menu")
        systemImage: "square.and.arrow.down"
        kind: VeltoButtons.Secondary
        size: VeltoButtons.Regular
        color: root.palette.ink
        minWidth: 44

        VeltoDropdownItem {
            objectName: "exportMarkdown"
            text: root.model.formatTitles[0]
            onTriggered: { root.closeOuter(); root.model.exportFormat(0) }
        }
        VeltoDropdownItem {
            objectName: "exportPlainText"
            text: root.model.formatTitles[1]
            onTriggered: { root.closeOuter(); root.model.exportFormat(1) }
        }
        VeltoDropdownItem {
            objectName: "exportPdf"
            text: root.model.formatTitles[2]
            onTriggered: { root.closeOuter(); root.model.exportFormat(2) }
        }
        Rectangle { width: parent ? parent.width : 0; height: 1; color: root.palette.hairline }
        VeltoDropdownItem {
            objectName: "exportSummaryMarkdown"
            visible: root.model.hasNote
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.export.summary_markdown")
            onTriggered: { root.closeOuter(); root.model.exportSummaryMarkdown() }
        }
        VeltoDropdownItem {
            objectName: "exportTranscriptMarkdown"
            text: VeltoStrings.text("mac.share.export.transcript_markdown")
            onTriggered: { root.closeOuter(); root.model.exportTranscriptMarkdown() }
        }
        Rectangle { width: parent ? parent.width : 0; height: 1; color: root.palette.hairline }
        VeltoDropdownItem {
            objectName: "exportCopy"
            text: VeltoStrings.text("mac.share.export.copy")
            onTriggered: { root.closeOuter(); root.model.copy() }
        }
    }
    VeltoIconTooltip {
        parent: menu.trigger
        title: VeltoStrings.text("mac.share.export.help")
    }

    // What the last export or copy did, for a while, at the foot of the window: where the file
    // went, its folder to show and its path to copy. An item of the window's content, not a popup:
    // it takes no keyboard focus of its own and Tab passes through it as through the page.
    Rectangle {
        id: notice
        objectName: "exportNotice"
        readonly property Item host: root.windowItem.Window.window ? root.windowItem.Window.window.contentItem : null
        parent: notice.host
        visible: root.model.notice !== "" && notice.host !== null
        z: 1000
        width: parent ? Math.min(parent.width - 48, 560) : 560
        height: noticeContent.implicitHeight + 24
        x: parent ? (parent.width - width) / 2 : 0
        // Above the window's Ask bar.
        y: parent ? parent.height - height - 96 : 0
        radius: 10
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
        Accessible.role: Accessible.StatusBar
        Accessible.name: root.model.notice
        Column {
            id: noticeContent
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Row {
                width: parent.width
                spacing: 8
                Label {
                    objectName: "exportNoticeText"
                    width: parent.width - closeNotice.width - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: root.model.notice
                    color: root.palette.ink
                    Accessible.ignored: true
                }
                VeltoQuietButton {
                    id: closeNotice
                    objectName: "exportNoticeClose"
                    systemImage: "xmark"
                    minWidth: 28
                    size: VeltoButtons.Compact
                    color: root.palette.inkSecondary
                    Accessible.name: VeltoStrings.text("mac.export.notice.close")
                    onClicked: root.model.dismissNotice()
                }
            }
            Row {
                visible: root.model.noticePath !== ""
                spacing: 8
                VeltoSecondaryButton {
                    objectName: "exportNoticeShowFolder"
                    text: VeltoStrings.text("mac.export.notice.show_folder")
                    systemImage: "folder"
                    size: VeltoButtons.Compact
                    color: root.palette.ink
                    Accessible.name: text
                    onClicked: root.model.showNoticeFolder()
                }
                VeltoSecondaryButton {
                    objectName: "exportNoticeCopyPath"
                    text: VeltoStrings.text("mac.export.notice.copy_path")
                    systemImage: "doc.on.doc"
                    size: VeltoButtons.Compact
                    color: root.palette.ink
                    Accessible.name: text
                    onClicked: root.model.copyNoticePath()
                }
            }
        }
    }

    FailureAlert {
        objectName: "exportFailureAlert"
        parent: root.windowItem.Overlay.overlay
        title: VeltoStrings.text("mac.export.failed_title")
        presented: root.model.hasFailure && root.windowItem.Window.window !== null
        message: root.model.failure
        palette: root.palette
        onDismissed: root.model.dismissFailure()
    }
}
