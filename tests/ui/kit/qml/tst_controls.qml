import QtQuick
import QtTest
import QtQuick.Controls
import Velto.Kit
import Velto.Testing

Item {
    id: stage
    width: 800
    height: 600

    // Escape presses that reach the window's own handler.
    property int windowEscapes: 0
    Item {
        id: keySink
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: stage.windowEscapes++
    }

    Component {
        id: tooltipButton
        VeltoIconButton {
            x: 100; y: 100
            systemName: "xmark"
            visualSize: 36
            circular: true
            accessibleName: "Close"
            property alias tooltip: tip
            VeltoIconTooltip { id: tip; title: "Not now" }
        }
    }
    Component {
        id: iconButton
        VeltoIconButton { x: 10; y: 10; systemName: "gear"; visualSize: 20; accessibleName: "Settings" }
    }
    Component {
        id: disabledSecondary
        VeltoSecondaryButton { x: 10; y: 10; text: "Later"; isEnabled: false }
    }
    Component {
        id: sheetDialogComponent
        VeltoDialog {
            parent: Overlay.overlay
            modal: true
            title: "Delete “Standup”?"
            Label { text: "It goes for good." }
            footer: VeltoDialogButtons {
                VeltoDialogButton { objectName: "sheetDelete"; text: "Delete"; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole }
                VeltoDialogButton { objectName: "sheetCancel"; text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
                VeltoDialogButton { objectName: "sheetKeep"; text: "Keep"; highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.ActionRole }
            }
        }
    }
    Component {
        id: switchComponent
        VeltoSwitch { Accessible.name: "Write notes after each meeting" }
    }
    Component {
        id: menuComponent
        VeltoDropdownMenu {
            id: menu
            x: 20; y: 20
            title: "Options"
            property var log: []
            property alias nested: nestedMenu
            VeltoDropdownItem { objectName: "rename"; text: "Rename"; onTriggered: menu.log.push("rename:" + menu.isPresented) }
            VeltoDropdownMenu {
                id: nestedMenu
                title: "Move to"
                VeltoDropdownItem { objectName: "team"; text: "Team"; onTriggered: menu.log.push("team:" + nestedMenu.isPresented + ":" + menu.isPresented) }
            }
        }
    }
    Component {
        id: longMenu
        VeltoDropdownMenu {
            x: 20; y: 20
            title: "Many"
            Repeater { model: 20; VeltoDropdownItem { required property int index; text: "Row " + index } }
        }
    }
    Component {
        id: wideMenu
        VeltoDropdownMenu {
            x: 20; y: 20
            title: "Wide"
            VeltoDropdownItem { text: "A label long enough to ask for far more than the widest panel allows, and then some more" }
        }
    }
    Component {
        id: questionMenu
        VeltoDropdownMenu {
            id: outer
            x: 20; y: 20
            title: "More"
            property alias nested: inner
            property alias question: ask
            VeltoDropdownMenu {
                id: inner
                title: "File"
                VeltoDropdownItem { objectName: "clients"; text: "Clients"; onTriggered: ask.open() }
                VeltoDropdownItem { objectName: "personal"; text: "Personal" }
            }
            VeltoDialog {
                id: ask
                parent: Overlay.overlay
                modal: true
                focus: true
                title: "Follow?"
                closePolicy: Popup.CloseOnEscape
                standardButtons: Dialog.Ok
            }
        }
    }
    Component {
        id: overlapMenu
        VeltoDropdownMenu {
            id: outerMenu
            x: 20; y: 20
            title: "More"
            property var log: []
            property alias nested: fileMenu
            VeltoDropdownMenu {
                id: fileMenu
                title: "File"
                VeltoDropdownItem { objectName: "clients"; text: "Clients"; onTriggered: outerMenu.log.push("clients") }
            }
            VeltoDropdownMenu {
                id: laterMenu
                objectName: "later"
                title: "Later"
                VeltoDropdownItem { text: "Tomorrow"; onTriggered: outerMenu.log.push("tomorrow") }
            }
        }
    }
    Component {
        id: cornerMenu
        VeltoDropdownMenu {
            x: stage.width - 60; y: stage.height - 40
            title: "Corner"
            Repeater { model: 4; VeltoDropdownItem { required property int index; text: "Row " + index } }
        }
    }
    Component {
        id: checkedMenu
        VeltoDropdownMenu {
            id: picker
            x: 20; y: 20
            title: "Pick"
            property string chosen: "b"
            Repeater {
                model: ["a", "b", "c"]
                VeltoDropdownItem {
                    required property string modelData
                    objectName: "pick." + modelData
                    text: modelData
                    checkable: true
                    checked: picker.chosen === modelData
                    isEnabled: modelData !== "c"
                    onTriggered: picker.chosen = modelData
                }
            }
        }
    }
    Component {
        id: cardComponent
        VeltoMeetingCardStyle {
            x: 10; y: 10; width: 300
            accessibleName: "Card"
            VeltoText { text: "Weekly planning" }
        }
    }
    Component {
        id: tabsComponent
        MeetingReadingTabs { x: 10; y: 10; width: 400 }
    }
    Component {
        id: selectionComponent
        VeltoSelectionIcon {}
    }
    Component {
        id: segmentedComponent
        VeltoSegmentedControl { x: 10; y: 10; titles: ["Live", "Notes", "Ask"]; selection: 0; accessibilityTitle: "View" }
    }

    Component {
        id: tabOutComponent
        Column {
            property alias before: before
            property alias area: area
            property alias after: after
            VeltoButton { id: before; text: "Before" }
            TextArea { id: area; width: 200; height: 60; VeltoKeys.tabMovesFocus: true }
            VeltoButton { id: after; text: "After" }
        }
    }
    Component {
        id: scrolledComponent
        Flickable {
            property alias last: last
            width: 300; height: 100
            contentHeight: rows.height
            clip: true
            Column {
                id: rows
                Repeater { model: 12; VeltoButton { text: "Row " + index } }
                VeltoButton { id: last; text: "Last" }
            }
        }
    }
    Component {
        id: popupComponent
        Item {
            property alias opener: opener
            property alias popup: popup
            property alias first: first
            VeltoButton { id: opener; text: "Open"; onClicked: popup.open() }
            Popup {
                id: popup
                y: 60
                VeltoPopupAccessible { popup: popup }
                contentItem: Column {
                    VeltoText { text: "Sheet" }
                    VeltoButton { id: first; text: "First" }
                    VeltoButton { text: "Second" }
                }
            }
        }
    }

    // A list of buttons under a pill that floats over its bottom.
    Component {
        id: coveredList
        Item {
            width: 300
            height: 300
            property alias flick: flick
            property alias pill: pill
            Flickable {
                id: flick
                anchors.fill: parent
                contentHeight: column.height + 80
                clip: true
                Column {
                    id: column
                    Repeater {
                        model: 12
                        delegate: Button {
                            required property int index
                            objectName: "row" + index
                            width: 300
                            height: 40
                            text: "Row " + index
                            Accessible.name: text
                        }
                    }
                }
            }
            Rectangle {
                id: pill
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 18
                width: 200
                height: 44
                VeltoKeys.coversContent: true
            }
        }
    }

    Component {
        id: menuBarKeys
        VeltoMenuBarKeys {
            property int asked: 0
            onRequested: asked++
        }
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function init() {
            keySink.forceActiveFocus()
            stage.windowEscapes = 0
        }
        function cleanup() {
            AccessibilitySettings.followDesktop()
            mouseMove(stage, 790, 590)
        }

        function test_menuBarKeysAskOnF10AndAltAloneFromAnywhereInTheWindow() {
            const keys = createTemporaryObject(menuBarKeys, stage)
            keyClick(Qt.Key_F10)
            compare(keys.asked, 1)
            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            compare(keys.asked, 1)
            keyPress(Qt.Key_Alt)
            keyRelease(Qt.Key_Alt)
            compare(keys.asked, 2)
            keyPress(Qt.Key_Alt)
            keyClick(Qt.Key_F, Qt.AltModifier)
            keyRelease(Qt.Key_Alt)
            compare(keys.asked, 2)
            // F10 is the menu bar's: the focused item never sees it.
            let seen = 0
            const spy = function (event) { if (event.key === Qt.Key_F10) seen++ }
            keySink.Keys.pressed.connect(spy)
            keyClick(Qt.Key_F10)
            keySink.Keys.pressed.disconnect(spy)
            compare(keys.asked, 3)
            compare(seen, 0)
        }

        function test_tooltipWaitsForThePointerToRest() {
            const button = createTemporaryObject(tooltipButton, stage)
            const tip = button.tooltip
            // Crossing in under 0.22 s shows nothing.
            mouseMove(button, 22, 22)
            mouseMove(stage, 700, 500)
            wait(350)
            verify(!tip.isShowing)
            compare(tip.bubble.visible, false)
            // Resting shows it.
            mouseMove(button, 22, 22)
            tryCompare(tip, "isShowing", true, 3000)
            tryCompare(tip.bubble, "opacity", 1, 3000)
            compare(tip.bubble.y, -33)
            // Inactive: hidden at once, without a fade.
            tip.active = false
            compare(tip.isShowing, false)
            compare(tip.bubble.visible, false)
        }

        // The bubble's and the card's shadows are drawn: darker just under the shape than beside it.
        function test_shadowsLieUnderTheShapes() {
            AccessibilitySettings.reduceMotion = true
            const button = createTemporaryObject(tooltipButton, stage)
            const tip = button.tooltip
            mouseMove(button, 22, 22)
            tryCompare(tip.bubble, "opacity", 1, 3000)
            const shadow = findChild(tip.bubble, "tooltipShadow")
            compare(shadow.blurRadius, 8)
            compare(shadow.offsetY, 3)
            compare(shadow.cornerRadius, 9)
            fuzzyCompare(shadow.color.a, 0.18, 0.003)
            compare(shadow.color.r + shadow.color.g + shadow.color.b, 0)
            waitForRendering(stage)
            const at = tip.bubble.mapToItem(stage, tip.bubble.width / 2, tip.bubble.height)
            let image = grabImage(stage)
            const under = image.pixel(at.x, at.y + 3)
            const beside = image.pixel(at.x - tip.bubble.width / 2 - 24, at.y + 3)
            verify(under.r < beside.r - 0.03, "under " + under + ", beside " + beside)
            tip.active = false

            const card = createTemporaryObject(cardComponent, stage, { y: 300 })
            const lifted = findChild(card, "meetingCardShadowLifted")
            const resting = findChild(card, "meetingCardShadowResting")
            compare([lifted.blurRadius, lifted.offsetY, resting.blurRadius, resting.offsetY], [8, 2, 3, 1])
            fuzzyCompare(lifted.color.a, 0.055, 0.003)
            fuzzyCompare(resting.color.a, 0.018, 0.003)
            verify(resting.visible && !lifted.visible)
            mouseMove(card, 20, 20)
            tryCompare(card, "lifted", true)
            tryVerify(() => lifted.visible && !resting.visible)
            waitForRendering(stage)
            image = grabImage(stage)
            const bottom = card.mapToItem(stage, card.width / 2, card.height)
            const below = image.pixel(bottom.x, bottom.y + 3)
            const far = image.pixel(bottom.x, bottom.y + 30)
            verify(below.r < far.r, "below " + below + ", far " + far)
            AccessibilitySettings.reduceMotion = false
        }

        function test_iconButtonKeepsA44PointHitArea() {
            const button = createTemporaryObject(iconButton, stage)
            compare(button.width, 44)
            compare(button.height, 44)
            compare(button.visual.width, 20)
            compare(button.visual.height, 34)
            let clicks = 0
            button.clicked.connect(() => clicks++)
            mouseClick(button, 2, 2)  // outside the glyph, inside the hit area
            compare(clicks, 1)
            verify(VeltoTest.verifyAccessible(button))
        }

        function test_disabledBorderedButtonStillShowsItsHoverBorder() {
            const button = createTemporaryObject(disabledSecondary, stage)
            let clicks = 0
            button.clicked.connect(() => clicks++)
            const fill = findChild(button, "buttonFill")
            compare(fill.border.color, VeltoTheme.current.hairline)
            mouseMove(button, 10, 10)
            tryCompare(button, "hovered", true)
            compare(fill.border.color, VeltoTheme.current.hairlineStrong)
            compare(button.look.text, VeltoTheme.current.inkTertiary)
            mouseClick(button)
            compare(clicks, 0)
        }

        function test_escapeClosesTheOpenPanelAndPassesOnOtherwise() {
            const menu = createTemporaryObject(menuComponent, stage)
            keyClick(Qt.Key_Escape)
            compare(stage.windowEscapes, 1)  // none open: the window has it
            verify(!VeltoEscape.filterInstalled())

            menu.open()
            tryCompare(menu.panel, "visible", true)
            verify(VeltoEscape.filterInstalled())
            tryVerify(() => !keySink.activeFocus)  // the panel took the focus
            keySink.forceActiveFocus()
            keyClick(Qt.Key_Escape, Qt.ControlModifier)
            verify(menu.isPresented)  // with Control held it passes on
            compare(stage.windowEscapes, 2)
            keyClick(Qt.Key_Escape)
            compare(menu.isPresented, false)
            compare(menu.panel.visible, false)
            verify(!VeltoEscape.filterInstalled())
        }

        // A dialog is the kit's sheet: its answers are kit buttons by their role (the default one
        // prominent, a destructive one red), its title plain text, and a press on an answer with
        // the cancel role closes it.
        function test_dialogAnswersAreKitButtonsByTheirRole() {
            const dialog = createTemporaryObject(sheetDialogComponent, stage)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const kinds = { sheetDelete: VeltoButtons.Destructive, sheetCancel: VeltoButtons.Secondary, sheetKeep: VeltoButtons.Primary }
            for (const name in kinds) {
                const button = findChild(dialog.footer, name)
                compare(button.kind, kinds[name], name)
                verify(Qt.colorEqual(button.contentItem.children[0].color, button.look.text), name)
            }
            compare(dialog.header.textFormat, Text.PlainText)
            compare(dialog.background.children[1].radius, 12)
            waitForRendering(dialog.footer)
            mouseClick(findChild(dialog.footer, "sheetCancel"))
            tryCompare(dialog, "visible", false)
        }

        // The bus's press action (a screen reader's activate) answers a dialog and flips a switch,
        // as a click does: Qt 6.4's stock controls offer the action and do nothing.
        function test_thePressActionActsAsAClick() {
            const dialog = createTemporaryObject(sheetDialogComponent, stage)
            dialog.open()
            tryCompare(dialog, "opened", true)
            findChild(dialog.footer, "sheetCancel").Accessible.pressAction()
            tryCompare(dialog, "visible", false)
            const toggle = createTemporaryObject(switchComponent, stage)
            const asked = []
            toggle.flipped.connect(on => asked.push(on))
            toggle.Accessible.pressAction()
            toggle.Accessible.toggleAction()
            compare(asked, [true, true])
            toggle.isOn = true
            toggle.Accessible.pressAction()
            compare(asked, [true, true, false])
            toggle.enabled = false
            toggle.Accessible.pressAction()
            compare(asked.length, 3, "a disabled switch flipped")
        }

        function test_nestedPanelClosesBeforeItsOuterOne() {
            const menu = createTemporaryObject(menuComponent, stage)
            menu.open()
            tryCompare(menu.panel, "visible", true)
            verify(menu.nested.insideDropdown)
            menu.nested.open()
            tryCompare(menu.nested.panel, "visible", true)
            compare(VeltoEscape.count, 2)
            keyClick(Qt.Key_Escape)
            compare(menu.nested.isPresented, false)
            verify(menu.isPresented)
            keyClick(Qt.Key_Escape)
            compare(menu.isPresented, false)
            compare(VeltoEscape.count, 0)
        }

        function test_rowClosesItsPanelThenActs() {
            const menu = createTemporaryObject(menuComponent, stage)
            menu.open()
            tryCompare(menu.panel, "visible", true)
            const rename = findChild(menu.panel.contentItem, "rename")
            waitForRendering(menu.panel.contentItem)
            mouseClick(rename)
            compare(menu.log, ["rename:false"])
            compare(menu.panel.visible, false)
            // A row of the nested panel closes only that panel.
            menu.open()
            menu.nested.open()
            tryCompare(menu.nested.panel, "visible", true)
            const team = findChild(menu.nested.panel.contentItem, "team")
            waitForRendering(menu.nested.panel.contentItem)
            mouseClick(team)
            compare(menu.log, ["rename:false", "team:false:true"])
            menu.close()
        }

        function test_pressOutsideClosesOnlyThatPanel() {
            const menu = createTemporaryObject(menuComponent, stage)
            menu.open()
            menu.nested.open()
            tryCompare(menu.nested.panel, "visible", true)
            waitForRendering(menu.nested.panel.contentItem)
            // Beside both panels, inside the window: only the nested one closes.
            mousePress(menu.nested.panel.contentItem, menu.nested.panel.width + 20, 10)
            compare(menu.nested.isPresented, false)
            verify(menu.isPresented)
            mouseRelease(menu.nested.panel.contentItem, menu.nested.panel.width + 20, 10)
            waitForRendering(menu.panel.contentItem)
            mousePress(menu.panel.contentItem, menu.panel.width + 30, 10)
            compare(menu.isPresented, false)
            compare(menu.log, [])
        }

        // The keyboard alone: the panel takes the focus on its first row, Up and Down move (round
        // the ends, over a disabled row), Return chooses and gives the focus back to the trigger,
        // and so does Escape.
        function test_keyboardWalksThePanel() {
            const menu = createTemporaryObject(checkedMenu, stage)
            menu.trigger.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(menu.panel, "visible", true)
            const a = findChild(menu.panel.contentItem, "pick.a")
            const b = findChild(menu.panel.contentItem, "pick.b")
            tryVerify(() => a.activeFocus)
            verify(findChild(a, "focusRing").visible)
            keyClick(Qt.Key_Down)
            verify(b.activeFocus)
            keyClick(Qt.Key_Down)  // the disabled row is passed over
            verify(a.activeFocus)
            keyClick(Qt.Key_Up)
            verify(b.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(a.activeFocus)  // Tab stays in the open panel
            keyClick(Qt.Key_Return)
            compare(menu.chosen, "a")
            compare(menu.isPresented, false)
            verify(menu.trigger.activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(menu.panel, "visible", true)
            tryVerify(() => a.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(menu.isPresented, false)
            verify(menu.trigger.activeFocus)
            compare(menu.chosen, "a")
        }

        // The panel's rows on the accessibility bus: a popup menu named as its trigger, rows that
        // tick check boxes with their state (Qt 6.4 has no check menu item).
        function test_panelIsAPopupMenuOfItsWindow() {
            const menu = createTemporaryObject(checkedMenu, stage)
            menu.open()
            tryCompare(menu.panel, "visible", true)
            compare(menu.panel.Window.window, stage.Window.window)
            compare(menu.panel.Accessible.role, Accessible.PopupMenu)
            compare(menu.panel.Accessible.name, "Pick")
            const b = findChild(menu.panel.contentItem, "pick.b")
            compare(b.Accessible.role, Accessible.CheckBox)
            verify(b.Accessible.checkable)
            verify(b.Accessible.checked)
            verify(!findChild(menu.panel.contentItem, "pick.a").Accessible.checked)
            menu.close()
        }

        // A trigger in the window's corner: the panel opens over it, inside the window.
        function test_panelStaysInsideTheWindow() {
            const menu = createTemporaryObject(cornerMenu, stage)
            menu.open()
            tryCompare(menu.panel, "visible", true)
            const at = menu.panel.mapToItem(stage, 0, 0)
            verify(at.x >= 0 && at.x + menu.panel.width <= stage.width, "across: " + at.x)
            verify(at.y >= 0 && at.y + menu.panel.height <= menu.mapToItem(stage, 0, 0).y, "over the trigger: " + at.y)
            menu.close()
        }

        // A nested row that asks a question in a modal dialog: Escape closes the dialog... and the
        // outer panel still closes with Escape and with a press outside it afterwards.
        function test_outerPanelClosesAfterANestedChoiceAsks() {
            const menu = createTemporaryObject(questionMenu, stage)
            menu.open()
            menu.nested.open()
            tryCompare(menu.nested.panel, "visible", true)
            const row = findChild(menu.nested.panel.contentItem, "clients")
            waitForRendering(menu.nested.panel.contentItem)
            mouseClick(row)
            tryCompare(menu.question, "opened", true)
            compare(menu.nested.isPresented, false)
            verify(menu.isPresented)
            compare(VeltoEscape.count, 1)
            keyClick(Qt.Key_Escape)
            compare(menu.isPresented, false)
            menu.question.close()
            tryCompare(menu.question, "visible", false)
            // A choice that asks nothing: the focus goes back to the nested menu's row, and
            // Escape then closes the outer panel.
            menu.open()
            tryCompare(menu.panel, "visible", true)
            menu.nested.open()
            tryCompare(menu.nested.panel, "visible", true)
            const personal = findChild(menu.nested.panel.contentItem, "personal")
            waitForRendering(menu.nested.panel.contentItem)
            mouseClick(personal)
            compare(menu.nested.isPresented, false)
            verify(menu.isPresented)
            keyClick(Qt.Key_Escape)
            compare(menu.isPresented, false)
            verify(menu.trigger.activeFocus)
        }

        // The nested panel lies over the outer panel's next row: a row chosen in it taps only
        // itself, and the row under it stays shut.
        function test_aNestedChoiceTapsNothingUnderIt() {
            const menu = createTemporaryObject(overlapMenu, stage)
            menu.open()
            menu.nested.open()
            tryCompare(menu.nested.panel, "visible", true)
            const clients = findChild(menu.nested.panel.contentItem, "clients")
            const later = findChild(menu.panel.contentItem, "later")
            waitForRendering(menu.nested.panel.contentItem)
            const at = clients.mapToItem(later, clients.width / 2, clients.height / 2)
            verify(later.contains(at), "the nested row lies over the outer one")
            mouseClick(clients)
            compare(menu.log, ["clients"])
            compare(menu.nested.isPresented, false)
            wait(50)
            compare(later.isPresented, false)
            compare(VeltoEscape.count, 1)
            keyClick(Qt.Key_Escape)
            compare(menu.isPresented, false)
        }

        function test_panelSize_data() {
            return [
                { tag: "short", component: menuComponent, height: 2 * 36 + 3 + 16, width: 216 },
                { tag: "long", component: longMenu, height: 440, width: 216 },
                { tag: "wide", component: wideMenu, height: 36 + 16, width: 320 },
            ]
        }
        function test_panelSize(data) {
            const menu = createTemporaryObject(data.component, stage)
            menu.open()
            tryCompare(menu.panel, "visible", true)
            tryCompare(menu.panel, "height", data.height)
            compare(menu.panel.width, data.width)
            const rows = findChild(menu.panel.contentItem, "dropdownRows")
            verify(rows.y + rows.height + 8 >= data.height)
            menu.close()
        }

        function test_meetingCardLifts_data() {
            return [
                { tag: "enabled", enabled: true, reduce: false, lift: -0.5, border: "hairlineStrong" },
                { tag: "reduce motion", enabled: true, reduce: true, lift: 0, border: "hairlineStrong" },
                { tag: "disabled", enabled: false, reduce: false, lift: 0, border: "" },
            ]
        }
        function test_meetingCardLifts(data) {
            AccessibilitySettings.reduceMotion = data.reduce
            const card = createTemporaryObject(cardComponent, stage, { isEnabled: data.enabled })
            const body = findChild(card, "meetingCard")
            const fill = findChild(card, "meetingCardFill")
            const restBorder = fill.border.color
            mouseMove(card, 20, 20)
            tryCompare(card, "lifted", data.enabled)
            tryCompare(body, "y", data.lift)
            if (data.border) compare(fill.border.color, VeltoTheme.current[data.border])
            else compare(fill.border.color, restBorder)
        }

        function test_selectionIconKeepsItsFrame() {
            for (const selected of [true, false]) {
                const icon = createTemporaryObject(selectionComponent, stage, { isSelected: selected })
                compare(icon.width, 18)
                compare(icon.height, 18)
                compare(findChild(icon, "selectionGlyph").systemName, selected ? "checkmark.circle.fill" : "circle")
            }
        }

        function test_readingTabsDivider() {
            const tabs = createTemporaryObject(tabsComponent, stage)
            const control = tabs.control
            compare(control.titles, [VeltoStrings.text("mac.design.reading_tabs.summary"),
                                     VeltoStrings.text("mac.design.reading_tabs.transcript")])
            compare(tabs.height, control.height)
            compare(findChild(tabs, "readingTabsDivider").visible, false)
            tabs.showsDivider = true
            const line = findChild(tabs, "readingTabsDivider")
            compare(tabs.height, control.height + 14)
            compare(line.y, control.height + 13)
            compare(line.width, 400)
            mouseClick(findChild(control, "segment1"))
            compare(tabs.selection, 1)
        }

        function test_pillFollowsTheSelection() {
            const control = createTemporaryObject(segmentedComponent, stage)
            const pill = control.pill
            const notes = findChild(control, "segment1")
            const ask = findChild(control, "segment2")
            waitForRendering(control)
            compare(pill.x, findChild(control, "segment0").x + 4)
            mouseClick(ask)
            compare(control.selection, 2)
            verify(pill.x < ask.x + 4)  // on its way
            tryVerify(() => Math.abs(pill.x - (ask.x + 4)) < 0.1 && Math.abs(pill.width - ask.width) < 0.1, 3000)
            // Under reduce motion it jumps.
            AccessibilitySettings.reduceMotion = true
            mouseClick(notes)
            compare(control.selection, 1)
            compare(pill.x, notes.x + 4)
            compare(pill.width, notes.width)
            // An index outside the titles marks nothing.
            control.selection = 5
            compare(pill.visible, false)
            control.selection = -1
            compare(pill.visible, false)
        }

        // Tab and Shift+Tab leave a text area that asks for it, typing nothing into it.
        function test_tabLeavesATextArea() {
            const form = createTemporaryObject(tabOutComponent, stage)
            form.area.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(form.after.activeFocus)
            compare(form.area.text, "")
            form.area.forceActiveFocus()
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(form.before.activeFocus)
            form.area.forceActiveFocus()
            keyClick(Qt.Key_Tab, Qt.ControlModifier)
            verify(form.area.activeFocus)  // with Control held the key is the field's
        }

        // A control that takes the focus below the fold of its scrolling area comes into view.
        function test_focusScrollsTheControlIntoView() {
            const view = createTemporaryObject(scrolledComponent, stage)
            compare(view.contentY, 0)
            view.last.forceActiveFocus()
            tryVerify(() => view.contentY > 0)
            const box = view.last.mapToItem(view, 0, 0)
            verify(box.y >= 0 && box.y + view.last.height <= view.height, "the focused control is out of view at " + box.y)
        }

        // A popup takes the focus on its first control as it opens and gives it back to the
        // control that opened it as it closes.
        function test_popupTakesAndGivesBackTheFocus() {
            const sheet = createTemporaryObject(popupComponent, stage)
            sheet.opener.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(sheet.popup, "opened", true)
            tryVerify(() => sheet.first.activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet.popup, "visible", false)
            tryVerify(() => sheet.opener.activeFocus)
        }
    }

    TestCase {
        name: "FocusAboveTheFloatingPill"
        when: windowShown

        // Tab down the list: every row that takes the focus shows whole, above the pill.
        function test_tabbedRowsScrollAboveThePill() {
            const list = createTemporaryObject(coveredList, stage)
            const first = findChild(list, "row0")
            first.forceActiveFocus(Qt.TabFocusReason)
            const pillTop = list.pill.mapToItem(list, 0, 0).y
            for (let i = 1; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                const row = findChild(list, "row" + i)
                verify(row.activeFocus)
                tryVerify(() => {
                    const at = row.mapToItem(list, 0, 0)
                    return at.y >= 0 && at.y + row.height <= pillTop
                }, 1000, "row " + i + " is under the pill or out of sight")
            }
        }
    }
}
