import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Notes

// The one-line bar above a meeting's generated note that names the template it was written with.
// Where the note may be rewritten (`canChange`) the template is a menu of the store's templates,
// grouped under their headings with a check on the current one, and a way to the templates
// settings; picking one asks for confirmation and hands the template to `rewrite`. Otherwise the
// template's name stands alone (nothing without a template). While the note is rewritten the menu
// is disabled and an indicator says so. `noteTemplate` is the note's {id, name, icon, color, slug,
// deleted}, or null; the store comes from the environment unless given.
Item {
    id: root
    property var noteTemplate: null
    property bool canChange: false
    property bool isWriting: false
    property bool sendsTranscript: false
    property QtObject store: NotesEnvironment.templates
    property VeltoPalette palette: VeltoTheme.current
    // The template picked in the menu, awaiting confirmation.
    property var picked: null
    signal rewrite(var noteTemplate)

    readonly property bool hasTemplate: root.noteTemplate !== null && root.noteTemplate !== undefined
    readonly property string nameText: !root.hasTemplate ? VeltoStrings.text("mac.templates.note.change")
        : root.noteTemplate.deleted ? AppStrings.templatesNoteDeleted(root.noteTemplate.name)
        : root.noteTemplate.name
    readonly property bool menuShown: root.canChange && root.visible

    objectName: "noteTemplateBar"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    onMenuShownChanged: if (root.menuShown) menuModel.ensureLoaded()
    Component.onCompleted: if (root.menuShown) menuModel.ensureLoaded()

    NoteTemplateMenuModel {
        id: menuModel
        store: root.store
        currentId: root.hasTemplate ? String(root.noteTemplate.id) : ""
    }

    onPickedChanged: if (root.picked !== null) confirmation.open()

    function pick(templateId) {
        const chosen = menuModel.templateById(templateId)
        if (chosen.id !== undefined) root.picked = chosen
    }

    Row {
        id: row
        spacing: 10
        anchors.verticalCenter: parent.verticalCenter

        VeltoText {
            objectName: "noteTemplateLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.templates.note.label")
            font: VeltoType.fixed(12, VeltoType.Medium)
            color: root.palette.inkSecondary
            wrapMode: Text.NoWrap
        }

        VeltoDropdownMenu {
            id: menu
            objectName: "noteTemplateMenu"
            visible: root.canChange
            anchors.verticalCenter: parent.verticalCenter
            title: root.nameText
            accessibleName: VeltoStrings.text("mac.templates.note.label")
            accessibleDescription: VeltoStrings.text("mac.templates.note.change_help")
            // A combo box named by the template the note was written with (by its name when it
            // was deleted since), or "Choose a template" without one.
            picker: true
            accessibleValue: !root.hasTemplate ? VeltoStrings.text("mac.templates.note.change") : root.noteTemplate.name
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            color: root.palette.ink
            minWidth: 44
            isEnabled: !root.isWriting
            palette: root.palette
            label: Row {
                spacing: 8
                VeltoText {
                    objectName: "noteTemplateMenuName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 320)
                    text: root.nameText
                    font: VeltoType.fixed(12, VeltoType.Medium)
                    color: root.palette.ink
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    // Read out with the menu's label: the template the note was written with.
                    Accessible.name: root.hasTemplate ? root.noteTemplate.name : ""
                }
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "chevron.down"
                    size: 10
                    color: root.palette.inkSecondary
                }
            }

            Repeater {
                model: menuModel.sections
                delegate: Column {
                    id: section
                    required property var modelData
                    property var dropdown: null
                    property VeltoPalette palette: root.palette
                    objectName: "noteTemplateSection." + section.modelData.key
                    width: parent ? parent.width : implicitWidth
                    spacing: 3

                    VeltoText {
                        objectName: "noteTemplateHeading"
                        visible: section.modelData.title !== ""
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 8
                        bottomPadding: 4
                        text: section.modelData.title
                        font: VeltoType.style("caption", VeltoType.Semibold)
                        color: root.palette.inkSecondary
                    }
                    Repeater {
                        model: section.modelData.templates
                        delegate: Item {
                            id: templateRow
                            required property var modelData
                            objectName: "noteTemplateRow." + templateRow.modelData.id
                            width: section.width
                            implicitWidth: rowContent.implicitWidth + 24 + 14
                            implicitHeight: 36
                            activeFocusOnTab: true
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: templateRow.modelData.name
                            Accessible.checkable: true
                            Accessible.checked: templateRow.modelData.current
                            Accessible.onPressAction: templateRow.activate()
                            Keys.onReturnPressed: templateRow.activate()
                            Keys.onEnterPressed: templateRow.activate()
                            Keys.onSpacePressed: templateRow.activate()
                            Keys.onTabPressed: if (section.dropdown) section.dropdown.panel.move(1)
                            Keys.onBacktabPressed: if (section.dropdown) section.dropdown.panel.move(-1)

                            function activate() {
                                if (section.dropdown) section.dropdown.close()
                                root.pick(templateRow.modelData.id)
                            }

                            Rectangle {
                                anchors.fill: parent
                                radius: 9
                                color: rowHover.hovered || templateRow.activeFocus ? root.palette.surfaceSecondary : "transparent"
                            }
                            VeltoFocusRing {
                                anchors.margins: 0
                                shown: templateRow.activeFocus
                                cornerRadius: 9 - stroke
                                palette: root.palette
                            }
                            Row {
                                id: rowContent
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 10
                                VeltoText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: templateRow.modelData.icon
                                    color: root.palette.ink
                                    Accessible.ignored: true
                                }
                                VeltoText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: templateRow.modelData.name
                                    font: VeltoType.fixed(13, VeltoType.Regular)
                                    color: root.palette.ink
                                    Accessible.ignored: true
                                }
                                Item { width: 8; height: 1 }
                            }
                            PhIcon {
                                objectName: "noteTemplateCheck"
                                visible: templateRow.modelData.current
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                systemName: "checkmark"
                                size: 14
                                color: root.palette.selection
                            }
                            HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
                            TapHandler {
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: templateRow.activate()
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "noteTemplateDivider"
                width: parent ? parent.width : 200
                height: 1
                color: root.palette.hairline
            }
            VeltoDropdownItem {
                objectName: "noteTemplateManage"
                text: VeltoStrings.text("mac.templates.note.manage")
                systemImage: "square.grid.2x2"
                palette: root.palette
                onTriggered: NotesEnvironment.openTemplateSettings()
            }
        }

        VeltoText {
            objectName: "noteTemplateName"
            visible: !root.canChange && root.hasTemplate
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 360)
            text: root.nameText
            font: VeltoType.fixed(12, VeltoType.Medium)
            color: root.palette.ink
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }

        Row {
            objectName: "noteTemplateWriting"
            visible: root.isWriting
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                running: parent.visible
                width: 16
                height: 16
                Accessible.ignored: true
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.templates.note.writing")
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
            }
        }
    }

    VeltoDialog {
        id: confirmation
        objectName: "noteTemplateConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: root.picked ? AppStrings.templatesConfirmTitle(root.picked.name) : ""
        onClosed: root.picked = null

        Label {
            objectName: "noteTemplateConfirmMessage"
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text(root.sendsTranscript ? "mac.templates.confirm.message_local" : "mac.templates.confirm.message")
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "noteTemplateConfirmAction"
                text: VeltoStrings.text("mac.templates.confirm.action")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: {
                    const chosen = root.picked
                    confirmation.close()
                    root.picked = null
                    if (chosen) root.rewrite(chosen)
                }
            }
            VeltoDialogButton {
                objectName: "noteTemplateConfirmCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
