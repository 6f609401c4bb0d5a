import QtQuick
import QtTest
import Velto.Kit
import Velto.Home
import Velto.Testing

Item {
    id: stage
    width: 1000
    height: 760
    visible: true

    Component { id: sampleComponent; HomeSample { } }
    Component { id: pageComponent; HomeView { anchors.fill: parent } }

    TestCase {
        name: "HomeView"
        when: windowShown

        property var sample: null
        function makePage(setup) {
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            this.sample = sample
            const page = createTemporaryObject(pageComponent, stage, { model: sample.model })
            tryCompare(page.model, "appeared", true)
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
                compare(find(page, "verificationAddress").text, "dana@example.com")
            verify(VeltoTest.verifyAccessible(page))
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
    }
}
