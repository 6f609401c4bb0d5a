import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// The templates page of the settings window: what templates are for and the New button; the
// search box and the scope menu; the store's problem with a retry; the loading line while the
// first list comes; the empty message; and the templates in their groups, each group a card of
// rows. The preview and editor sheets and the delete confirmation open over the window. The page
// takes the store from the environment and loads it once it is shown.
Column {
    id: root
    property QtObject store: NotesEnvironment.templates
    property TemplateLibraryModel model: TemplateLibraryModel { store: root.store }
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool increasedContrast: AccessibilitySettings.increasedContrast

    objectName: "templatesSettingsView"
    width: parent ? parent.width : 640
    spacing: 20

    Component.onCompleted: if (root.visible) root.model.ensureLoaded()
    onVisibleChanged: if (root.visible) root.model.ensureLoaded()

    // 1. What templates are for, and New.
    RowLayout {
        width: parent.width
        spacing: 16
        VeltoText {
            objectName: "templatesDescription"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.rightMargin: 12
            text: VeltoStrings.text("mac.templates.settings.description")
            font: VeltoType.fixed(14, VeltoType.Regular)
            color: root.palette.inkSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        VeltoProminentButton {
            objectName: "templatesNewButton"
            Layout.alignment: Qt.AlignTop
            text: VeltoStrings.text("mac.templates.new")
            systemImage: "plus"
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: root.model.newTemplate()
        }
    }

    // 2. The search box and the scope menu.
    RowLayout {
        width: parent.width
        spacing: 16
        Rectangle {
            objectName: "templatesSearchBox"
            Layout.fillWidth: true
            implicitHeight: 36
            radius: 8
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairlineStrong
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                PhIcon {
                    systemName: "magnifyingglass"
                    size: 16
                    color: root.palette.inkSecondary
                }
                TextField {
                    id: searchField
                    objectName: "templatesSearchField"
                    Layout.fillWidth: true
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    font: VeltoType.fixed(14, VeltoType.Regular)
                    color: root.palette.ink
                    placeholderText: VeltoStrings.text("mac.templates.search")
                    placeholderTextColor: root.palette.inkTertiary
                    Accessible.name: VeltoStrings.text("mac.templates.search")
                    text: root.model.query
                    onTextEdited: root.model.query = text
                }
                Item {
                    id: clearButton
                    objectName: "templatesSearchClear"
                    visible: root.model.showsClear
                    implicitWidth: 28
                    implicitHeight: 28
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: VeltoStrings.text("mac.templates.search_clear")
                    Accessible.onPressAction: root.model.clearQuery()
                    Keys.onSpacePressed: root.model.clearQuery()
                    ToolTip.visible: clearHover.hovered
                    ToolTip.text: VeltoStrings.text("mac.templates.search_clear")
                    ToolTip.delay: 600
                    PhIcon {
                        anchors.centerIn: parent
                        systemName: "xmark"
                        size: 14
                        color: root.palette.inkSecondary
                    }
                    HoverHandler { id: clearHover }
                    TapHandler { onTapped: root.model.clearQuery() }
                }
            }
        }
        VeltoDropdownMenu {
            id: scopeMenu
            objectName: "templatesScopeMenu"
            title: root.model.scopeTitle
            accessibleName: VeltoStrings.text("mac.templates.scope.label")
            accessibleDescription: root.model.scopeTitle
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            label: Row {
                spacing: 8
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.scopeTitle
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    Accessible.ignored: true
                }
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "caret-down"
                    size: 12
                    color: root.palette.inkSecondary
                }
            }
            TemplateScopeItem { value: "all"; model: root.model; palette: root.palette }
            TemplateScopeItem { value: "mine"; model: root.model; palette: root.palette }
            TemplateScopeItem { value: "shared"; model: root.model; palette: root.palette }
        }
    }

    // 3. The store's problem.
    RowLayout {
        objectName: "templatesProblem"
        visible: root.model.hasProblem
        width: parent.width
        spacing: 16
        VeltoText {
            objectName: "templatesProblemText"
            Layout.fillWidth: true
            Layout.rightMargin: 12
            text: root.model.problem
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.warningInk
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        VeltoSecondaryButton {
            objectName: "templatesRetry"
            text: VeltoStrings.text("common.try_again")
            size: VeltoButtons.Compact
            color: root.palette.ink
            minWidth: 44
            isEnabled: !root.model.isLoading
            palette: root.palette
            onClicked: root.model.retry()
        }
    }

    // 4. The first list on its way.
    Row {
        objectName: "templatesLoading"
        visible: root.model.showsLoading
        spacing: 8
        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            running: parent.visible
            width: 16
            height: 16
            palette.dark: root.palette.inkSecondary
            Accessible.ignored: true
        }
        VeltoText {
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.templates.loading")
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
        }
    }

    // 5. Nothing to show.
    Item {
        objectName: "templatesEmpty"
        visible: root.model.showsEmpty
        width: parent.width
        height: Math.max(100, emptyText.implicitHeight)
        VeltoText {
            id: emptyText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            text: VeltoStrings.text("mac.templates.search_empty")
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // 6. The groups.
    Column {
        objectName: "templatesGroups"
        width: parent.width
        spacing: 24
        Repeater {
            model: root.model.groups
            delegate: Column {
                id: group
                required property var modelData
                objectName: "templateGroup." + group.modelData.key
                width: parent ? parent.width : 0
                spacing: 0
                VeltoText {
                    objectName: "templateGroupTitle"
                    visible: group.modelData.title !== ""
                    leftPadding: 4
                    rightPadding: 4
                    bottomPadding: 10
                    text: group.modelData.title
                    font: VeltoType.relative(15, VeltoType.Semibold, "headline")
                    color: root.palette.ink
                    Accessible.role: Accessible.Heading
                }
                Rectangle {
                    objectName: "templateGroupCard"
                    width: parent.width
                    height: rows.implicitHeight + 8
                    radius: 12
                    color: root.palette.surface
                    border.width: 1
                    border.color: root.increasedContrast ? root.palette.outline : root.palette.hairline
                    Column {
                        id: rows
                        x: 16
                        y: 4
                        width: parent.width - 32
                        Repeater {
                            model: group.modelData.templates
                            delegate: Column {
                                id: entry
                                required property var modelData
                                required property int index
                                width: rows.width
                                Rectangle {
                                    objectName: "templateRowDivider"
                                    visible: entry.index > 0
                                    x: 50
                                    width: parent.width - 50
                                    height: 1
                                    color: root.increasedContrast ? root.palette.outline : root.palette.hairlineSoft
                                    Accessible.ignored: true
                                }
                                TemplateRow {
                                    width: parent.width
                                    row: entry.modelData
                                    isDuplicating: root.model.duplicating === entry.modelData.id
                                    actionsDisabled: root.model.duplicating !== ""
                                    palette: root.palette
                                    onPreview: root.model.preview(entry.modelData.id)
                                    onEdit: root.model.edit(entry.modelData.id)
                                    onDuplicate: root.model.duplicate(entry.modelData.id)
                                    onDeleteRequested: root.model.requestDelete(entry.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    TemplatePreviewSheet {
        objectName: "templatePreviewSheet"
        shown: root.model.previewing
        isPresented: root.model.isPreviewing
        isDuplicating: root.model.isPreviewing && root.model.duplicating === root.model.previewing.id
        palette: root.palette
        onEditRequested: root.model.editPreviewed()
        onDuplicateRequested: root.model.duplicatePreviewed()
        onDismissed: root.model.closePreview()
    }

    TemplateEditorSheet {
        objectName: "templateEditorSheet"
        draft: root.model.editor
        palette: root.palette
        onDismissed: root.model.closeEditor()
    }

    VeltoDialog {
        id: deleteConfirmation
        objectName: "templateDeleteConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: root.model.isDeleting
        title: root.model.deleteTitle
        // The title names a template someone typed: the kit's title shows it as plain text.
        titleObjectName: "templateDeleteTitle"
        onClosed: root.model.dismissDelete()
        Label {
            objectName: "templateDeleteMessage"
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.templates.delete.message")
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "templateDeleteConfirm"
                text: VeltoStrings.text("mac.templates.delete.confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    root.model.confirmDelete()
                    deleteConfirmation.close()
                }
            }
            VeltoDialogButton {
                objectName: "templateDeleteCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
