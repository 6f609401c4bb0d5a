import QtQuick
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews
import Velto.Testing

Item {
    id: stage
    width: 680
    height: 480

    Component {
        id: viewComponent
        SearchView {
            width: 680
            height: 480
            property SearchFixture fixture: SearchFixture {}
            search: fixture.search
        }
    }

    TestCase {
        name: "SearchView"
        when: windowShown

        function makeView(query) {
            const view = createTemporaryObject(viewComponent, stage)
            verify(view)
            if (query !== undefined) view.search.query = query
            return view
        }
        function entryItems(view) {
            const repeater = findChild(view, "entryRepeater")
            const items = []
            for (let i = 0; i < repeater.count; ++i) items.push(repeater.itemAt(i))
            return items
        }

        function test_fieldTakesFocusAndEscapeCloses() {
            const view = makeView()
            const field = findChild(view, "searchField")
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(view.fixture.closes, 1)
            compare(view.fixture.routeDepth, 0)
        }

        function test_spacesShowTheEmptyStateAndTheClearButton() {
            const view = makeView("   ")
            verify(findChild(view, "searchEmpty").visible)
            verify(!findChild(view, "searchResults").visible)
            const clear = findChild(view, "searchClearButton")
            verify(clear.visible)
            mouseClick(clear)
            compare(view.search.query, "")
            verify(!clear.visible)
        }

        function test_noResultsQuotesTheQueryAsTyped() {
            const view = makeView("<i>qqzx</i>")
            verify(findChild(view, "searchNoResults").visible)
            compare(view.search.noResultsMessage, "Nothing matches “<i>qqzx</i>”.")
        }

        function test_atMostFourSettingsRows() {
            const view = makeView("a")
            compare(view.search.settingsRows.length, 4)
            compare(findChild(view, "settingsRepeater").count, 4)
            compare(findChild(view, "countText").text, "Results: " + view.search.entries.length)
        }

        function test_countLineCountsMeetingEntriesOnly() {
            const view = makeView("privacy")
            compare(findChild(view, "settingsRepeater").count, 3)
            compare(findChild(view, "countText").text, "Results: 1")
            view.search.query = "budget"
            compare(findChild(view, "countText").text, "Results: " + view.search.entries.length)
            compare(view.search.entries.length, 5)
        }

        function test_workspaceHeadingShowsOnce() {
            const view = makeView("budget")
            const items = entryItems(view)
            compare(items.length, 5)
            let headings = 0
            for (const item of items)
                if (findChild(item, "workspaceHeadingLine").visible) ++headings
            compare(headings, 1)
            verify(findChild(items[3], "workspaceHeadingLine").visible)
        }

        function test_outsideTextIsPlain() {
            const view = makeView("budget")
            const note = findChild(entryItems(view)[2], "rowPassage")
            compare(note.textFormat, Text.PlainText)
            compare(note.text, "Send the <b>budget</b> draft to Ana; privacy review next week")
        }

        // Down in the field goes into the results, on their first row; Down and Up then move
        // from row to row.
        function test_downGoesFromTheFieldIntoTheResults() {
            const view = makeView("budget")
            const field = findChild(view, "searchField")
            tryVerify(() => field.activeFocus)
            const rows = entryItems(view).map(entry => findChild(entry, "entryButton"))
            verify(rows.length >= 2)
            keyClick(Qt.Key_Down)
            const first = VeltoFocus.firstControl(findChild(view, "searchResults"))
            verify(first && first.activeFocus, "Down left the focus in the field")
            keyClick(Qt.Key_Down)
            verify(!first.activeFocus, "Down did not move on")
            keyClick(Qt.Key_Up)
            verify(first.activeFocus, "Up did not come back")
        }

        function test_choosingARowOpensAndCloses() {
            const view = makeView("budget")
            waitForRendering(view)
            mouseClick(findChild(entryItems(view)[0], "entryButton"))
            compare(view.fixture.closes, 1)
            compare(view.fixture.routeDepth, 1)
        }

        function test_signedOutPlaceholder() {
            const view = makeView()
            compare(findChild(view, "searchField").placeholderText, "Search meetings across your workspace, and settings")
            view.fixture.setSignedIn(false)
            compare(findChild(view, "searchField").placeholderText, "Search your meetings and settings")
        }

        function test_everyControlIsNamed() {
            const view = makeView("budget")
            waitForRendering(view)
            VeltoTest.verifyAccessible(view)
        }
    }
}
