import QtQuick
import QtTest
import Velto.Kit
import Velto.Folders
import Velto.Meeting
import Velto.Testing
import Velto.Folders.Previews
import Velto.Meeting.Previews

Item {
    id: stage
    width: 1000
    height: 760
    visible: true

    Component {
        id: filingMenuComponent
        FolderFilingMenu {}
    }
    Component { id: sampleComponent; FolderPagesSample { } }
    Component { id: foldersComponent; FoldersPage { anchors.fill: parent } }
    Component { id: folderComponent; FolderPage { anchors.fill: parent } }
    Component { id: followComponent; FollowDoneLine { } }
    Component { id: lastTimeComponent; FromLastTimeView { width: 520 } }
    Component { id: meetingSampleComponent; MeetingPageSample { kind: "notes" } }
    Component { id: meetingHeaderComponent; MeetingDetailHeader { width: 900 } }
    Component { id: seriesRowComponent; UpcomingFolderRow { width: 320 } }
    Component { id: recapComponent; FolderRecapChannelView { width: 492; folderId: "fld_team" } }

    TestCase {
        name: "FolderPages"
        when: windowShown

        function find(item, name) { return findChild(item, name) }
        // The page goes before its sample's model does.
        function makeFolders(setup) {
            const page = createTemporaryObject(foldersComponent, stage)
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            page.model = sample.foldersPage
            waitForRendering(page)
            return { sample: sample, page: page }
        }
        function makeFolder(setup) {
            const page = createTemporaryObject(folderComponent, stage)
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            page.model = sample.folderPage
            waitForRendering(page)
            return { sample: sample, page: page }
        }
        function cleanup() { stage.width = 1000 }

        function test_folderHeaderAndMeetingsHeadingFollowTheWidth_data() {
            return [
                { tag: "wide", width: 1000, wide: true },
                { tag: "narrow", width: 380, wide: false },
            ]
        }
        function test_folderHeaderAndMeetingsHeadingFollowTheWidth(data) {
            stage.width = data.width
            const s = makeFolder({})
            const header = find(s.page, "folderHeader")
            tryCompare(header, "wide", data.wide)
            const actions = find(s.page, "folderActions")
            // Narrow: the actions sit under the name.
            compare(actions.y > 0 && actions.x === 0, !data.wide)
            const section = find(s.page, "meetingsSection")
            verify(section.visible)
            compare(section.wide, data.wide)
            const search = find(s.page, "meetingsSearch")
            compare(search.width, data.wide ? 240 : section.width)
            verify(VeltoTest.verifyAccessible(s.page))
        }

        function test_sharedRowFollowsTheWidth_data() {
            return [
                { tag: "wide", width: 1000, wide: true },
                { tag: "narrow", width: 360, wide: false },
            ]
        }
        function test_sharedRowFollowsTheWidth(data) {
            stage.width = data.width
            const s = makeFolders({ lists: "list" })
            const row = find(s.page, "sharedFolderRow.fld_company")
            verify(row !== null)
            tryCompare(row, "wide", data.wide)
            const join = find(row, "sharedFolderJoinControl")
            const open = find(row, "sharedFolderOpen")
            compare(join.y >= open.height, !data.wide)
        }

        function test_foldersPageSections() {
            let s = makeFolders({ lists: "empty" })
            verify(find(s.page, "foldersEmpty").visible)
            verify(!find(s.page, "folderList").visible)
            verify(find(s.page, "emptyCreateButton").visible)
            verify(!find(s.page, "newFolderButton").visible)
            s = makeFolders({ lists: "joinable" })
            verify(!find(s.page, "foldersEmpty").visible)
            verify(find(s.page, "folderList").visible)
            verify(!find(s.page, "foldersNoMatch").visible)
            verify(find(s.page, "sharedFolders").visible)
            s = makeFolders({ lists: "list" })
            verify(!find(s.page, "archivedFolders").visible)
            mouseClick(find(s.page, "archivedToggle"))
            tryCompare(find(s.page, "archivedFolders"), "visible", true)
            verify(VeltoTest.verifyAccessible(s.page))
        }

        function test_escapeClosesAPanel_data() {
            return [ { tag: "sharing" }, { tag: "filing" } ]
        }
        function test_escapeClosesAPanel(data) {
            const s = makeFolder({})
            s.sample.folderPage.openPanel(data.tag)
            const slot = find(s.page, "panelSlot")
            tryVerify(() => slot.item !== null && slot.item.opened)
            keyClick(Qt.Key_Escape)
            tryCompare(s.sample.folderPage, "panel", "")
            tryCompare(slot, "item", null)
        }

        function test_aFolderTheStoreDoesNotHoldShowsTheUnavailableView() {
            const s = makeFolder({ folderId: "fld_gone" })
            verify(find(s.page, "folderNotFound").visible)
            verify(!find(s.page, "folderScroll").visible)
        }

        function test_followLineShowsWhileAnOfferStandsAndItsUndoNeedsTheService() {
            const line = createTemporaryObject(followComponent, stage, { online: false })
            const sample = createTemporaryObject(sampleComponent, stage, {})
            line.offer = sample.followUndo
            verify(!line.visible)
            sample.showFollow()
            tryCompare(line, "visible", true)
            verify(find(line, "followDoneText").text.indexOf("Product team") >= 0)
            compare(find(line, "followUndoButton").isEnabled, false)
            line.online = true
            compare(find(line, "followUndoButton").isEnabled, true)
            sample.followUndo.dismiss()
            tryCompare(line, "visible", false)
        }

        // A tick that changes updates its row in place: a row made anew under the pointer would lose
        // a click on it.
        function test_aFilingRowStaysPutWhileItsTickChanges() {
            const sample = createTemporaryObject(sampleComponent, stage, {})
            const menu = createTemporaryObject(filingMenuComponent, stage, { model: sample.filingMenu })
            const ids = menu.model.itemIds
            verify(ids.length > 0)
            const id = ids[0]
            const rows = findChild(menu, "filingDropdown").panel.contentItem
            const row = findChild(rows, "filingItem." + id)
            verify(row !== null)
            const ticked = menu.model.folderIds.indexOf(id) >= 0
            compare(row.systemImage, ticked ? "checkmark" : "")
            // Read as a check box with its tick, ticked or not (Qt 6.4 has no check menu item).
            compare(row.Accessible.role, Accessible.CheckBox)
            compare(row.Accessible.checked, ticked)
            const before = menu.model.folderIds
            menu.model.folderIds = ticked ? before.filter(f => f !== id) : before.concat([id])
            compare(findChild(rows, "filingItem." + id), row)
            compare(row.systemImage, ticked ? "" : "checkmark")
            compare(row.Accessible.checked, !ticked)
            menu.model.folderIds = before
            compare(row.systemImage, ticked ? "checkmark" : "")
        }

        // A folder the meeting may not be filed into says why under its row, in the open panel,
        // not only in a tooltip; a folder it may be filed into says nothing more.
        function test_aRefusedFolderSaysWhyUnderItsRow() {
            const sample = createTemporaryObject(sampleComponent, stage, { withViewerFolder: true })
            const menu = createTemporaryObject(filingMenuComponent, stage, { model: sample.filingMenu, filesOnServer: true })
            const dropdown = findChild(menu, "filingDropdown")
            dropdown.open()
            tryCompare(dropdown.panel, "visible", true)
            waitForRendering(dropdown.panel.contentItem)
            const rows = menu.model.itemIds.map(id => ({ id: id, row: menu.model.itemsById[id] }))
            const refused = rows.filter(r => !r.row.enabled && r.row.tooltip.length > 0)
            const allowed = rows.filter(r => r.row.enabled)
            verify(refused.length > 0 && allowed.length > 0, "the sample offers a refused and an allowed folder")
            for (const r of refused) {
                const reason = findChild(dropdown.panel.contentItem, "filingReason." + r.id)
                verify(reason.visible, r.id)
                compare(reason.text, r.row.tooltip)
                const item = findChild(dropdown.panel.contentItem, "filingItem." + r.id)
                verify(reason.mapToItem(dropdown.panel.contentItem, 0, 0).y >= item.mapToItem(dropdown.panel.contentItem, 0, item.height).y)
            }
            for (const r of allowed)
                verify(!findChild(dropdown.panel.contentItem, "filingReason." + r.id).visible, r.id)
            dropdown.close()
        }

        function test_theMeetingPagesMoreMenuHoldsTheFilingMenuAndItsChoiceFiles() {
            const sample = createTemporaryObject(meetingSampleComponent, stage, {})
            const header = meetingHeaderComponent.createObject(stage, { model: sample.model })
            waitForRendering(header)
            const slot = find(header, "filingSlot")
            verify(slot.active)
            tryVerify(() => slot.item !== null)
            compare(slot.item.insideDropdown, true)
            slot.item.setFolder("fld_team", true)
            tryVerify(() => sample.filings().length === 1)
            compare(sample.filings()[0], "fld_team:true")
            // The header goes before its sample's model does.
            header.destroy()
            wait(0)
        }

        function test_offlineDisablesTheAddButtonOnly() {
            const s = makeFolder({ online: false })
            tryCompare(find(s.page, "offlineLine"), "visible", true)
            compare(find(s.page, "addMeetingsButton").isEnabled, false)
            compare(find(s.page, "shareButton").isEnabled, true)
        }
        function makeLastTime(setup) {
            const view = createTemporaryObject(lastTimeComponent, stage)
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            view.model = sample.fromLastTime
            waitForRendering(view)
            return view
        }
        function test_fromLastTimeShowsTheDecidedSectionFirstAndTheCompactSpacing() {
            const view = makeLastTime({ summary: "both" })
            const decided = find(view, "fromLastTimeDecided")
            const open = find(view, "fromLastTimeOpen")
            verify(decided.visible && open.visible)
            verify(decided.y < open.y)
            compare(open.y - decided.y - decided.height, 16)
            view.model.compact = true
            waitForRendering(view)
            compare(open.y - decided.y - decided.height, 10)
            verify(!find(view, "fromLastTimeSpinner").visible)
        }
        function test_fromLastTimesSingleSectionsAndSpinner_data() {
            return [
                { tag: "open only", summary: "open", decided: false, open: true, message: false, spinner: false },
                { tag: "decisions only", summary: "decisions", decided: true, open: false, message: false, spinner: false },
                { tag: "nothing open", summary: "nothing", decided: false, open: false, message: true, spinner: false },
                { tag: "loading", summary: "loading", decided: false, open: false, message: false, spinner: true },
            ]
        }
        function test_fromLastTimesSingleSectionsAndSpinner(data) {
            const view = makeLastTime({ summary: data.summary })
            const shown = (name) => find(view, name).visible && find(view, name).parent.visible
            compare(shown("fromLastTimeDecided"), data.decided)
            compare(shown("fromLastTimeOpen"), data.open)
            compare(find(view, "fromLastTimeMessage").visible, data.message)
            compare(find(view, "fromLastTimeSpinner").visible, data.spinner)
        }
        function test_offlineAServiceActionCannotBeTickedAndALocalOneCan() {
            const view = makeLastTime({ summary: "open", online: false })
            const check = (id) => find(find(view, "openAction." + id), "openActionCheck")
            verify(check("a1").isEnabled)
            verify(!check("a2").isEnabled)
            // An action its viewer may not edit shows why under its meeting line.
            const locked = find(view, "openAction.a3")
            verify(find(locked, "openActionMessage").visible)
            verify(find(find(view, "openAction.a2"), "openActionDue").visible)
            verify(!find(find(view, "openAction.a1"), "openActionDue").visible)
        }
        function openPicker() {
            const s = makeFolder({ storedMeetings: true })
            tryVerify(() => s.sample.libraryCount > 0)
            s.sample.folderPage.addingMeetings = true
            tryVerify(() => s.page.picker !== null && s.page.picker.opened)
            tryVerify(() => s.page.picker.model.rows.length === 3)  // the voice note is not offered
            return s
        }
        function test_escapeClosesTheMeetingPicker() {
            const s = openPicker()
            keyClick(Qt.Key_Escape)
            tryVerify(() => !s.sample.folderPage.addingMeetings)
            tryVerify(() => s.page.picker === null)
        }
        function test_returnAddsTheTickedMeetingsAndClosesThePicker() {
            const s = openPicker()
            const picker = s.page.picker
            const add = find(picker.contentItem, "meetingPickerAdd")
            verify(!add.isEnabled)
            picker.model.click(picker.model.rows[0].id)
            verify(add.isEnabled)
            compare(find(picker.contentItem, "meetingPickerCount").text, picker.model.selectionText)
            keyClick(Qt.Key_Return)
            tryVerify(() => !s.sample.folderPage.addingMeetings, 5000)
        }

        // The row goes before its sample's models do.
        function makeSeriesRow(setup) {
            const row = createTemporaryObject(seriesRowComponent, stage)
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            row.summaryModel = sample.fromLastTime
            row.menuModel = sample.filingMenu
            row.model = sample.upcomingRow
            waitForRendering(row)
            return { sample: sample, row: row }
        }
        function test_aFollowedSeriesOpensItsSummaryAndSkipsAnOccurrence() {
            const s = makeSeriesRow({ series: "followed" })
            verify(find(s.row, "upcomingFolderHeader").visible)
            verify(!find(s.row, "upcomingFilingMenu").visible)
            verify(!find(s.row, "upcomingFolderSummary").active)
            mouseClick(find(s.row, "upcomingFolderHeader"))
            tryCompare(find(s.row, "upcomingFolderSummary"), "active", true)
            const skip = find(s.row, "startFilingSkip")
            verify(skip !== null)
            const before = find(s.row, "startFilingText").text
            mouseClick(skip)
            tryVerify(() => find(s.row, "startFilingText").text !== before)
            compare(skip.text, VeltoStrings.text("mac.folders.start.undo"))
            mouseClick(skip)
            tryCompare(find(s.row, "startFilingText"), "text", before)
        }
        function test_anUnfollowedSeriesOffersTheMenuDisabledOffline() {
            const s = makeSeriesRow({ series: "unfollowed" })
            const menu = find(s.row, "upcomingFilingMenu")
            verify(menu.visible)
            verify(!find(s.row, "upcomingFolderHeader").visible)
            compare(menu.isEnabled, true)
            compare(menu.ownerFilesSeries, true)
            s.sample.online = false
            tryCompare(menu, "isEnabled", false)
            compare(menu.help, VeltoStrings.text("mac.offline.read_only"))
        }
        function test_theRecapChannelsChangeOpensTheEditorAndCancelClosesIt() {
            const view = createTemporaryObject(recapComponent, stage)
            const sample = createTemporaryObject(sampleComponent, stage, { recapTargets: "two" })
            view.model = sample.recapChannel
            waitForRendering(view)
            verify(view.visible)
            verify(find(view, "recapChannelLabel").text.indexOf("#product") >= 0)
            verify(!find(view, "recapEditor").visible)
            mouseClick(find(view, "recapChange"))
            tryCompare(find(view, "recapEditor"), "visible", true)
            verify(find(view, "recapThrough").visible)
            verify(find(view, "recapChannelPicker") !== null)
            compare(find(view, "recapSave").isEnabled, true)
            mouseClick(find(view, "recapCancel"))
            tryCompare(find(view, "recapSummary"), "visible", true)
        }
    }
}
