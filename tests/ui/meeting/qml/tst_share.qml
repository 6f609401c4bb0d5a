import QtQuick
import QtTest
import Velto.Kit
import Velto.Meeting
import Velto.Testing
import Velto.Meeting.Previews

Item {
    id: stage
    width: 700
    height: 500

    MeetingSamples { id: samples }
    Component {
        id: controlComponent
        ShareControl {}
    }
    Component {
        id: exportComponent
        ExportMenu {}
    }
    // The export menu as the meeting page nests it: inside another dropdown's panel.
    Component {
        id: nestedExportComponent
        VeltoDropdownMenu {
            id: outer
            property alias exportMenu: nested
            property ExportMenuModel menuModel: null
            title: "More"
            ExportMenu {
                id: nested
                model: outer.menuModel
                dropdown: outer
                insideDropdown: true
            }
        }
    }

    TestCase {
        name: "ShareAndExport"
        when: windowShown

        function makeControl(kind) {
            return createTemporaryObject(controlComponent, stage, { model: samples.shareControl(kind) })
        }

        function test_dropdownByMeeting_data() {
            return [
                { tag: "local", kind: "local", links: false },
                { tag: "limited", kind: "limited", links: false },
                { tag: "cloud", kind: "cloud-note", links: true },
                { tag: "unpublished", kind: "unpublished", links: true },
            ]
        }
        function test_dropdownByMeeting(data) {
            const control = makeControl(data.kind)
            compare(findChild(control, "linkDropdown").visible, data.links)
            compare(findChild(control, "fileDropdown").visible, !data.links)
            if (data.kind === "unpublished")
                verify(!findChild(control, "linkDropdown").trigger.isEnabled)
            VeltoTest.verifyAccessible(control)
        }

        function test_linkMenuItems() {
            const control = makeControl("cloud-note")
            tryCompare(control.model, "activeLinkCount", 2)
            control.dropdown.open()
            tryVerify(() => findChild(control, "linkDropdown").panel.visible)
            verify(findChild(control, "copyNoteLink").visible)
            verify(findChild(control, "copyBothLink").visible)
            verify(findChild(control, "manageLinks").visible)
            verify(findChild(control, "sendRecap").visible)
            control.dropdown.close()

            const bare = makeControl("cloud")
            bare.dropdown.open()
            tryVerify(() => findChild(bare, "linkDropdown").panel.visible)
            verify(!findChild(bare, "copyNoteLink").visible)
            verify(findChild(bare, "copyTranscriptLink").visible)
            verify(!findChild(bare, "manageLinks").visible)
            verify(!findChild(bare, "manageDivider").visible)
            verify(!findChild(bare, "sendRecap").visible)
            verify(!findChild(bare, "recapDivider").visible)
        }

        function test_fileItemShares() {
            const control = makeControl("local")
            findChild(control, "shareFile").activate()
            compare(samples.fileShares(control.model), 1)
        }

        function test_failureAlertClearsTheFailure() {
            const control = makeControl("cloud")
            const alert = findChild(control, "shareFailureAlert")
            verify(!alert.visible)
            samples.failSharing(control.model, "No connection.")
            tryVerify(() => alert.opened)
            compare(findChild(alert, "failureMessage").text, "No connection.")
            mouseClick(findChild(alert, "alertOKButton"))
            tryVerify(() => !control.model.hasFailure)
            tryVerify(() => !alert.visible)
        }

        function test_writtenFileIsSaidWithItsPath() {
            const control = makeControl("local")
            const alert = findChild(control, "writtenFileAlert")
            verify(!alert.visible)
            samples.shareFilesUnshown(control.model, "/run/user/1000/Velto Share/A/Planning.md")
            findChild(control, "shareFile").activate()
            tryVerify(() => alert.opened)
            compare(findChild(alert, "writtenFilePath").text, "/run/user/1000/Velto Share/A/Planning.md")
            VeltoTest.verifyAccessible(alert.contentItem)
            mouseClick(findChild(alert, "alertOKButton"))
            tryVerify(() => !control.model.hasWrittenFile)
            tryVerify(() => !alert.visible)
        }

        function test_nestedExportAlertIsOfTheTriggersWindow() {
            const model = samples.exportMenu(true)
            const outer = createTemporaryObject(nestedExportComponent, stage, { menuModel: model })
            verify(outer)
            const alert = findChild(outer.exportMenu, "exportFailureAlert")
            samples.failExports(model, "The disk is full.")
            outer.open()
            findChild(outer.exportMenu, "exportPdf").activate()
            tryVerify(() => alert.opened)
            // Shown in the stage's window, not in the dropdown's panel window.
            verify(alert.parent.Window.window === stage.Window.window)
            verify(alert.parent.Window.window !== outer.panel)
            mouseClick(findChild(alert, "alertOKButton"))
            tryVerify(() => !model.hasFailure)
        }

        function test_failedExportShowsItsAlert() {
            const model = samples.exportMenu(false)
            const menu = createTemporaryObject(exportComponent, stage, { model: model })
            verify(!findChild(menu, "exportSummaryMarkdown").visible)
            samples.failExports(model, "The PDF could not be laid out.")
            findChild(menu, "exportPdf").activate()
            compare(samples.exportCount(model), 1)
            const alert = findChild(menu, "exportFailureAlert")
            tryVerify(() => alert.opened)
            compare(alert.title, VeltoStrings.text("mac.export.failed_title"))
            mouseClick(findChild(alert, "alertOKButton"))
            tryVerify(() => !model.hasFailure)
            VeltoTest.verifyAccessible(menu)
        }
    }
}
