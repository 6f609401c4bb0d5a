import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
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
        id: shellModel
        QtObject {
            property string email: "dana@example.test"
            property string workspace: "Northwind Team"
            property var meetings: [{ id: "1", title: "Weekly standup", when: "8 Dec" }, { id: "2", title: "Design sync", when: "9 Dec" }]
            property bool recording: false
            property string section: "meetings"
            property string settingsCategory: ""
            property string settingsAnchor: ""
            property int starts: 0
            property int settingsOpened: 0
            function startMeeting() { starts += 1; recording = true }
            function endMeeting() { recording = false }
            function showMeetings() { section = "meetings" }
            function openSettings() { settingsOpened += 1; section = "settings"; settingsCategory = "general" }
            function signOut() {}
        }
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

    function test_shellListsTheMeetingsAndOpensSettings() {
        const model = createTemporaryObject(shellModel, stage)
        const page = load("ShellPage", { model: model, texts: texts })
        VeltoTest.verifyAccessible(page)
        const list = findChild(page, "meetingList")
        tryCompare(list, "count", 2)
        mouseClick(findChild(page, "recordButton"))
        compare(model.starts, 1)
        compare(findChild(page, "recordButton").text, "mac.menu.commands.end_meeting")
        mouseClick(findChild(page, "settingsButton"))
        compare(model.settingsOpened, 1)
        verify(!list.visible)
        compare(findChild(page, "settingsCategory").text, "general")
    }
}
}
