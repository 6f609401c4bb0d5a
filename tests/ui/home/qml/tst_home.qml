import QtQuick
import QtTest
import Velto.Kit
import Velto.Home
import Velto.Testing
import Velto.Home.Previews

Item {
    id: stage
    width: 1000
    height: 760
    visible: true

    Component { id: sampleComponent; HomeSample { } }
    Component { id: pageComponent; HomeView { anchors.fill: parent } }
    Component { id: agendaRowComponent; HomeAgendaRow { width: 560 } }
    SignalSpy { id: prepareOpens; signalName: "open" }

    TestCase {
        name: "HomeView"
        when: windowShown

        property var sample: null
        function makePage(setup) {
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            this.sample = sample
            const page = createTemporaryObject(pageComponent, stage, { model: sample.model, verification: sample.verification })
            tryCompare(page.model, "appeared", true)
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(page)
            return page
        }
        function find(page, name) { return findChild(page, name) }

        function test_states_data() {
            return [
                { tag: "signed out", setup: { signedIn: false }, reminder: false, cards: true, empty: false },
                { tag: "empty and unverified", setup: { empty: true, verified: false }, reminder: true, cards: false, empty: true },
                { tag: "topic", setup: { topic: "Roadmap" }, reminder: false, cards: true, empty: false },
            ]
        }
        function test_states(data) {
            const page = makePage(data.setup)
            const reminder = find(page, "verificationReminder")
            compare(reminder.visible, data.reminder)
            compare(page.model.hasCards, data.cards)
            const select = find(page, "selectButton")
            compare(select.visible, data.cards)
            tryCompare(find(page, "timelineEmpty"), "visible", data.empty)
            if (data.reminder)
                verify(find(page, "verificationCardMessage").text.indexOf("dana@example.com") >= 0)
            verify(VeltoTest.verifyAccessible(page))
        }

        // A list still coming, a list that failed and an empty one are three things on screen;
        // the failure and Try again sit above the room the floating Ask bar takes at the bottom.
        function test_listStates_data() {
            return [
                { tag: "loading", setup: { list: "loading" }, loading: true, empty: false },
                { tag: "failed", setup: { list: "failed" }, loading: false, empty: true, failed: true },
                { tag: "empty", setup: { empty: true }, loading: false, empty: true, failed: false },
            ]
        }
        function test_listStates(data) {
            const page = makePage(data.setup)
            if (data.failed)
                tryVerify(() => page.model.listFailure.length > 0, 10000, "the list's failure")
            tryCompare(find(page, "timelineLoading"), "visible", data.loading)
            tryCompare(find(page, "timelineEmpty"), "visible", data.empty)
            if (!data.empty) return
            const text = find(page, "timelineEmptyText")
            const retry = find(page, "timelineRetryButton")
            compare(retry.visible, data.failed)
            if (data.failed) {
                verify(text.text !== VeltoStrings.text("mac.home.timeline.empty"))
                waitForRendering(page)
                const bottom = retry.mapToItem(page, 0, retry.height).y
                verify(bottom <= page.height - 120, "Try again ends at " + bottom + " of " + page.height)
            } else {
                compare(text.text, VeltoStrings.text("mac.home.timeline.empty"))
            }
        }

        // The date line stays 28 below the page's top edge when the regions above the timeline
        // grow after the page is shown (the agenda's events arriving); once the user scrolled,
        // the list stays where they left it.
        function test_theDateLineStaysBelowTheTopEdgeWhileTheHeaderGrows() {
            const page = makePage({})
            const dateLine = find(page, "homeDateLine")
            // The list settles over later frames (its header is laid out after the rows); a
            // loaded machine may take several.
            const dateLineAt = (y) => tryVerify(() => Math.abs(dateLine.mapToItem(page, 0, 0).y - y) < 0.5, 5000,
                                                "the date line at " + y + ", not " + dateLine.mapToItem(page, 0, 0).y)
            dateLineAt(28)
            const agenda = find(page, "agendaCard")
            const list = find(page, "timelineList")
            // The date line holds its place until the header's column and then the list have
            // laid out the taller card (a frame or more each): the test goes on once they have.
            const grow = (by) => {
                const header = list.headerItem
                const before = header.height
                agenda.height = agenda.height + by
                tryVerify(() => header.height >= before + by - 0.5, 5000, "the header grew by " + by)
                tryVerify(() => !isPolishScheduled(list), 5000, "the list laid the taller header out")
                waitForRendering(page)
            }
            grow(180)
            dateLineAt(28)
            list.contentY = list.originY + 100
            grow(40)
            tryVerify(() => Math.abs(list.contentY - (list.originY + 140)) < 0.5, 5000,
                      "the list kept where it was left: " + (list.contentY - list.originY))
            dateLineAt(28 - 140)
        }
        // The timeline ends with room for the Ask bar floating over the page's bottom edge.
        function test_theTimelineEndsWithRoomForTheAskBar() {
            const page = makePage({})
            const list = find(page, "timelineList")
            // Scrolled to the end as far as a person can.
            for (let i = 0; i < 3; ++i) {
                list.contentY = list.originY + list.contentHeight - list.height
                waitForRendering(page)
            }
            const rows = []
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row) rows.push(row)
            }
            verify(rows.length > 0)
            const last = rows.reduce((a, b) => a.y > b.y ? a : b)
            const room = page.height - last.mapToItem(page, 0, last.height).y
            verify(room >= 120, "room under the last row: " + room + " (list " + list.height + " of " + page.height + ")")
        }

        function test_signedOutGreetsWithoutAName() {
            const page = makePage({ signedIn: false })
            compare(find(page, "homeGreetingText").text, VeltoStrings.text("common.greeting.morning"))
            compare(find(page, "homeDateLine").text, "WEDNESDAY, DECEMBER 16")
        }

        function test_topicShowsOnlyItsMeetings() {
            const page = makePage({ topic: "Roadmap" })
            const list = find(page, "timelineList")
            let rows = 0
            for (let i = 0; i < list.model.length; ++i)
                if (list.model[i].kind === "row") ++rows
            compare(rows, 2)
            verify(!find(page, "loadMoreButton").visible)
        }

        function test_selectAndDoneReachTheModel() {
            const page = makePage({})
            mouseClick(find(page, "selectButton"))
            verify(page.model.selecting)
            const done = find(page, "doneButton")
            verify(done !== null)
            compare(done.text, VeltoStrings.text("common.done"))
            mouseClick(done)
            verify(!page.model.selecting)
            mouseClick(find(page, "selectButton"))
            keyClick(Qt.Key_Escape)
            verify(!page.model.selecting)
        }

        function test_pillsAndResetReachTheModel() {
            const page = makePage({ topic: "Roadmap" })  // two meetings, no voice note
            mouseClick(find(page, "filterPill_voiceNotes"))
            compare(page.model.conversationFilter, VeltoConversationFilter.VoiceNotes)
            tryCompare(find(page, "filterEmptyNote"), "visible", true)
            mouseClick(find(page, "filterResetButton"))
            compare(page.model.conversationFilter, VeltoConversationFilter.All)
            tryCompare(find(page, "filterEmptyNote"), "visible", false)
            compare(find(page, "conversationFilters").selection, VeltoConversationFilter.All)
        }

        function test_aCardOpensItsMeeting() {
            const page = makePage({})
            tryVerify(() => {
                const list = find(page, "timelineList")
                return list.model.length > 1
            })
            const list = find(page, "timelineList")
            const key = list.model[1].key
            const card = find(page, "card." + key)
            verify(card !== null)
            mouseClick(card)
            compare(sample.opened, 1)
        }

        function cardsOf(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName && c.objectName.indexOf("card.") === 0) out[c.entry.title] = c
                cardsOf(c, out)
            }
            return out
        }
        function test_selectModeShowsMarksCheckingAndRefusedCards() {
            const page = makePage({})
            sample.select(["Design review"])
            sample.showChecking("Roadmap review")
            waitForRendering(page)
            const cards = cardsOf(find(page, "timelineList").contentItem, {})
            const selected = cards["Design review"]
            tryCompare(findChild(selected, "selectionMark"), "visible", true)
            compare(findChild(selected, "selectionGlyph").systemName, "checkmark.circle.fill")
            compare(selected.Accessible.name, AppStrings.homeBulkSelectRow("Design review"))
            const checking = cards["Roadmap review"]
            verify(findChild(checking, "checkingLine").visible)
            verify(findChild(checking, "checkingSpinner").visible)
            verify(!checking.isEnabled)
            const note = cards[VeltoStrings.text("mac.recording.voice_note_title")]
            compare(note.opacity, 0.55)
            compare(note.cardState.tooltip, VeltoStrings.text("mac.home.bulk.voice_note"))
            compare(find(page, "bulkCount").text, page.model.bulk.barText)
            verify(VeltoTest.verifyAccessible(page))
            // A click on the refused card changes nothing; on a free one it selects it.
            note.activate()
            compare(page.model.selectedCount, 1)
            cards["Quarterly planning"].activate()
            compare(page.model.selectedCount, 2)
        }

        function test_theToastReportsTheFilingAndUndoes() {
            const page = makePage({})
            sample.select(["Design review", "Quarterly planning"])
            sample.fileSelection("Roadmap")
            const toast = find(page, "bulkToast")
            tryCompare(toast, "visible", true)
            compare(find(page, "toastMessage").text, AppStrings.homeBulkAdded(2, "Roadmap"))
            verify(!page.model.selecting)
            verify(VeltoTest.verifyAccessible(page))
            mouseClick(find(page, "toastUndo"))
            tryCompare(toast, "visible", false)
        }

        function test_agendaCardStates_data() {
            return [
                { tag: "nothing connected", agenda: "", connect: true, button: false, status: "connect" },
                { tag: "nothing soon", agenda: "empty", connect: false, button: false, status: "empty" },
                { tag: "events", agenda: "events", connect: false, button: true, status: "none" },
                { tag: "warning", agenda: "warning", connect: false, button: true, status: "warning" },
            ]
        }
        function test_agendaCardStates(data) {
            const page = makePage({ agenda: data.agenda })
            const card = find(page, "agendaCard")
            compare(find(card, "agendaConnect").visible, data.connect)
            compare(find(card, "agendaButton").visible, data.button)
            compare(find(card, "agendaPrompt").visible, data.status === "connect" || data.status === "empty")
            compare(find(card, "agendaStatus").visible, data.status === "warning")
            verify(VeltoTest.verifyAccessible(card))
        }

        function test_theConnectButtonAsksForTheCalendarSettings() {
            const page = makePage({})
            mouseClick(find(page, "agendaConnect"))
            compare(sample.settingsRequests, 1)
        }

        function test_thePopoverOpensAndEscapeClosesIt() {
            const page = makePage({ agenda: "imminent" })
            mouseClick(find(page, "agendaButton"))
            verify(page.model.agenda.showsAgenda)
            const panel = find(page, "agendaPanel")
            tryCompare(panel, "visible", true)
            // Its rows are made while it shows, and let go when it closes.
            tryVerify(() => findChild(panel.contentItem, "agendaPopover") !== null)
            verify(findChild(panel.contentItem, "agendaEventList"))
            keyClick(Qt.Key_Escape)
            tryCompare(page.model.agenda, "showsAgenda", false)
            tryCompare(panel, "visible", false)
            tryVerify(() => findChild(panel.contentItem, "agendaPopover") === null)
        }

        // The prepare control of a recurring event draws nothing, takes no room and never opens.
        function test_thePrepareButtonAddsNothingAndNeverOpens() {
            const page = makePage({ agenda: "imminent" })
            const agenda = page.model.agenda
            const recurring = agenda.cardRows.filter(r => r.showsOptions === true)
            verify(recurring.length > 0, "the sample has a recurring event")
            const shown = Object.assign({}, recurring[0], { inPrepareWindow: true })
            const without = Object.assign({}, recurring[0], { inPrepareWindow: false, showsOptions: false })
            const withRow = createTemporaryObject(agendaRowComponent, stage, { row: shown, agenda: agenda })
            const plainRow = createTemporaryObject(agendaRowComponent, stage, { row: without, agenda: agenda })
            waitForRendering(withRow)
            compare(withRow.height, plainRow.height)
            const button = findChild(withRow, "prepareButton")
            verify(button)
            verify(button.visible)
            compare(button.width, 0)
            compare(button.height, 0)
            compare(button.children.length, 0)
            compare(button.busy, false)
            compare(button.notice, "")
            compare(button.seriesUid, shown.seriesUid)
            prepareOpens.clear()
            prepareOpens.target = button
            mouseClick(withRow)
            withRow.showsOptions = true
            const popover = findChild(withRow, "agendaOptionsPopover")
            tryCompare(popover, "visible", true)
            // A control that comes once it is open (the folder views' row loads as it opens)
            // takes the focus: a keyboard and a screen reader go on from there.
            const control = Qt.createQmlObject("import QtQuick; Item { width: 40; height: 20; activeFocusOnTab: true }",
                                               popover.contentItem.item)
            tryVerify(() => control.activeFocus, 3000, "the options popover's focus is on none of its controls")
            waitForRendering(withRow)
            // It takes the focus; it closes when its row's page goes out of sight.
            tryVerify(() => popover.activeFocus, 3000, "the options popover took no focus")
            withRow.visible = false
            tryCompare(popover, "visible", false)
            verify(!withRow.showsOptions)
            withRow.visible = true
            withRow.showsOptions = true
            tryCompare(popover, "visible", true)
            waitForRendering(withRow)
            mouseClick(popover.contentItem)
            keyClick(Qt.Key_Escape)
            compare(prepareOpens.count, 0)
            verify(VeltoTest.verifyAccessible(withRow))
        }
    }
}
