import QtQuick
import QtTest
import Velto.Kit
import Velto.SpeechModels
import Velto.SpeechModels.Previews
import Velto.Testing

// The transcription settings and the readiness screen over the preview fixture: what each
// scenario shows, and that presses reach the models.
Item {
    id: stage
    width: 800
    height: 900

    Component {
        id: settingsFrame
        Item {
            width: 760
            height: 900
            property ModelsFixture fixture: ModelsFixture {}
            property alias view: loader.item
            Loader { id: loader; width: 720; active: false; sourceComponent: ModelsSettingsView {} }
            function show(scenario) { fixture.show(scenario); loader.active = true }
        }
    }
    Component {
        id: readinessFrame
        Item {
            width: 640
            height: 900
            property ModelsFixture fixture: ModelsFixture {}
            property alias view: loader.item
            property int continued: 0
            Loader { id: loader; active: false; sourceComponent: ReadinessView { onContinued: loader.parent.continued++ } }
            function show(scenario) { fixture.show(scenario); loader.active = true }
        }
    }
    Component {
        id: progressComponent
        DownloadProgressView { width: 400 }
    }

    TestCase {
        name: "Models"
        when: windowShown

        function frame(component, scenario) {
            const f = createTemporaryObject(component, stage)
            verify(f)
            f.show(scenario)
            waitForRendering(f)
            return f
        }
        function shown(root, name) {
            const item = findChild(root, name)
            verify(item, name)
            return item.visible
        }

        function test_cloudInUse() {
            const f = frame(settingsFrame, "cloud")
            verify(shown(f.view, "modelsInUseBadge"))
            verify(!shown(f.view, "modelsLocalCard"))
            verify(!shown(f.view, "modelsUseCloud"))
            VeltoTest.verifyAccessible(f)
        }

        function test_downloadingThenCancelled() {
            const f = frame(settingsFrame, "downloading")
            verify(shown(f.view, "modelsLocalCard"))
            verify(!shown(f.view, "modelsInUseBadge"))
            verify(shown(f.view, "downloadProgressView"))
            verify(!shown(f.view, "modelsEnhancedDownload"))
            compare(findChild(f.view, "downloadPercent").text, "62%")
            VeltoTest.verifyAccessible(f)
            mouseClick(findChild(f.view, "downloadCancel"))
            compare(f.fixture.calls().slice(-1)[0], "cancelDownload")
            tryVerify(() => !findChild(f.view, "downloadProgressView").visible)
            verify(shown(f.view, "modelsEnhancedDownload"))
            verify(!shown(f.view, "modelsDownloadFailure"))
        }

        function test_useTheCloudHidesTheLocalCard() {
            const f = frame(settingsFrame, "downloading")
            const button = findChild(f.view, "modelsUseCloud")
            verify(button.visible)
            mouseClick(button)
            tryVerify(() => !findChild(f.view, "modelsLocalCard").visible)
            verify(shown(f.view, "modelsInUseBadge"))
        }

        function test_failedDownload() {
            const f = frame(settingsFrame, "failed")
            verify(shown(f.view, "modelsDownloadFailure"))
            verify(shown(f.view, "modelsEnhancedDownload"))
            mouseClick(findChild(f.view, "modelsEnhancedDownload"))
            compare(f.fixture.calls().slice(-1)[0], "download")
            tryVerify(() => findChild(f.view, "downloadProgressView").visible)
        }

        function test_supportedLanguagesDisclosure() {
            const f = frame(settingsFrame, "failed")
            verify(!shown(f.view, "modelsSupportedLanguageList"))
            // A disclosure on the accessibility bus: its expanded state follows the list.
            const disclosure = findChild(f.view, "modelsSupportedLanguages")
            verify(disclosure.VeltoAccessible.expandable && !disclosure.VeltoAccessible.expanded)
            mouseClick(disclosure)
            verify(shown(f.view, "modelsSupportedLanguageList"))
            verify(disclosure.VeltoAccessible.expanded)
            verify(findChild(f.view, "modelsSupportedLanguageList").text.indexOf("Turkish") > 0)
        }

        function test_readinessChecking() {
            const f = frame(readinessFrame, "checking")
            verify(shown(f.view, "readinessSpinner"))
            verify(!findChild(f.view, "readinessContinue").isEnabled)
            mouseClick(findChild(f.view, "readinessContinue"))
            compare(f.continued, 0)
            verify(f.fixture.calls().indexOf("refreshBuiltInRecogniser") >= 0)
            VeltoTest.verifyAccessible(f)
        }

        function test_readinessReadyContinues() {
            const f = frame(readinessFrame, "ready")
            verify(shown(f.view, "readinessReady"))
            verify(!shown(f.view, "readinessBuiltInUnavailable"))
            const button = findChild(f.view, "readinessContinue")
            verify(button.isEnabled)
            compare(button.Accessible.name, VeltoStrings.text("common.continue"))
            // The language picker says its value: a combo box named by the chosen language.
            const picker = findChild(findChild(f.view, "readinessLanguageMenu"), "dropdownTrigger")
            compare(picker.Accessible.role, Accessible.ComboBox)
            compare(picker.Accessible.name, findChild(f.view, "readinessLanguageMenu").selectedName)
            verify(picker.Accessible.name.length > 0)
            compare(picker.Accessible.description, VeltoStrings.text("mac.readiness.language_title"))
            mouseClick(button)
            compare(f.continued, 1)
            VeltoTest.verifyAccessible(f)
        }

        function test_readinessWhisperDownloadCancels() {
            const f = frame(readinessFrame, "whisper")
            verify(shown(f.view, "readinessDownloading"))
            verify(!findChild(f.view, "readinessContinue").isEnabled)
            mouseClick(findChild(f.view, "readinessCancel"))
            compare(f.fixture.calls().slice(-1)[0], "cancelDownload")
            tryVerify(() => findChild(f.view, "readinessDownload").visible)
        }

        // The view is made once for the whole download: the fill follows the bytes as they arrive.
        function test_progressFillFollowsTheBytes() {
            const p = createTemporaryObject(progressComponent, stage, { total: 1000 })
            waitForRendering(p)
            const fill = findChild(p, "downloadFill")
            const bar = findChild(p, "downloadBar")
            compare(bar.width, 400)
            compare(fill.width, 4)
            for (const step of [[100, 40], [250, 100], [600, 240], [1000, 400]]) {
                p.bytes = step[0]
                tryCompare(fill, "width", step[1], 2000, "at " + step[0] + " bytes")
            }
            compare(findChild(p, "downloadPercent").text, "100%")
        }

        function test_progressWithNothingExpected() {
            const p = createTemporaryObject(progressComponent, stage)
            waitForRendering(p)
            compare(findChild(p, "downloadPercent").text, "0%")
            compare(findChild(p, "downloadFill").width, 4)
            p.bytes = 10
            compare(findChild(p, "downloadPercent").text, "100%")
            let cancelled = 0
            p.cancel.connect(() => cancelled++)
            mouseClick(findChild(p, "downloadCancel"))
            compare(cancelled, 1)
        }
    }
}
