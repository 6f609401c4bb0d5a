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
            onTriggered: root.model.exportFormat(0)
        }
        VeltoDropdownItem {
            objectName: "exportPlainText"
            text: root.model.formatTitles[1]
            onTriggered: root.model.exportFormat(1)
        }
        VeltoDropdownItem {
            objectName: "exportPdf"
            text: root.model.formatTitles[2]
            onTriggered: root.model.exportFormat(2)
        }
        Rectangle { width: parent ? parent.width : 0; height: 1; color: root.palette.hairline }
        VeltoDropdownItem {
            objectName: "exportSummaryMarkdown"
            visible: root.model.hasNote
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.export.summary_markdown")
            onTriggered: root.model.exportSummaryMarkdown()
        }
        VeltoDropdownItem {
            objectName: "exportTranscriptMarkdown"
            text: VeltoStrings.text("mac.share.export.transcript_markdown")
            onTriggered: root.model.exportTranscriptMarkdown()
        }
        Rectangle { width: parent ? parent.width : 0; height: 1; color: root.palette.hairline }
        VeltoDropdownItem {
            objectName: "exportCopy"
            text: VeltoStrings.text("mac.share.export.copy")
            onTriggered: root.model.copy()
        }
    }
    VeltoIconTooltip {
        parent: menu.trigger
        title: VeltoStrings.text("mac.share.export.help")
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
