import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// A template read-only, 500 wide over the settings window: its icon, name and description (or its
// section count), its instructions when they are not blank, and its numbered sections. Close,
// the close button and Escape dismiss it; Edit (where the template may be edited) or Customize
// (a copy to edit otherwise, disabled while that copy is being made) is the default action on
// Return. `shown` is TemplateLibraryModel.previewing.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property var shown: ({})
    property bool isPresented: false
    property bool isDuplicating: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool canEdit: root.shown.canEdit === true
    readonly property var sections: root.shown.sections !== undefined ? root.shown.sections : []
    signal editRequested()
    signal duplicateRequested()
    signal dismissed()

    function runDefault() {
        if (root.canEdit) root.editRequested()
        else if (!root.isDuplicating) root.duplicateRequested()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 500
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.isPresented
    onClosed: root.dismissed()

    background: Rectangle {
        color: root.palette.background
        radius: 12
        border.width: 1
        border.color: root.palette.hairline
    }

    contentItem: FocusScope {
        implicitHeight: sheet.implicitHeight
        focus: true
        Keys.onReturnPressed: root.runDefault()
        Keys.onEnterPressed: root.runDefault()

        Column {
            id: sheet
            width: parent.width

            // 1. The header.
            RowLayout {
                x: 24
                width: parent.width - 48
                height: implicitHeight + 48
                spacing: 14
                TemplateIcon {
                    objectName: "templatePreviewIcon"
                    icon: root.shown.icon !== undefined ? root.shown.icon : ""
                    color: root.shown.color !== undefined ? root.shown.color : ""
                    size: 44
                    palette: root.palette
                }
                Column {
                    Layout.fillWidth: true
                    Layout.rightMargin: 12
                    spacing: 4
                    VeltoText {
                        objectName: "templatePreviewName"
                        width: parent.width
                        text: root.shown.name !== undefined ? root.shown.name : ""
                        font: VeltoType.relative(20, VeltoType.Semibold, "headline")
                        color: root.palette.ink
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                    }
                    VeltoText {
                        objectName: "templatePreviewSummary"
                        width: parent.width
                        text: root.shown.summary !== undefined ? root.shown.summary : ""
                        font: VeltoType.fixed(13, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                    }
                }
                VeltoRowButton {
                    objectName: "templatePreviewCloseIcon"
                    text: VeltoStrings.text("mac.templates.preview.close")
                    minWidth: 36
                    minHeight: 36
                    horizontalPadding: 8
                    palette: root.palette
                    onClicked: root.close()
                    PhIcon {
                        x: (parent.width - width) / 2
                        systemName: "xmark"
                        size: 16
                        color: root.palette.inkSecondary
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: root.palette.hairline; Accessible.ignored: true }

            // 3. The body.
            ScrollView {
                id: body
                objectName: "templatePreviewBody"
                width: parent.width
                height: Math.min(380, bodyColumn.implicitHeight + 48)
                contentWidth: availableWidth
                clip: true
                Accessible.role: Accessible.Pane
                Accessible.name: root.shown.name !== undefined ? root.shown.name : ""
                ScrollBar.vertical.policy: bodyColumn.implicitHeight + 48 > 380 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

                Column {
                    id: bodyColumn
                    x: 24
                    y: 24
                    width: body.availableWidth - 48
                    spacing: 18

                    Rectangle {
                        objectName: "templatePreviewInstructions"
                        visible: root.shown.showsInstructions === true
                        width: parent.width
                        height: instructionsColumn.implicitHeight + 24
                        radius: 10
                        color: root.palette.surface
                        border.width: 1
                        border.color: root.palette.hairline
                        Column {
                            id: instructionsColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 6
                            VeltoText {
                                text: VeltoStrings.text("mac.templates.editor.instructions")
                                font: VeltoType.fixed(12, VeltoType.Semibold)
                                color: root.palette.inkSecondary
                            }
                            VeltoText {
                                objectName: "templatePreviewInstructionsText"
                                width: parent.width
                                text: root.shown.instructions !== undefined ? root.shown.instructions : ""
                                font: VeltoType.fixed(13, VeltoType.Regular)
                                color: root.palette.ink
                                wrapMode: Text.Wrap
                                elide: Text.ElideNone
                            }
                        }
                    }

                    Column {
                        width: parent.width
                        spacing: 10
                        VeltoText {
                            objectName: "templatePreviewSectionsHeading"
                            text: root.shown.sectionsHeading !== undefined ? root.shown.sectionsHeading : ""
                            font: VeltoType.fixed(12, VeltoType.Semibold)
                            color: root.palette.inkSecondary
                        }
                        Rectangle {
                            objectName: "templatePreviewSections"
                            width: parent.width
                            height: sectionRows.implicitHeight + 8
                            radius: 12
                            color: root.palette.surface
                            border.width: 1
                            border.color: root.palette.hairline
                            Column {
                                id: sectionRows
                                x: 14
                                y: 4
                                width: parent.width - 28
                                Repeater {
                                    model: root.sections
                                    delegate: Column {
                                        id: sectionEntry
                                        required property var modelData
                                        required property int index
                                        objectName: "templatePreviewSection." + sectionEntry.index
                                        width: sectionRows.width
                                        Rectangle {
                                            objectName: "templatePreviewDivider"
                                            visible: sectionEntry.index > 0
                                            width: parent.width
                                            height: 1
                                            color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairlineSoft
                                            Accessible.ignored: true
                                        }
                                        Row {
                                            topPadding: 10
                                            bottomPadding: 10
                                            width: parent.width
                                            spacing: 12
                                            Rectangle {
                                                width: 22
                                                height: 22
                                                radius: 11
                                                color: root.palette.accentSoft
                                                VeltoText {
                                                    objectName: "templatePreviewNumber"
                                                    anchors.centerIn: parent
                                                    text: sectionEntry.modelData.number
                                                    font: VeltoType.fixed(12, VeltoType.Semibold, true)
                                                    color: root.palette.selection
                                                    Accessible.ignored: true
                                                }
                                            }
                                            Column {
                                                width: parent.width - 22 - 12
                                                spacing: 3
                                                VeltoText {
                                                    objectName: "templatePreviewSectionTitle"
                                                    width: parent.width
                                                    text: sectionEntry.modelData.title
                                                    font: VeltoType.fixed(14, VeltoType.Medium)
                                                    color: root.palette.ink
                                                    wrapMode: Text.Wrap
                                                }
                                                VeltoText {
                                                    objectName: "templatePreviewSectionDescription"
                                                    visible: sectionEntry.modelData.description !== ""
                                                    width: parent.width
                                                    text: sectionEntry.modelData.description
                                                    font: VeltoType.fixed(13, VeltoType.Regular)
                                                    color: root.palette.inkSecondary
                                                    wrapMode: Text.Wrap
                                                    elide: Text.ElideNone
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: root.palette.hairline; Accessible.ignored: true }

            // 5. The buttons.
            RowLayout {
                x: 24
                width: parent.width - 48
                height: implicitHeight + 32
                spacing: 10
                Item { Layout.fillWidth: true }
                VeltoSecondaryButton {
                    objectName: "templatePreviewClose"
                    text: VeltoStrings.text("mac.templates.preview.close")
                    size: VeltoButtons.Compact
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.close()
                }
                VeltoProminentButton {
                    objectName: "templatePreviewEdit"
                    visible: root.canEdit
                    text: VeltoStrings.text("mac.templates.action.edit")
                    size: VeltoButtons.Compact
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.editRequested()
                }
                VeltoProminentButton {
                    objectName: "templatePreviewCustomize"
                    visible: !root.canEdit
                    text: VeltoStrings.text("mac.templates.preview.customize")
                    size: VeltoButtons.Compact
                    minWidth: 44
                    isEnabled: !root.isDuplicating
                    palette: root.palette
                    onClicked: root.duplicateRequested()
                }
            }
        }
    }
}
