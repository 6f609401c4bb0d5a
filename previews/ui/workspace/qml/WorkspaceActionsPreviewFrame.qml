import QtQuick
import Velto.Kit
import Velto.Workspace
import Velto.Workspace.Previews

// The workspace meeting page with its title row's actions, over the actions fixture in one of its
// scenarios; `opens` names what is open when it is drawn: "share" or "more" (the menu's panel, a
// window of its own, pictured where it opens), "delete" (the confirmation) or nothing.
Rectangle {
    id: root
    property string scenario: "menus"
    property string opens: ""
    readonly property bool ready: fixture.ready && (root.opens !== "share" && root.opens !== "more" || panelPicture.source != "")
    readonly property alias view: view
    readonly property var fixture: fixture
    function fixtureRequests(method, path) { return fixture.requests(method, path) }
    // The title row's menus (the slot of the page's title).
    function menus() {
        const stack = [view]
        while (stack.length > 0) {
            const item = stack.pop()
            if (item.objectName === "titleActions") return item
            for (let i = 0; i < item.children.length; ++i) stack.push(item.children[i])
        }
        return null
    }
    width: 1000
    height: 700
    color: VeltoTheme.current.background

    WorkspaceMeetingDetailView {
        id: view
        anchors.fill: parent
        model: fixture.page
    }

    // The open menu's panel as it shows on screen: its rows grabbed from its own window, on the
    // panel's surface and edge.
    Rectangle {
        z: 10
        width: panelPicture.width
        height: panelPicture.height
        visible: panelPicture.source != ""
        color: VeltoTheme.current.surface
        border.color: VeltoTheme.current.hairline
        border.width: 1
        Image { id: panelPicture }
    }
    Connections {
        target: fixture
        function onReadyChanged() {
            if (!fixture.ready) return
            if (root.opens === "delete") fixture.page.confirmsDelete = true
            const menu = root.opens === "share" ? root.menus().shareMenu : root.opens === "more" ? root.menus().moreMenu : null
            if (!menu) return
            menu.open()
            grab.start()
        }
    }
    Timer {
        id: grab
        interval: 300
        onTriggered: {
            const menu = root.opens === "share" ? root.menus().shareMenu : root.menus().moreMenu
            const panel = menu.panel
            const origin = root.mapToGlobal(0, 0)
            panelPicture.parent.x = panel.x - origin.x
            panelPicture.parent.y = panel.y - origin.y
            let rows = null
            for (let i = 0; i < panel.contentItem.children.length; ++i)
                if (panel.contentItem.children[i].objectName === "dropdownScroll") rows = panel.contentItem.children[i]
            rows.grabToImage(function(result) {
                panelPicture.source = result.url
                menu.close()
            })
        }
    }
    // Last, so that it goes after the view that shows its model.
    WorkspaceActionsFixture {
        id: fixture
        scenario: root.scenario
    }
}
