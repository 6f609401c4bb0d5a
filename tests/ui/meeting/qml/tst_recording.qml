import QtQuick
import QtTest
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews
import Velto.Testing

Item {
    id: stage
    width: 720
    height: 400

    Component { id: fixtureComponent; RecordingFixture {} }
    Component {
        id: sectionComponent
        RecordingSection { width: 640 }
    }

    TestCase {
        name: "RecordingSection"
        when: windowShown

        function make(setup) {
            const fixture = createTemporaryObject(fixtureComponent, stage)
            setup(fixture)
            const view = createTemporaryObject(sectionComponent, stage,
                                               { model: fixture.section, uploadLine: fixture.uploadLine })
            waitForRendering(view)
            return { fixture: fixture, view: view }
        }

        function test_partsTextOnlyForSeveralTracks_data() {
            return [
                { tag: "one track", durations: [60], parts: false },
                { tag: "three tracks", durations: [60, 30, 10], parts: true },
            ]
        }
        function test_partsTextOnlyForSeveralTracks(data) {
            const s = make(f => f.loadTracks(data.durations))
            compare(findChild(s.view, "partsText").visible, data.parts)
            compare(findChild(s.view, "playerRow").visible, true)
            compare(findChild(s.view, "timeText").text.indexOf(" / ") > 0, true)
            VeltoTest.verifyAccessible(s.view)
        }

        function test_noLengthDisablesTheControls() {
            const s = make(f => f.loadTracks([0, 0]))
            for (const name of ["playButton", "backButton", "forwardButton", "speedButton"])
                compare(findChild(s.view, name).isEnabled, false, name)
            const scrubber = findChild(s.view, "scrubber")
            compare(scrubber.isEnabled, false)
            compare(scrubber.duration, 0.01)
            mouseClick(scrubber, scrubber.width / 2, 10)
            compare(s.fixture.playback.position, 0)
        }

        function test_scrubberSeeksAndSkipsMove() {
            const s = make(f => f.loadTracks([100]))
            const scrubber = findChild(s.view, "scrubber")
            mousePress(scrubber, scrubber.width / 4, 10)
            mouseMove(scrubber, scrubber.width / 2, 10)
            mouseRelease(scrubber, scrubber.width / 2, 10)
            tryVerify(() => Math.abs(s.fixture.playback.position - 50) < 1.5)
            const before = s.fixture.playback.position
            mouseClick(findChild(s.view, "backButton"))
            tryVerify(() => Math.abs(s.fixture.playback.position - (before - 15)) < 0.001)
            mouseClick(findChild(s.view, "speedButton"))
            compare(s.fixture.playback.speed, 1.5)
            compare(findChild(s.view, "speedButton").Accessible.description, "1.5×")
        }

        function test_moreMenuItems_data() {
            return [
                { tag: "no delete", canDelete: false, files: true, save: true, divider: false },
                { tag: "delete without files", canDelete: true, files: false, save: false, divider: true },
                { tag: "everything", canDelete: true, files: true, save: true, divider: true },
            ]
        }
        function test_moreMenuItems(data) {
            const s = make(f => { f.loadTracks([60], data.files); f.setCanDelete(data.canDelete) })
            const menu = findChild(s.view, "playerMoreMenu")
            // Its rows show while its panel does.
            menu.open()
            tryCompare(menu.panel, "visible", true)
            compare(menu.hasFiles, data.save)
            compare(findChild(menu, "saveAudioItem").visible, data.save)
            compare(findChild(menu, "showFilesItem").visible, data.save)
            compare(findChild(menu, "menuDivider").visible, data.divider)
            compare(findChild(menu, "deleteItem").visible, data.canDelete)
            menu.close()
        }

        function test_theCardsOwnFailureHidesThePlaybacks() {
            const s = make(f => f.loadTracks([60, -1], true))
            const line = findChild(s.view, "failureLine")
            compare(line.visible, true)
            compare(line.text, s.fixture.playback.failure)
            s.fixture.failNextSave()
            s.fixture.section.saveAudio()
            tryCompare(s.fixture.section, "hasFailure", true)
            compare(line.text, s.fixture.section.failure)
            verify(line.text !== s.fixture.playback.failure)
        }

        function test_noUploadLineWhilePreparing() {
            const s = make(f => { f.loadPreparing(); f.showUpload("uploading") })
            compare(findChild(s.view, "preparingRow").visible, true)
            compare(findChild(s.view, "playerRow").visible, false)
            compare(findChild(s.view, "uploadLine").visible, false)
            s.fixture.loadTracks([60])
            compare(findChild(s.view, "uploadLine").visible, true)
            compare(findChild(s.view, "uploadProgress").visible, true)
            compare(findChild(s.view, "uploadRetry").visible, false)
            s.fixture.showUpload("failed", "meeting_deleted")
            compare(findChild(s.view, "uploadRetry").visible, true)
            compare(findChild(s.view, "uploadText").text, VeltoStrings.text("mac.recording.upload.failed_meeting_deleted"))
        }

        function test_deleteAsksFirst() {
            const s = make(f => { f.loadTracks([60], true); f.setCanDelete(true) })
            s.fixture.section.requestDelete()
            const dialog = findChild(s.view, "deleteDialog")
            tryCompare(dialog, "opened", true)
            dialog.reject()
            tryCompare(s.fixture.section, "confirmsDelete", false)
        }

        function test_emptyRowWithoutTracks() {
            const s = make(f => f.loadUnreadable())
            compare(findChild(s.view, "emptyRow").visible, true)
            compare(findChild(s.view, "playerRow").visible, false)
            compare(findChild(s.view, "failureLine").visible, true)
            VeltoTest.verifyAccessible(s.view)
        }
    }
}
