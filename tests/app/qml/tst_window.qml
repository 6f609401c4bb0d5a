import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Testing

// The main window's pages over stand-in models: each loads without a warning with every control
// named, and a click reaches its model.
Item {
    id: stage
    width: 1180
    height: 760

TestCase {
    id: testCase
    name: "Window"
    when: windowShown

    QtObject {
        id: texts
        function text(key) { return key }
        function format(key, argument) { return key + " " + argument }
    }
    Component {
        id: signInModel
        QtObject {
            property string email: ""
            property bool codeSent: false
            property bool busy: false
            property string error: ""
            property int sends: 0
            property var verified: []
            function sendCode() { sends += 1; codeSent = true }
            function verify(code) { verified = verified.concat([code]) }
            function restart() { codeSent = false }
        }
    }
    Component {
        id: shellFixture
        ShellFixture {}
    }
    Component {
        id: pageLoader
        Loader { width: 1180; height: 760 }
    }

    function load(page, properties) {
        const loader = createTemporaryObject(pageLoader, stage)
        loader.setSource("qrc:/Velto/App/" + page + ".qml", properties)
        tryCompare(loader, "status", Loader.Ready)
        return loader.item
    }

    function test_signInSendsTheCodeThenVerifiesIt() {
        const model = createTemporaryObject(signInModel, stage)
        const page = load("SignInPage", { model: model, texts: texts })
        VeltoTest.verifyAccessible(page)
        const email = findChild(page, "emailField")
        email.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(model.email, "a")
        mouseClick(findChild(page, "sendCodeButton"))
        compare(model.sends, 1)
        tryCompare(findChild(page, "codeField"), "visible", true)
        verify(!email.visible)
        const code = findChild(page, "codeField")
        code.text = "123456"
        const verifyButton = findChild(page, "verifyButton")
        tryVerify(() => verifyButton.visible && verifyButton.width > 0)
        waitForRendering(page)
        mouseClick(verifyButton)
        compare(model.verified, ["123456"])
        model.error = "That code is not right"
        tryCompare(findChild(page, "signInError"), "visible", true)
    }

    function test_signedInPageIsTheShell() {
        const fixture = createTemporaryObject(shellFixture, stage)
        const loader = createTemporaryObject(pageLoader, stage)
        loader.setSource("qrc:/Velto/Shell/AppShellView.qml", { controller: fixture.controller })
        tryCompare(loader, "status", Loader.Ready)
        const page = loader.item
        VeltoTest.verifyAccessible(page)
        compare(findChild(page, "sectionTitle").text, "Home")
        // Settings open from the account cell's switcher (the sidebar lists no Settings row).
        verify(!findChild(page, "sectionRow.Settings"))
        mouseClick(findChild(page, "sidebarAccount"))
        const popover = findChild(page, "switcherPopover")
        tryCompare(popover, "opened", true)
        mouseClick(findChild(popover.contentItem, "switcherAccountSettings"))
        compare(fixture.controller.selection, "Settings")
        // The settings module's own sidebar where the application carries it, else the plain rows.
        const settingsSidebar = findChild(page, "settingsSidebarLoader")
        verify(findChild(page, "settingsSidebar").visible || (settingsSidebar.visible && settingsSidebar.item !== null))
        verify(!findChild(page, "sidebarToggle").enabled)
    }
}
}
