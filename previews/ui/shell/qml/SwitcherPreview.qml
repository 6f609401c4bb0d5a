import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews

// The account and workspace switcher: with one account, and with another account that needs
// signing in again and a failed switch.
Rectangle {
    id: root
    width: 600
    height: 460
    color: VeltoTheme.current.surfaceSunken

    property SidebarFixture single: SidebarFixture {}
    property SidebarFixture several: SidebarFixture {
        Component.onCompleted: {
            addOtherAccount("user-2", "grace@example.com", "org-9", "Compilers", false)
            addOtherAccount("user-3", "alan@example.com", "org-8", "Bletchley", true)
        }
    }

    component Card: Rectangle {
        default property alias menu: holder.data
        width: 244
        height: holder.childrenRect.height
        radius: 12
        color: VeltoTheme.current.surface
        border.color: VeltoTheme.current.hairline
        Item { id: holder; anchors.fill: parent }
    }

    Row {
        x: 30
        y: 30
        spacing: 40
        Card {
            AccountSwitcherMenu { model: root.single.sidebar.switcher }
        }
        Card {
            AccountSwitcherMenu {
                id: failing
                model: root.several.sidebar.switcher
                Component.onCompleted: {
                    root.several.failSwitches("The service is unreachable.")
                    model.choose(2)
                }
            }
        }
    }
}
