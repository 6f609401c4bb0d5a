import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Workspace

// The title row's action menus of a workspace meeting (the share menu and the more menu), beside
// the editable title, 10 apart; they read the page's allowed actions.
RowLayout {
    id: root
    property WorkspaceMeetingPageModel model: null
    property VeltoPalette palette: VeltoTheme.current

    objectName: "workspaceActionMenus"
    spacing: 10
}
