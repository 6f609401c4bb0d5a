import QtQuick
import QtTest
import Velto.Kit
import Velto.Testing
import Velto.Fixtures

// The kit's small pieces: labels, empty states, settings and texts as views use them.
Item {
    id: stage
    width: 600
    height: 400

    Component {
        id: labelComponent
        PhLabel { title: "Rename"; systemImage: "pencil" }
    }
    Component {
        id: unavailableComponent
        PhUnavailableView {
            width: 500
            height: 300
            title: "No results"
            message: "Nothing matches\nthe words you typed."
            icon: "magnifyingglass"
        }
    }

    TestCase {
        name: "Kit"
        when: windowShown

        function cleanup() {
            AccessibilitySettings.followDesktop()
        }

        function test_labelShowsItsTitleAndHidesItsIcon() {
            const label = createTemporaryObject(labelComponent, stage)
            compare(label.Accessible.name, "Rename")
            const icon = label.children[0]
            compare(icon.systemName, "pencil")
            compare(icon.size, 18)
            compare(icon.Accessible.ignored, true)
        }

        function test_unavailableViewFillsAndCentres() {
            const view = createTemporaryObject(unavailableComponent, stage)
            const title = findChild(view, "unavailableTitle")
            const message = findChild(view, "unavailableMessage")
            compare(title.color, VeltoTheme.current.ink)
            compare(message.color, VeltoTheme.current.inkSecondary)
            compare(message.horizontalAlignment, Text.AlignHCenter)
            compare(message.lineCount, 2)
            const column = title.parent
            const centre = column.mapToItem(view, column.width / 2, column.height / 2)
            fuzzyCompare(centre.x, view.width / 2, 1)
            fuzzyCompare(centre.y, view.height / 2, 1)
        }

        function test_accessibilitySettingsAreOffUntilSet() {
            compare(AccessibilitySettings.reduceMotion, false)
            compare(AccessibilitySettings.reduceTransparency, false)
            AccessibilitySettings.reduceMotion = true
            AccessibilitySettings.reduceTransparency = true
            compare(AccessibilitySettings.reduceMotion, true)
            compare(AccessibilitySettings.reduceTransparency, true)
            AccessibilitySettings.followDesktop()
            compare(AccessibilitySettings.reduceMotion, false)
        }

        function test_stringsForViews() {
            compare(AppStrings.foldersErrorChange("Plans", "offline"), "Couldn't change “Plans”: offline")
            compare(AppStrings.homeBulkAdded(3, "Plans"), VeltoStrings.text("mac.home.bulk.added").replace("%1", "3").replace("%2", "Plans"))
            compare(VeltoStrings.text("mac.no.such.key"), "mac.no.such.key")
            compare(VeltoStrings.integer(7), "7")
        }

        function test_fixturesAreRegistered() {
            compare(KitFixture.objectName, "fixture ready")
        }

        function test_headlineIsTheSemiboldFace() {
            compare(VeltoTheme.headline.family, VeltoType.family)
            compare(VeltoTheme.headline.weight, Font.DemiBold)
            compare(VeltoType.fontName(VeltoType.UltraLight), "VeltoCabinetDana-Thin")
            compare(VeltoType.style("caption").weight, Font.Normal)
        }
    }
}
