import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews
import Velto.Testing

Item {
    id: stage
    width: 1180
    height: 760

    Component {
        id: frameComponent
        Rectangle {
            width: 1180
            height: 760
            color: VeltoTheme.current.surfaceSunken
            property SettingsFixture fixture: SettingsFixture {}
            property alias sidebar: sidebar
            property alias page: page
            SettingsSidebar {
                id: sidebar
                width: 250
                height: parent.height
                model: parent.fixture.sidebar
            }
            SettingsPage {
                id: page
                x: 250
                width: parent.width - 250
                height: parent.height
                model: parent.fixture.page
            }
        }
    }

    TestCase {
        name: "Settings"
        when: windowShown

        function makeFrame(category, attention) {
            const frame = createTemporaryObject(frameComponent, stage)
            verify(frame)
            frame.fixture.install()
            frame.fixture.needsAttention(attention, attention, attention, attention)
            frame.fixture.show(category)
            waitForRendering(frame)
            return frame
        }

        function test_categories_data() {
            return ["account", "general", "meetings", "notes", "templates", "connections", "privacy", "workspace", "help"]
                .map(c => ({ tag: c, category: c }))
        }
        // Every category loads with its stand-ins, without a warning, and every control is named.
        function test_categories(data) {
            const frame = makeFrame(data.category, true)
            compare(findChild(frame, "settingsPageTitle").text, frame.fixture.page.title)
            VeltoTest.verifyAccessible(frame)
            const top = findChild(frame, "settingsAttentionStrip")
            const notice = findChild(frame, "settingsNoticeStrip")
            compare(top.visible, data.category === "meetings")
            compare(notice.visible, ["meetings", "notes", "privacy"].indexOf(data.category) >= 0)
        }

        // The templates page is the notes module's view in its slot, over the demo templates.
        function test_templatesPageIsTheRealView() {
            const frame = makeFrame("templates", false)
            tryVerify(() => findChild(frame, "templatesSettingsView") !== null)
            compare(findChild(frame, "settingsStandIn.TemplatesSettingsView"), null)
            tryVerify(() => findChild(frame, "templateRow.tpl_demo_shared") !== null)
            VeltoTest.verifyAccessible(frame)
        }

        function test_searchFromTheSidebar() {
            const frame = makeFrame("general", false)
            const input = findChild(frame, "settingsSearchInput")
            input.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            verify(findChild(frame, "settingsSearchClear").visible)
            verify(findChild(frame, "settingsCategoryList").visible)

            frame.fixture.sidebar.query = "permis"
            waitForRendering(frame)
            verify(findChild(frame, "settingsSearchResults").visible)
            const hit = findChild(frame, "settingsResult.permissions")
            verify(hit)
            keyClick(Qt.Key_Return)  // no submit
            compare(frame.fixture.controller.settingsCategory, "general")
            mouseClick(hit)
            compare(frame.fixture.controller.settingsCategory, "privacy")
            compare(frame.fixture.sidebar.query, "")
            // The fixture's clock ends the first pause at once and holds the light.
            tryCompare(frame.fixture.page, "highlighted", "permissions")
            const outline = findChild(findChild(frame, "settingsGroup.permissions"), "settingsGroupOutline")
            compare(outline.border.width, 2)
            tryVerify(() => Qt.colorEqual(outline.border.color, VeltoTheme.current.selection))
            compare(findChild(findChild(frame, "settingsGroup.meeting-storage"), "settingsGroupOutline").border.width, 1)

            frame.fixture.sidebar.query = "budgetx"
            waitForRendering(frame)
            const none = findChild(frame, "settingsSearchNoResults")
            verify(none.visible)
            verify(none.text.indexOf("budgetx") >= 0)
            mouseClick(findChild(frame, "settingsSearchClear"))
            compare(frame.fixture.sidebar.query, "")
        }

        function test_categoryRowsAndDots() {
            const frame = makeFrame("general", false)
            verify(!findChild(frame, "settingsCategory.meetings").showsAttentionDot)
            frame.fixture.needsAttention(true, false, false, false)
            waitForRendering(frame)
            const meetings = findChild(frame, "settingsCategory.meetings")
            verify(meetings.showsAttentionDot)
            verify(findChild(frame, "settingsCategory.privacy").showsAttentionDot)
            verify(!findChild(frame, "settingsCategory.connections").showsAttentionDot)
            mouseClick(meetings)
            compare(frame.fixture.controller.settingsCategory, "meetings")
            verify(meetings.isSelected)
        }

        function test_attentionActions() {
            const frame = makeFrame("meetings", true)
            mouseClick(findChild(frame, "attentionAction.permissions"))
            compare(frame.fixture.reviewWrites(), 1)
            // The policy notice follows the page's content: scrolled to its end.
            const scroll = findChild(frame, "settingsPageScroll")
            scroll.contentY = Math.max(0, scroll.contentHeight - scroll.height)
            waitForRendering(frame)
            mouseClick(findChild(frame, "attentionAction.policy"))
            compare(frame.fixture.policyRetries(), 1)
            frame.fixture.needsAttention(false, false, false, false)
            waitForRendering(frame)
            verify(!findChild(frame, "settingsAttentionStrip").visible)
            compare(findChild(frame, "settingsAttentionStrip").height, 0)
        }

        function test_footer() {
            const frame = makeFrame("general", false)
            verify(findChild(frame, "settingsAccountFooter").visible)
            frame.fixture.signOut()
            verify(!findChild(frame, "settingsAccountFooter").visible)
        }

        function test_groupLight() {
            const frame = makeFrame("general", false)
            frame.fixture.focus("live-panel")
            // The card of the shortcuts lights for its related anchor.
            tryCompare(frame.fixture.page, "highlighted", "live-panel")
            compare(findChild(findChild(frame, "settingsGroup.shortcuts"), "settingsGroupOutline").border.width, 2)
        }
    }
}
