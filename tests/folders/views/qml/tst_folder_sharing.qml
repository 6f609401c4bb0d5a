import QtQuick
import QtTest
import Velto.Kit
import Velto.Folders
import Velto.Testing
import Velto.Folders.Previews

Item {
    id: stage
    width: 640
    height: 820
    visible: true

    Component { id: sampleComponent; FoldersSample { } }
    Component { id: sectionComponent; FolderPeopleSection { width: 560 } }

    TestCase {
        name: "FolderSharing"
        when: windowShown

        function makeSection(setup) {
            // The section goes before its sample's model does.
            const section = createTemporaryObject(sectionComponent, stage)
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            section.model = sample.model
            waitForRendering(section)
            return { sample: sample, section: section }
        }
        function find(item, name) { return findChild(item, name) }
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

        function test_noDetail_data() {
            return [
                { tag: "online", online: true, spinner: true },
                { tag: "offline", online: false, spinner: false },
            ]
        }
        function test_noDetail(data) {
            const s = makeSection({ withDetail: false, online: data.online })
            verify(find(s.section, "ownerRow").visible)
            tryCompare(find(s.section, "loadingRow"), "visible", data.spinner)
            compare(countVisible(s.section, "memberRow"), 0)
            compare(countVisible(s.section, "groupRow"), 0)
            compare(find(s.section, "emptyNote").visible, false)
            verify(VeltoTest.verifyAccessible(s.section))
        }

        function test_emptyNoteGoesOnceAGroupIsAdded() {
            const s = makeSection({ scenario: "empty" })
            tryCompare(find(s.section, "emptyNote"), "visible", true)
            s.sample.addSampleGroup()
            tryCompare(find(s.section, "emptyNote"), "visible", false)
            compare(countVisible(s.section, "groupRow"), 1)
        }

        function test_managerWithALink() {
            const s = makeSection({ scenario: "manager" })
            compare(countVisible(s.section, "memberRow"), 2)
            compare(countVisible(s.section, "groupRow"), 2)
            verify(find(s.section, "linkBox").visible)
            compare(find(s.section, "linkUrl").text, "https://velto.invalid/join/demo-team-link")
            verify(find(s.section, "transferButton").visible)
            compare(find(s.section, "subfolderNote").visible, false)
            // A group's remove button asks before anything is sent.
            const remove = find(s.section, "removeGroupButton")
            mouseClick(remove)
            tryCompare(s.sample.model, "confirmingGroupRemoval", true)
            s.sample.model.dismissGroupRemoval()
        }

        function test_linkOptionOfAPrivateFolderOpensTheSheet() {
            const s = makeSection({ scenario: "empty" })
            const option = find(s.section, "access2")
            mouseClick(option)
            tryVerify(() => s.sample.model.linkSheet !== null)
            compare(find(s.section, "access0").checked, true)  // the folder stays private until a link exists
            compare(s.sample.model.linkSheet.isReset, false)
            keyClick(Qt.Key_Escape)
            tryCompare(s.sample.model, "linkSheet", null)
        }

        function test_subfolderOpensItsParent() {
            const s = makeSection({ scenario: "subfolder" })
            verify(find(s.section, "subfolderNote").visible)
            compare(find(s.section, "accessBlock").visible, false)
            compare(find(s.section, "addPeopleButton").visible, false)
            mouseClick(find(s.section, "openParentButton"))
            compare(s.sample.opened, 1)
        }

        function test_pickerHeadings_data() {
            return [
                { tag: "adding", transfer: false, headings: true, role: true },
                { tag: "transferring", transfer: true, headings: false, role: false },
            ]
        }
        function test_pickerHeadings(data) {
            const s = makeSection({ scenario: "manager" })
            s.sample.model.openPicker(data.transfer)
            const picker = s.sample.model.picker
            tryCompare(picker, "loading", false)
            const sheet = find(s.section, "pickerLoader").item
            verify(sheet)
            waitForRendering(sheet.contentItem)
            compare(find(sheet.contentItem, "groupsHeading").visible, data.headings)
            compare(find(sheet.contentItem, "peopleHeading").visible, data.headings)
            compare(find(sheet.contentItem, "pickerRole").parent.visible, data.role)
            compare(find(sheet.contentItem, "transferMessage").visible, data.transfer)
            verify(VeltoTest.verifyAccessible(sheet.contentItem))
            keyClick(Qt.Key_Escape)
            tryCompare(s.sample.model, "picker", null)
        }

        function test_linkSheetKeys() {
            const s = makeSection({ scenario: "manager" })
            // Escape cancels: nothing is sent, the sheet closes.
            s.sample.model.openLinkSheet(true)
            let sheet = find(s.section, "linkSheetLoader").item
            verify(sheet)
            tryCompare(sheet, "visible", true)
            verify(find(sheet.contentItem, "expiresSwitch").checked)  // a reset keeps the expiry
            verify(find(sheet.contentItem, "limitSwitch").checked)    // and the limit
            keyClick(Qt.Key_Escape)
            tryCompare(s.sample.model, "linkSheet", null)
            // Return confirms: the request is sent (and fails here), the sheet closes.
            s.sample.model.openLinkSheet(false)
            sheet = find(s.section, "linkSheetLoader").item
            tryCompare(sheet, "visible", true)
            sheet.contentItem.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(s.sample.model.linkSheet ? s.sample.model.linkSheet.working : true, true)
            tryCompare(s.sample.model, "linkSheet", null, 5000)
        }
    }
}
