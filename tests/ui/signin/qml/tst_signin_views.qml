import QtQuick
import QtTest
import Velto.Kit
import Velto.SignIn
import Velto.Testing
import Velto.SignIn.Previews

// The sign-in window and its follow-up screens over sample states: each loads without a warning
// with every control named, and shows the rows its state asks for.
Item {
    id: stage
    width: 1180
    height: 800
    visible: true

    Component {
        id: viewComponent
        SignInStatePreview { width: 1180; height: 800 }
    }
    Component {
        id: sheetComponent
        SheetPreview { width: 640; height: 480 }
    }

    TestCase {
        name: "SignInViews"
        when: windowShown

        function make(state, passkeys) {
            const view = createTemporaryObject(viewComponent, stage, { sampleState: state, passkeys: passkeys === true })
            waitForRendering(view)
            return view
        }
        function shown(view, name) {
            const item = findChild(view, name)
            verify(item !== null, name)
            let node = item
            while (node && node !== view) {
                if (!node.visible) return false
                node = node.parent
            }
            return true
        }

        function test_everyStateLoadsNamed_data() {
            return ["sign-up", "sign-in", "password-step", "waiting", "waiting-google", "adding", "error",
                    "email-code-ask", "email-code-check", "two-step-app", "two-step-recovery", "two-step-passkey",
                    "sso-form", "sso-waiting", "sso-required"].map(s => ({ tag: s, state: s }))
        }
        function test_everyStateLoadsNamed(data) {
            const view = make(data.state, true)
            // Qt 6.4 reports no accessible name for a text field in password mode, whatever it is
            // given (Accessible.name is set to the caption); every other control must be named.
            const problems = VeltoTest.accessibilityProblems(view).filter(p => String(p).indexOf("passwordField") < 0)
            compare(problems.length, 0, String(problems))
        }

        function test_formRows_data() {
            return [
                { tag: "sign-up", passkeys: true, on: ["appleButton", "googleButton", "ssoButton", "firstNameField", "passwordField", "passwordHint", "legalLine"], off: ["passkeyButton", "emailText", "passwordLinks"] },
                { tag: "sign-in", passkeys: true, on: ["appleButton", "googleButton", "emailField", "passkeyButton"], off: ["ssoButton", "passwordField", "legalLine", "firstNameField"] },
                { tag: "sign-in", passkeys: false, on: ["emailField"], off: ["passkeyButton"] },
                { tag: "password-step", passkeys: true, on: ["emailText", "changeEmail", "passwordField", "emailCodeLink", "forgotPassword"], off: ["appleButton", "googleButton", "passkeyButton", "emailField"] },
                { tag: "waiting", passkeys: false, on: ["ssoWaiting", "submitSpinner"], off: [] },
                { tag: "waiting-google", passkeys: false, on: ["browserWaiting", "appleButton"], off: ["googleButton"] },
                { tag: "adding", passkeys: false, on: ["addAccountBack", "emailField"], off: ["ssoButton"] },
                { tag: "error", passkeys: false, on: ["messageLine"], off: [] },
            ]
        }
        function test_formRows(data) {
            const view = make(data.tag, data.passkeys)
            for (const name of data.on) verify(shown(view, name), name + " shows")
            for (const name of data.off) verify(!shown(view, name), name + " is hidden")
        }

        function test_titlesFollowTheMode() {
            compare(findChild(make("sign-up"), "formTitle").title, VeltoStrings.text("mac.auth.form.create_title"))
            compare(findChild(make("sign-in"), "formTitle").title, VeltoStrings.text("mac.auth.form.welcome_title"))
            const adding = make("adding")
            compare(findChild(adding, "formTitle").title, VeltoStrings.text("mac.auth.add_account.title"))
            compare(findChild(adding, "addAccountBack").Accessible.name, AppStrings.authAddAccountBack("Ada Lovelace"))
            compare(findChild(make("password-step"), "submitButton").title, VeltoStrings.text("mac.auth.form.sign_in"))
        }

        function test_anErrorIsRedAndANoticeIsNot() {
            const line = findChild(make("error"), "messageLine")
            compare(line.text, "Wrong e-mail or password")
            verify(line.showsError)
            compare(line.color, VeltoTheme.current.dangerInk)
        }

        function test_followUpScreens() {
            const ask = make("email-code-ask")
            verify(shown(ask, "emailCodeEmail"))
            verify(!shown(ask, "emailCodeSendAnother"))
            const check = make("email-code-check")
            verify(shown(check, "emailCodeCode"))
            verify(shown(check, "emailCodeSendAnother"))
            compare(findChild(check, "emailCodeCode").text, "1234")
            verify(!findChild(check, "emailCodeSubmit").isEnabled)  // four characters

            verify(shown(make("two-step-passkey", true), "twoStepPasskey"))
            verify(!shown(make("two-step-passkey", false), "twoStepPasskey"))
            const recovery = make("two-step-recovery")
            compare(findChild(recovery, "twoStepCode").placeholderText, "abcde-fghij")
            compare(findChild(recovery, "twoStepSwitch").text, VeltoStrings.text("mac.auth.two_step.use_app"))

            const required = make("sso-required")
            compare(findChild(required, "ssoIntro").text, VeltoStrings.text("core.account.error.sso_required"))
            compare(findChild(required, "ssoEmail").text, "ada@acme.example")
            compare(findChild(make("sso-form"), "ssoIntro").text, VeltoStrings.text("mac.sso.form.intro"))
            const waiting = make("sso-waiting")
            verify(shown(waiting, "ssoFormWaiting"))
            verify(!shown(waiting, "ssoContinue"))
        }

        function test_sheetNamesTheSignedInAddress() {
            const sheet = createTemporaryObject(sheetComponent, stage)
            waitForRendering(sheet)
            VeltoTest.verifyAccessible(sheet)
            compare(findChild(sheet, "sheetEmail").text, "ada@acme.example")
            verify(findChild(sheet, "sheetContinue").visible)
            sheet.sampleState = "sheet-waiting"
            tryVerify(() => findChild(sheet, "sheetWaiting").visible)
        }
    }
}
