import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit

// Where a page that comes puts the focus: on its heading also when the heading shows a moment
// after the page's first control (a page still loading its parts), never out of a modal
// surface that holds it, and, for a page that comes under a sheet as it closes, never back on
// the control the sheet was opened from.
Item {
    id: stage
    width: 600
    height: 400

    Component {
        id: pageComponent
        Item {
            id: page
            anchors.fill: parent
            property alias back: back
            property alias heading: heading
            property alias card: card
            property alias cardButton: cardButton
            Button { id: back; objectName: "back"; text: "Back"; focusPolicy: Qt.StrongFocus }
            Text {
                id: heading
                objectName: "heading"
                y: 60
                visible: false
                text: "Weekly standup"
                activeFocusOnTab: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                id: card
                x: 200; y: 100; width: 200; height: 120
                visible: false
                VeltoKeys.tabStaysInside: visible
                Button { id: cardButton; objectName: "cardButton"; text: "Discard"; focusPolicy: Qt.StrongFocus }
            }
        }
    }

    // A control beside the page (the settings' search field beside a category's page).
    TextField { id: besideField; objectName: "besideField"; x: 400; y: 360; width: 150 }

    Button { id: opener; objectName: "opener"; x: 400; y: 320; text: "Search"; focusPolicy: Qt.StrongFocus }
    Popup {
        id: sheet
        VeltoPopupAccessible { popup: sheet }
        modal: true
        focus: true
        x: 100; y: 100; width: 300; height: 200
        TextField { objectName: "sheetField"; width: 200 }
    }

    TestCase {
        name: "PageFocus"
        when: windowShown

        function focusName() {
            const item = stage.Window.activeFocusItem
            return item ? item.objectName || String(item) : "nothing"
        }

        function test_aHeadingThatComesLateTakesTheFocus() {
            const page = createTemporaryObject(pageComponent, stage)
            VeltoFocus.enterPage(page)
            tryVerify(() => page.back.activeFocus, 3000, "the first control took no focus: " + focusName())
            page.heading.visible = true
            tryVerify(() => page.heading.activeFocus, 3000, "the heading that came took no focus: " + focusName())
        }

        function test_aControlChosenMeanwhileKeepsTheFocus() {
            const page = createTemporaryObject(pageComponent, stage)
            VeltoFocus.enterPage(page)
            tryVerify(() => page.back.activeFocus, 3000)
            page.cardButton.parent = page
            page.cardButton.forceActiveFocus(Qt.TabFocusReason)
            page.heading.visible = true
            wait(300)
            verify(page.cardButton.activeFocus, "the focus was taken from the control chosen: " + focusName())
        }

        function test_aControlBesideThePageChosenMeanwhileKeepsTheFocus() {
            const page = createTemporaryObject(pageComponent, stage)
            VeltoFocus.enterPage(page)
            tryVerify(() => page.back.activeFocus, 3000)
            besideField.forceActiveFocus(Qt.MouseFocusReason)
            wait(300)
            verify(besideField.activeFocus, "the page took the focus back from the field beside it: " + focusName())
            page.heading.visible = true
            wait(300)
            verify(besideField.activeFocus, "the heading that came took the focus from the field: " + focusName())
        }

        function test_thePointerLedUntilAKeyIsPressed() {
            const page = createTemporaryObject(pageComponent, stage)
            mouseClick(page.back)
            verify(VeltoFocus.pointerLed, "a click did not count as the pointer's")
            keyClick(Qt.Key_Shift)
            verify(!VeltoFocus.pointerLed, "a key did not end the pointer's lead")
        }

        function test_aPageThatComesUnderAClosingSheetTakesTheFocusFromIt() {
            opener.forceActiveFocus(Qt.TabFocusReason)
            sheet.open()
            tryVerify(() => sheet.opened)
            tryVerify(() => !opener.activeFocus)
            const page = createTemporaryObject(pageComponent, stage, { opacity: 0 })
            page.heading.visible = true
            const landed = []
            const follow = () => landed.push(focusName())
            stage.Window.window.activeFocusItemChanged.connect(follow)
            VeltoFocus.enterPage(page)
            sheet.close()
            // The page fades in (as a pushed page does): its heading can take the focus once shown.
            page.opacity = 1
            tryVerify(() => page.heading.activeFocus, 3000, "the page's heading took no focus: " + focusName())
            stage.Window.window.activeFocusItemChanged.disconnect(follow)
            verify(landed.indexOf("opener") < 0, "the focus went back to the sheet's opener on its way: " + landed)
        }

        function test_aModalSurfaceKeepsTheFocus() {
            const page = createTemporaryObject(pageComponent, stage)
            page.heading.visible = true
            page.card.visible = true
            page.cardButton.forceActiveFocus(Qt.TabFocusReason)
            VeltoFocus.enterPage(page)
            wait(300)
            verify(page.cardButton.activeFocus, "the page took the focus from the modal card: " + focusName())
            // The card goes (as a loader drops it).
            page.card.visible = false
            page.cardButton.destroy()
            tryVerify(() => page.heading.activeFocus, 3000, "the lost focus did not go to the page: " + focusName())
        }
    }
}
