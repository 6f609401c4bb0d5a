import QtQuick
import QtTest
import Velto.Kit
import Velto.Updates
import Velto.Testing

// The update prompt and the standard window: what they show, and the keys answering once.
Item {
    id: stage
    width: 420
    height: 400

    Component {
        id: promptModel
        QtObject {
            property string version: "2.4.0"
            property string title: "Velto 2.4.0 is available"
            property string body: ""
            property int laters: 0
            property int installs: 0
            function later() { laters += 1 }
            function install() { installs += 1 }
        }
    }
    Component {
        id: promptView
        UpdatePromptView {}
    }
    Component {
        id: statusModel
        QtObject {
            property string phase: "found"
            property string title: "Velto 2.4.0 is available"
            property string message: "Faster"
            property real progress: -1
            property bool canSkip: true
            property var answers: []
            function accept() { answers = answers.concat(["accept"]) }
            function decline() { answers = answers.concat(["decline"]) }
            function skip() { answers = answers.concat(["skip"]) }
        }
    }
    Component {
        id: statusView
        UpdateStatusView {}
    }

    TestCase {
        name: "UpdatePrompt"
        when: windowShown

        function findText(root, text) {
            if (root.text === text && root.visible) return root
            for (let i = 0; i < root.children.length; ++i) {
                const found = findText(root.children[i], text)
                if (found) return found
            }
            return null
        }

        function test_titleAndNotesOrTheFallBack() {
            const model = createTemporaryObject(promptModel, stage, {body: "Faster transcripts"})
            const view = createTemporaryObject(promptView, stage, {prompt: model})
            waitForRendering(view)
            compare(view.width, 420)
            verify(findText(view, "Velto 2.4.0 is available") !== null)
            verify(findText(view, "Faster transcripts") !== null)
            VeltoTest.verifyAccessible(view)
            model.body = VeltoStrings.text("mac.update.prompt.body")
            verify(findText(view, VeltoStrings.text("mac.update.prompt.body")) !== null)
        }

        function test_escapeAnswersLaterAndReturnInstallOnce() {
            const model = createTemporaryObject(promptModel, stage)
            const view = createTemporaryObject(promptView, stage, {prompt: model})
            view.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(model.laters, 1)
            compare(model.installs, 0)
            keyClick(Qt.Key_Return)
            compare(model.installs, 1)
            compare(model.laters, 1)
        }

        function test_theStandardWindowOffersTheStepsButtons() {
            const model = createTemporaryObject(statusModel, stage)
            const view = createTemporaryObject(statusView, stage, {driver: model})
            waitForRendering(view)
            verify(findText(view, VeltoStrings.text("mac.update.standard.skip")) !== null)
            verify(findText(view, VeltoStrings.text("mac.update.prompt.install")) !== null)
            VeltoTest.verifyAccessible(view)
            view.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            compare(model.answers, ["accept", "decline"])

            model.phase = "downloading"
            model.progress = 0.5
            verify(findText(view, VeltoStrings.text("mac.update.standard.skip")) === null)
            verify(findText(view, VeltoStrings.text("mac.update.standard.cancel")) !== null)
            model.phase = "extracting"
            keyClick(Qt.Key_Escape)
            compare(model.answers, ["accept", "decline"], "unpacking can't be stopped")
        }
    }
}
