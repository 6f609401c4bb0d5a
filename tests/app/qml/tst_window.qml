import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews
import Velto.Testing

// The main window's pages over stand-in models: each loads without a warning with every control
// named, and a click reaches its model.
Item {
    id: stage
    width: 1180
    height: 760

TestCase {
    id: testCase
    name: "Window"
    when: windowShown

    Component {
        id: shellFixture
        ShellFixture {}
    }
    Component {
        id: pageLoader
        Loader { width: 1180; height: 760 }
    }

    function load(page, properties) {
        const loader = createTemporaryObject(pageLoader, stage)
        loader.setSource("qrc:/Velto/App/" + page + ".qml", properties)
        tryCompare(loader, "status", Loader.Ready)
        return loader.item
    }

    function test_signedInPageIsTheShell() {
        const fixture = createTemporaryObject(shellFixture, stage)
        const loader = createTemporaryObject(pageLoader, stage)
        loader.setSource("qrc:/Velto/Shell/AppShellView.qml", { controller: fixture.controller })
        tryCompare(loader, "status", Loader.Ready)
        const page = loader.item
        VeltoTest.verifyAccessible(page)
        compare(findChild(page, "sectionTitle").text, "Home")
        // Settings open from the account cell's switcher (the sidebar lists no Settings row).
        verify(!findChild(page, "sectionRow.Settings"))
        mouseClick(findChild(page, "sidebarAccount"))
        const popover = findChild(page, "switcherPopover")
        tryCompare(popover, "opened", true)
        waitForRendering(popover.contentItem)
        mouseClick(findChild(popover.contentItem, "switcherAccountSettings"))
        compare(fixture.controller.selection, "Settings")
        // The settings module's own sidebar where the application carries it, else the plain rows.
        const settingsSidebar = findChild(page, "settingsSidebarLoader")
        verify(findChild(page, "settingsSidebar").visible || (settingsSidebar.visible && settingsSidebar.item !== null))
        verify(!findChild(page, "sidebarToggle").enabled)
    }
}
}
