import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews
import Velto.Integrations
import Velto.Integrations.Previews

Item {
    id: stage
    width: 1000
    height: 1400
    visible: true

    Component { id: sampleComponent; IntegrationDetailSample { } }
    Component {
        id: pageComponent
        QtObject {
            property string integration
            property string title: "Connections"
            property int closes: 0
            function closeIntegration() { ++closes }
        }
    }
    Component { id: viewComponent; IntegrationDetailView { width: 900 } }
    Component {
        id: windowComponent
        Rectangle {
            width: 1000
            height: 900
            property SettingsFixture fixture: SettingsFixture {}
            SettingsPage {
                id: settingsPage
                objectName: "windowPage"
                anchors.fill: parent
                model: parent.fixture.page
            }
        }
    }

    TestCase {
        name: "IntegrationDetailView"
        when: windowShown

        property var sample: null
        property var page: null
        function makeView(setup) {
            sample = createTemporaryObject(sampleComponent, stage, { setup: setup })
            page = createTemporaryObject(pageComponent, stage)
            const view = createTemporaryObject(viewComponent, stage, { model: sample.model, page: page })
            waitForRendering(view)
            return view
        }

        function test_loads_data() {
            return [
                { tag: "working", tabs: true, stopped: false, unavailable: false, menu: true },
                { tag: "broken", tabs: false, stopped: true, unavailable: false, menu: true },
                { tag: "unmanaged", tabs: false, stopped: false, unavailable: false, menu: false },
                { tag: "unavailable", tabs: false, stopped: false, unavailable: true, menu: true },
            ]
        }
        function test_loads(data) {
            const view = makeView(data.tag)
            verify(findChild(view, "integrationDetailHeader").visible)
            verify(!findChild(view, "integrationDetailMissing").visible)
            compare(findChild(view, "integrationDetailTabs").visible, data.tabs)
            compare(findChild(view, "integrationDetailStopped").visible, data.stopped)
            compare(findChild(view, "integrationDetailUnavailable").visible, data.unavailable)
            compare(findChild(view, "accountMenu").visible, data.menu)
            verify(findChild(view, "generalView").visible)
        }

        function test_tabsShowTheSectionAndHowUsed() {
            const view = makeView("working")
            mouseClick(findChild(view, "integrationDetailTab.recaps"))
            compare(sample.model.view, "recaps")
            tryVerify(() => findChild(view, "connectionSettingsView").visible)
            verify(findChild(view, "sectionSettingsView.recaps"))
            verify(!findChild(view, "generalView").visible)
            mouseClick(findChild(view, "integrationDetailTab.how-used"))
            tryVerify(() => findChild(view, "howUsed").visible)
            verify(!findChild(view, "connectionSettingsView").visible)
        }

        function test_switchesReachTheModel() {
            const view = makeView("working")
            const card = findChild(view, "featureCard.recaps")
            const row = findChild(card, "featureRow.conn-chat-1")
            mouseClick(findChild(row, "featureRowSwitch"))
            compare(sample.lastPause, "conn-chat-1:true:recaps")
            const line = findChild(view, "accountLine.conn-chat-1")
            mouseClick(findChild(line, "accountSwitch"))
            compare(sample.lastPause, "conn-chat-1:true")
        }

        function test_disconnectAsksFirst() {
            const view = makeView("working")
            const line = findChild(view, "accountLine.conn-chat-1")
            const menu = findChild(line, "accountMenu")
            menu.open()
            tryCompare(menu, "isPresented", true)
            findChild(menu.panel.contentItem, "accountMenuDisconnect").activate()
            const confirm = findChild(line, "accountDisconnectConfirm")
            tryCompare(confirm, "opened", true)
            compare(sample.disconnects, 0)
            findChild(confirm.footer, "accountDisconnectConfirmButton").clicked()
            compare(sample.disconnects, 1)
            tryCompare(confirm, "visible", false)
        }

        function test_brokenReconnects() {
            const view = makeView("broken")
            const button = findChild(view, "integrationDetailReconnect")
            verify(button)
            compare(button.text, "Sign in again")
            mouseClick(button)
            compare(sample.reconnects, 1)
        }

        function test_backLeaves() {
            const view = makeView("working")
            mouseClick(findChild(view, "integrationDetailBack"))
            compare(page.closes, 1)
        }

        function test_settingsWindowShowsThePageAndGoesBack() {
            const frame = createTemporaryObject(windowComponent, stage)
            frame.fixture.install()
            frame.fixture.show("connections")
            waitForRendering(frame)
            frame.fixture.page.integration = "conn-none"
            tryVerify(() => findChild(frame, "integrationDetailView") !== null && findChild(frame, "integrationDetailView").visible)
            const view = findChild(frame, "integrationDetailView")
            // Not in the (empty) catalogue: the back button and the not-found line only.
            verify(findChild(view, "integrationDetailMissing").visible)
            mouseClick(findChild(view, "integrationDetailBack"))
            tryCompare(frame.fixture.page, "integration", "")
        }
    }
}
