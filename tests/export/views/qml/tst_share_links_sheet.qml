import QtQuick
import QtTest
import Velto.Kit
import Velto.Export
import Velto.Testing

// The share-links sheet over scripted links: rows, the empty text, the failure with its retry,
// the turn-off confirmation, and Done.
Item {
    id: stage
    width: 640
    height: 600
    visible: true

    Component { id: sheetComponent; ShareLinksSheet { } }
    SignalSpy { id: dismissals; signalName: "dismissed" }

    TestCase {
        name: "ShareLinksSheet"
        when: windowShown

        function open(meetingId) {
            const sheet = createTemporaryObject(sheetComponent, stage, { meetingId: meetingId })
            tryVerify(() => !sheet.model.loading)
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(sheet)
            return sheet
        }
        function countVisible(item, name) {
            let n = 0
            const stack = [item]
            while (stack.length > 0) {
                const it = stack.pop()
                if (it.objectName === name && it.visible) ++n
                for (let i = 0; i < it.children.length; ++i) stack.push(it.children[i])
            }
            return n
        }

        function test_listedLinks() {
            const sheet = open("list")
            compare(countVisible(sheet, "shareLinkRow"), 3)
            verify(!findChild(sheet, "shareLinksEmpty").visible)
            VeltoTest.verifyAccessible(sheet)
            const turnOff = findChild(sheet, "shareLinkTurnOff")
            mouseClick(turnOff)
            verify(sheet.model.confirming)
            sheet.model.cancelTurnOff()
            verify(!sheet.model.confirming)
        }
        function test_emptyAndFailure() {
            const empty = open("empty")
            verify(findChild(empty, "shareLinksEmpty").visible)
            compare(countVisible(empty, "shareLinkRow"), 0)
            const failed = open("failure")
            verify(findChild(failed, "shareLinksFailure").visible)
            verify(findChild(failed, "shareLinksRetry").visible)
            verify(!findChild(failed, "shareLinksEmpty").visible)
        }
        function test_doneAndEscapeDismiss() {
            const sheet = open("list")
            dismissals.target = sheet
            dismissals.clear()
            mouseClick(findChild(sheet, "shareLinksDone"))
            compare(dismissals.count, 1)
            sheet.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(dismissals.count, 2)
        }
    }
}
