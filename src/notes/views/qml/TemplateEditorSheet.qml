import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// The form of a new or an edited template, 560 × 680 over the settings window: icon and name,
// the colour palette, description and instructions, the sections (each with its title and
// description, moved up or down and removed), the share switch and the store's problem. Cancel
// and Escape drop the draft; Save (Return) hands it to the store and the sheet closes once the
// store returns the template. `draft` is TemplateLibraryModel.editor; the sheet is open while it is set.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property TemplateDraftModel draft: null
    property VeltoPalette palette: VeltoTheme.current
    signal dismissed()

    function save() {
        if (root.draft && root.draft.canSave) root.draft.save()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 560
    height: 680
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.draft !== null
    onClosed: root.dismissed()
    onOpened: nameField.forceActiveFocus()

    background: Rectangle {
        color: root.palette.background
        radius: 12
        border.width: 1
        border.color: root.palette.hairline
    }

    component FieldLabel: VeltoText {
        font: VeltoType.fixed(13, VeltoType.Semibold)
        color: root.palette.ink
    }
    component Hint: VeltoText {
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    contentItem: FocusScope {
        focus: true
        Keys.onReturnPressed: root.save()
        Keys.onEnterPressed: root.save()

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            VeltoText {
                objectName: "templateEditorTitle"
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 12
                text: root.draft ? root.draft.title : ""
                font: VeltoType.relative(20, VeltoType.Semibold, "headline")
                color: root.palette.ink
                Accessible.role: Accessible.Heading
            }

            ScrollView {
                id: formScroll
                objectName: "templateEditorForm"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                Accessible.role: Accessible.Pane
                Accessible.name: root.draft ? root.draft.title : ""

                ColumnLayout {
                    id: form
                    x: 24
                    width: formScroll.availableWidth - 48
                    spacing: 20

                    // 1. Icon and name.
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        spacing: 12
                        ColumnLayout {
                            Layout.alignment: Qt.AlignBottom
                            spacing: 6
                            FieldLabel { text: VeltoStrings.text("mac.templates.editor.icon") }
                            TemplateTextField {
                                id: iconField
                                objectName: "templateEditorIcon"
                                Layout.preferredWidth: 56
                                horizontalAlignment: TextInput.AlignHCenter
                                palette: root.palette
                                Accessible.name: VeltoStrings.text("mac.templates.editor.icon")
                                text: root.draft ? root.draft.icon : ""
                                onTextEdited: {
                                    if (!root.draft) return
                                    root.draft.setIcon(text)
                                    if (text !== root.draft.icon) text = Qt.binding(() => root.draft ? root.draft.icon : "")
                                }
                                onAccepted: root.save()
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignBottom
                            spacing: 6
                            FieldLabel { text: VeltoStrings.text("mac.templates.editor.name") }
                            TemplateTextField {
                                id: nameField
                                objectName: "templateEditorName"
                                Layout.fillWidth: true
                                palette: root.palette
                                Accessible.name: VeltoStrings.text("mac.templates.editor.name")
                                text: root.draft ? root.draft.name : ""
                                onTextEdited: if (root.draft) root.draft.name = text
                                onAccepted: root.save()
                            }
                        }
                    }

                    // 2. The palette.
                    ColumnLayout {
                        spacing: 6
                        FieldLabel { text: VeltoStrings.text("mac.templates.editor.color") }
                        Row {
                            objectName: "templateEditorPalette"
                            topPadding: 4
                            bottomPadding: 4
                            leftPadding: 4
                            spacing: 10
                            Repeater {
                                model: root.draft ? root.draft.palette : []
                                delegate: Item {
                                    id: swatch
                                    required property var modelData
                                    readonly property bool selected: root.draft !== null && root.draft.color === swatch.modelData.name
                                    objectName: "templateSwatch." + swatch.modelData.name
                                    width: 22
                                    height: 22
                                    activeFocusOnTab: true
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.name: swatch.modelData.title
                                    Accessible.checkable: true
                                    Accessible.checked: swatch.selected
                                    Accessible.selected: swatch.selected
                                    Accessible.onPressAction: swatch.choose()
                                    Keys.onSpacePressed: swatch.choose()
                                    ToolTip.visible: swatchHover.hovered
                                    ToolTip.text: swatch.modelData.title
                                    ToolTip.delay: 600
                                    function choose() { if (root.draft) root.draft.color = swatch.modelData.name }

                                    Rectangle {
                                        objectName: "templateSwatchRing"
                                        visible: swatch.selected
                                        anchors.centerIn: parent
                                        width: 22 + 12
                                        height: width
                                        radius: width / 2
                                        color: "transparent"
                                        border.width: 2
                                        border.color: root.palette.ink
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 11
                                        color: root.palette[swatch.modelData.fill]
                                        border.width: 2
                                        border.color: root.palette[swatch.modelData.tint]
                                    }
                                    HoverHandler { id: swatchHover; cursorShape: Qt.PointingHandCursor }
                                    TapHandler { onTapped: swatch.choose() }
                                }
                            }
                        }
                    }

                    // 3. and 4. Description and instructions.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        FieldLabel { text: VeltoStrings.text("mac.templates.editor.description") }
                        TemplateTextArea {
                            objectName: "templateEditorDescription"
                            Layout.fillWidth: true
                            minLines: 1
                            maxLines: 3
                            accessibleName: VeltoStrings.text("mac.templates.editor.description")
                            value: root.draft ? root.draft.description : ""
                            palette: root.palette
                            onEdited: (text) => { if (root.draft) root.draft.description = text }
                        }
                        Hint { Layout.fillWidth: true; text: VeltoStrings.text("mac.templates.editor.description_hint") }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        FieldLabel { text: VeltoStrings.text("mac.templates.editor.instructions") }
                        TemplateTextArea {
                            objectName: "templateEditorInstructions"
                            Layout.fillWidth: true
                            minLines: 3
                            maxLines: 8
                            accessibleName: VeltoStrings.text("mac.templates.editor.instructions")
                            value: root.draft ? root.draft.instructions : ""
                            palette: root.palette
                            onEdited: (text) => { if (root.draft) root.draft.instructions = text }
                        }
                        Hint { Layout.fillWidth: true; text: VeltoStrings.text("mac.templates.editor.instructions_hint") }
                    }

                    // 5. The sections.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        FieldLabel { text: VeltoStrings.text("mac.templates.editor.sections") }
                        Hint { Layout.fillWidth: true; text: VeltoStrings.text("mac.templates.editor.sections_hint") }
                        Repeater {
                            model: root.draft ? root.draft.sections : null
                            delegate: Rectangle {
                                id: sectionRow
                                required property string sectionId
                                required property string title
                                required property string description
                                required property int index
                                readonly property int count: root.draft ? root.draft.sections.count : 0
                                objectName: "templateEditorSection." + sectionRow.index
                                Layout.fillWidth: true
                                implicitHeight: sectionLayout.implicitHeight + 24
                                radius: 10
                                color: root.palette.background
                                border.width: 1
                                border.color: root.palette.hairline

                                RowLayout {
                                    id: sectionLayout
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 10
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignTop
                                        spacing: 6
                                        TemplateTextField {
                                            objectName: "templateSectionTitle"
                                            Layout.fillWidth: true
                                            palette: root.palette
                                            placeholderText: VeltoStrings.text("mac.templates.editor.section_title")
                                            Accessible.name: VeltoStrings.text("mac.templates.editor.section_title")
                                            text: sectionRow.title
                                            onTextEdited: if (root.draft) root.draft.setSectionTitle(sectionRow.sectionId, text)
                                            onAccepted: root.save()
                                        }
                                        TemplateTextArea {
                                            objectName: "templateSectionDescription"
                                            Layout.fillWidth: true
                                            minLines: 1
                                            maxLines: 3
                                            placeholder: VeltoStrings.text("mac.templates.editor.section_description")
                                            accessibleName: VeltoStrings.text("mac.templates.editor.section_description")
                                            value: sectionRow.description
                                            palette: root.palette
                                            onEdited: (text) => { if (root.draft) root.draft.setSectionDescription(sectionRow.sectionId, text) }
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.alignment: Qt.AlignTop
                                        spacing: 2
                                        VeltoQuietButton {
                                            id: sectionUpButton
                                            objectName: "templateSectionUp"
                                            text: VeltoStrings.text("mac.templates.editor.move_up")
                                            label: Component { PhIcon { systemName: "chevron.up"; size: 14; color: sectionUpButton.look.text } }
                                            size: VeltoButtons.Inline
                                            color: root.palette.ink
                                            minWidth: 44
                                            isEnabled: sectionRow.index > 0
                                            palette: root.palette
                                            ToolTip.visible: hovered
                                            ToolTip.text: text
                                            ToolTip.delay: 600
                                            onClicked: root.draft.moveSection(sectionRow.sectionId, -1)
                                        }
                                        VeltoQuietButton {
                                            id: sectionDownButton
                                            objectName: "templateSectionDown"
                                            text: VeltoStrings.text("mac.templates.editor.move_down")
                                            label: Component { PhIcon { systemName: "chevron.down"; size: 14; color: sectionDownButton.look.text } }
                                            size: VeltoButtons.Inline
                                            color: root.palette.ink
                                            minWidth: 44
                                            isEnabled: sectionRow.index + 1 < sectionRow.count
                                            palette: root.palette
                                            ToolTip.visible: hovered
                                            ToolTip.text: text
                                            ToolTip.delay: 600
                                            onClicked: root.draft.moveSection(sectionRow.sectionId, 1)
                                        }
                                    }
                                    VeltoQuietButton {
                                        id: sectionRemoveButton
                                            objectName: "templateSectionRemove"
                                        Layout.alignment: Qt.AlignTop
                                        text: VeltoStrings.text("mac.templates.editor.remove_section")
                                        label: Component { PhIcon { systemName: "minus.circle"; size: 16; color: sectionRemoveButton.look.text } }
                                        size: VeltoButtons.Inline
                                        color: root.palette.ink
                                        minWidth: 44
                                        isEnabled: root.draft !== null && root.draft.canRemoveSection
                                        palette: root.palette
                                        ToolTip.visible: hovered
                                        ToolTip.text: text
                                        ToolTip.delay: 600
                                        onClicked: root.draft.removeSection(sectionRow.sectionId)
                                    }
                                }
                            }
                        }
                        VeltoQuietButton {
                            objectName: "templateEditorAddSection"
                            text: VeltoStrings.text("mac.templates.editor.add_section")
                            systemImage: "plus"
                            size: VeltoButtons.Regular
                            color: root.palette.ink
                            minWidth: 44
                            isEnabled: root.draft !== null && root.draft.canAddSection
                            palette: root.palette
                            onClicked: root.draft.addSection()
                        }
                    }

                    // 6. Sharing.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Switch {
                            id: shareSwitch
                            objectName: "templateEditorShare"
                            text: VeltoStrings.text("mac.templates.editor.share")
                            checked: root.draft !== null && root.draft.shared
                            onToggled: if (root.draft) root.draft.shared = checked
                            // Qt 6.4's stock control offers the bus this action and does nothing on it.
                            Accessible.onPressAction: if (shareSwitch.enabled) { shareSwitch.toggle(); shareSwitch.toggled() }
                            Accessible.onToggleAction: if (shareSwitch.enabled) { shareSwitch.toggle(); shareSwitch.toggled() }
                            Accessible.name: text
                            contentItem: VeltoText {
                                leftPadding: shareSwitch.indicator.width + shareSwitch.spacing
                                verticalAlignment: Text.AlignVCenter
                                text: shareSwitch.text
                                font: VeltoType.fixed(13, VeltoType.Regular)
                                palette: root.palette
                            }
                        }
                        Hint { Layout.fillWidth: true; text: VeltoStrings.text("mac.templates.editor.share_hint") }
                    }

                    // 7. The store's problem.
                    VeltoText {
                        objectName: "templateEditorProblem"
                        visible: root.draft !== null && root.draft.hasProblem
                        Layout.fillWidth: true
                        Layout.bottomMargin: 16
                        text: root.draft ? root.draft.problem : ""
                        font: VeltoType.style("callout")
                        color: root.palette.warningInk
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                    }
                    Item { implicitHeight: 16; Layout.fillWidth: true; visible: !(root.draft !== null && root.draft.hasProblem) }
                }
            }

            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.palette.hairline; Accessible.ignored: true }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 10
                Item { Layout.fillWidth: true }
                VeltoQuietButton {
                    objectName: "templateEditorCancel"
                    text: VeltoStrings.text("common.cancel")
                    size: VeltoButtons.Regular
                    color: root.palette.ink
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.close()
                }
                VeltoProminentButton {
                    objectName: "templateEditorSave"
                    text: VeltoStrings.text("mac.templates.editor.save")
                    size: VeltoButtons.Regular
                    minWidth: 100
                    isEnabled: root.draft !== null && root.draft.canSave
                    palette: root.palette
                    onClicked: root.save()
                }
            }
        }
    }
}
