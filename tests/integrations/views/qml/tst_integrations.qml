import QtQuick
import QtTest
import Velto.Kit
import Velto.Integrations
import Velto.Settings
import Velto.Integrations.Previews

Item {
    id: stage
    width: 900
    height: 1800
    visible: true

    Component { id: sampleComponent; IntegrationsSample { } }
    Component { id: pageObject; QtObject { property string integration } }
    Component { id: viewComponent; IntegrationsSettingsView { width: 860 } }
    Component {
        id: scrolledGridComponent
        Flickable {
            property alias grid: grid
            width: 300
            height: 200
            contentHeight: grid.height
            IntegrationCardGrid { id: grid; width: 300 }
        }
    }
    Component { id: tileComponent; IntegrationTile { } }
    Component {
        id: connectionsComponent
        SettingsConnectionsContent { width: 860 }
    }

    TestCase {
        name: "IntegrationsSettingsView"
        when: windowShown

        property var sample: null
        property var page: null
        function makeView(setup) {
            sample = createTemporaryObject(sampleComponent, stage, { setup: setup })
            page = createTemporaryObject(pageObject, stage)
            const view = createTemporaryObject(viewComponent, stage, { model: sample.model, page: page })
            waitForRendering(view)
            return view
        }
        function cards(view, grid) {
            const found = []
            const root = findChild(view, grid)
            function walk(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (String(child.objectName).startsWith("integrationCard.")) found.push(child)
                    else walk(child)
                }
            }
            walk(root)
            return found
        }
        function slugs(list) { return list.map(c => c.card.slug) }

        function test_twoConnectionsGiveTwoConnectedCardsAndOneAvailable() {
            const view = makeView("connected")
            const connected = slugs(cards(view, "connectedGrid"))
            const available = slugs(cards(view, "availableGrid"))
            compare(connected.filter(s => s === "team-docs").length, 2)
            compare(available.filter(s => s === "team-docs").length, 1)
            // A connection needing a reconnect comes first, with its notice.
            compare(connected[0], "team-crm")
            verify(findChild(cards(view, "connectedGrid")[0], "integrationCardNotice"))
            verify(!findChild(view, "integrationsEmpty").visible)
            verify(!findChild(view, "waitingForBrowser").visible)
        }

        function test_emptyCatalogueShowsTheLineAndNoSection() {
            const view = makeView("empty")
            verify(findChild(view, "integrationsEmpty").visible)
            verify(!findChild(view, "integrationsConnected").visible)
            verify(!findChild(view, "integrationsAvailable").visible)
        }

        function test_waitingShowsTheNoticeAndOnlyThatCardIsBusy() {
            const view = makeView("waiting")
            verify(findChild(view, "waitingForBrowser").visible)
            const busy = cards(view, "availableGrid").filter(c => c.busy).map(c => c.card.slug)
            compare(busy, ["team-chat"])
            compare(cards(view, "connectedGrid").filter(c => c.busy).length, 0)
            mouseClick(findChild(view, "waitingCancel"))
            compare(sample.cancels, 1)
            tryVerify(() => !findChild(view, "waitingForBrowser").visible)
        }

        function test_busyCardIgnoresClicksAndGreyedOneOpens() {
            const view = makeView("waiting")
            const chat = cards(view, "availableGrid").find(c => c.card.slug === "team-chat")
            mouseClick(chat)
            compare(sample.connects, 0)
            const wiki = cards(view, "availableGrid").find(c => c.card.slug === "team-wiki")
            verify(wiki.greyed)
            mouseClick(wiki)
            // It cannot be connected: the refusal says why, and nothing is sent.
            tryCompare(sample.model, "hasRefusal", true)
            compare(sample.model.refusalName, "Team Wiki")
            compare(sample.model.refusalMessage, "Your workspace has not turned on the wiki yet.")
            compare(sample.connects, 0)
            const dialog = findChild(view, "integrationsRefusal")
            tryCompare(dialog, "opened", true)
            dialog.close()
            tryCompare(sample.model, "hasRefusal", false)
            const mail = cards(view, "availableGrid").find(c => c.card.slug === "team-mail")
            mouseClick(mail)
            compare(sample.connects, 1)
        }

        function test_openingAConnectedCardSelectsIt() {
            const view = makeView("connected")
            const first = cards(view, "connectedGrid")[0]
            mouseClick(first)
            compare(page.integration, first.card.id)
        }

        function test_problemFollowsTheActivity() {
            const view = makeView("connected")
            const problem = findChild(view, "integrationsProblem")
            verify(!problem.visible)
            compare(problem.height, 0)
            sample.setActivity("failed", "No network")
            tryVerify(() => problem.visible)
            compare(findChild(problem, "integrationsProblemText").text, "No network")
            sample.setActivity("connecting", "team-chat")
            tryVerify(() => !problem.visible)
        }

        function test_calendarCardShowsRemindersOffAndTheNextMeeting() {
            const view = makeView("connected")
            verify(findChild(view, "integrationsCalendarActivity").visible)
            verify(findChild(view, "calendarRemindersOff").visible)
            verify(findChild(view, "calendarNotificationSettings").visible)
            verify(!findChild(view, "calendarProblem").visible)
            verify(findChild(view, "calendarNextMeeting").text.indexOf("Design review") >= 0)
        }

        function test_gridMakesRowsOnlyNearTheView() {
            sample = createTemporaryObject(sampleComponent, stage, { setup: "connected" })
            const scroller = createTemporaryObject(scrolledGridComponent, stage)
            scroller.grid.cards = sample.model.available
            const count = sample.model.available.length
            verify(count >= 6)
            const made = () => {
                let n = 0
                for (let i = 0; i < count; ++i) {
                    const row = findChild(scroller.grid, "integrationCardRow." + i)
                    if (row && row.item) ++n
                }
                return n
            }
            // One column: the rows within a view's height of the shown part are made, not the rest.
            tryVerify(() => made() > 0)
            verify(made() < count)
            scroller.contentY = scroller.contentHeight - scroller.height
            tryCompare({ get n() { return made() } }, "n", count)
        }

        function test_tilesShowTheBrandMarkOnlyForTheFiveSlugs_data() {
            return [
                { tag: "slack", slug: "slack", category: "docs", brand: true },
                { tag: "google_calendar", slug: "google_calendar", category: "calendar", brand: true },
                { tag: "messaging without a mark", slug: "team-chat", category: "messaging", brand: false },
            ]
        }
        function test_tilesShowTheBrandMarkOnlyForTheFiveSlugs(data) {
            const tile = createTemporaryObject(tileComponent, stage, { slug: data.slug, category: data.category })
            compare(findChild(tile, "integrationBrand").visible, data.brand)
            compare(findChild(tile, "integrationCategoryIcon").visible, !data.brand)
            if (data.brand) tryCompare(findChild(tile, "integrationBrand"), "status", Image.Ready)
        }

        function test_connectionsPageShowsTheViewThroughItsSlot() {
            const content = createTemporaryObject(connectionsComponent, stage)
            tryVerify(() => findChild(content, "integrationsSettingsView") !== null)
        }
    }
}
