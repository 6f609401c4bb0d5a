import QtQuick
import QtTest
import Velto.Kit
import Velto.SignIn
import Velto.SignIn.Previews
import Velto.Testing

Item {
    id: stage
    width: 1000
    height: 700

    Component {
        id: reminderComponent
        Item {
            anchors.fill: parent
            property alias fixture: fixture
            property alias reminder: reminder
            VerificationFixture { id: fixture }
            VerificationReminder {
                id: reminder
                objectName: "reminder"
                x: 20; y: 20
                width: 900
                model: fixture.model
            }
        }
    }
    Component {
        id: fieldComponent
        VerificationCodeField {
            width: 300; height: 40
            property string edits
            property int submits: 0
            onEdited: digits => { edits = digits; text = digits }
            onSubmitted: ++submits
        }
    }

    TestCase {
        name: "VerificationReminder"
        when: windowShown

        function makeReminder() {
            const root = createTemporaryObject(reminderComponent, stage)
            verify(root)
            return root
        }
        function sheetItem(root, name) {
            const item = findChild(root.reminder.sheet.contentItem, name)
            verify(item, name)
            return item
        }

        function test_cardOpensTheSheetAndSixDigitsReachTheModel() {
            const root = makeReminder()
            VeltoTest.verifyAccessible(root.reminder)
            const open = findChild(root.reminder, "verificationEnterCodeButton")
            mouseClick(open)
            tryVerify(() => root.reminder.sheet.opened)
            verify(root.fixture.model.showingCode)
            const input = sheetItem(root, "verificationCodeInput")
            tryVerify(() => input.activeFocus)
            VeltoTest.verifyAccessible(root.reminder.sheet.contentItem)
            keyClick(Qt.Key_1); keyClick(Qt.Key_2); keyClick(Qt.Key_A); keyClick(Qt.Key_3)
            compare(root.fixture.model.code, "123")
            compare(input.text, "123")
            keyClick(Qt.Key_Return)  // three digits: the model says why, nothing is sent
            compare(sheetItem(root, "verificationSheetError").text, VeltoStrings.text("mac.account.verify.invalid_length"))
            compare(root.fixture.submittedCodes.length, 0)
            for (const k of [Qt.Key_4, Qt.Key_5, Qt.Key_6, Qt.Key_7]) keyClick(k)
            compare(root.fixture.model.code, "123456")
            verify(!sheetItem(root, "verificationSheetError").visible)
            mouseClick(sheetItem(root, "verificationSubmitButton"))
            compare(root.fixture.submittedCodes, ["123456"])
            tryVerify(() => root.fixture.model.verified)
            tryVerify(() => !root.reminder.sheet.visible)
            verify(!root.reminder.visible)
        }

        function test_closingWhileVerifyingLetsTheRunFinish() {
            const root = makeReminder()
            root.fixture.holdVerification = true
            root.fixture.model.openSheet()
            tryVerify(() => root.reminder.sheet.opened)
            root.fixture.model.code = "654321"
            mouseClick(sheetItem(root, "verificationSubmitButton"))
            verify(root.fixture.model.verifying)
            verify(!sheetItem(root, "verificationCodeInput").enabled)
            mouseClick(sheetItem(root, "verificationCloseButton"))
            tryVerify(() => !root.reminder.sheet.visible)
            root.fixture.release()
            tryVerify(() => !root.fixture.model.verifying)
            verify(root.fixture.model.verificationError.length > 0)
            mouseClick(findChild(root.reminder, "verificationEnterCodeButton"))
            tryVerify(() => root.reminder.sheet.opened)
            compare(sheetItem(root, "verificationSheetError").text, root.fixture.model.verificationError)
            compare(sheetItem(root, "verificationCodeInput").text, "654321")
        }

        function test_resendCountsDown() {
            const root = makeReminder()
            const resend = findChild(root.reminder, "verificationResendButton")
            mouseClick(resend)
            tryVerify(() => root.fixture.model.cooldownRemaining > 0)
            compare(resend.text, root.fixture.model.resendLabel)
            verify(!resend.isEnabled)
            compare(findChild(root.reminder, "verificationCardMessage").text, root.fixture.model.cardMessage)
        }

        function test_fieldTakesTheFocusOnlyWhileEnabled() {
            const field = createTemporaryObject(fieldComponent, stage, {enabled: false, focused: true})
            wait(20)
            verify(!field.input.activeFocus)
            field.enabled = true
            tryVerify(() => field.input.activeFocus)
            keyClick(Qt.Key_Return)  // Return runs submit whatever the digits
            compare(field.submits, 1)
            for (const k of [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4, Qt.Key_5, Qt.Key_6, Qt.Key_7]) keyClick(k)
            compare(field.text, "123456")
            compare(field.input.text, "123456")
            verify(!findChild(field, "verificationCodePlaceholder").visible)
        }
    }
}
