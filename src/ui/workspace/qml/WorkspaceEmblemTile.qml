import QtQuick
import Velto.Kit
import Velto.Workspace

// A workspace's square tile: the browsers mark on a quiet tile for a personal workspace, else the
// first character of the trimmed name (W when it is blank) on an accent tile. Not read out.
Rectangle {
    id: root
    property string name
    property bool isPersonal: false
    property real size: 48
    property VeltoPalette palette: VeltoTheme.current
    readonly property string letter: {
        const initial = WorkspaceSettingsEnvironment.initialOf(root.name.trim())
        return initial.length > 0 ? initial : "W"
    }

    objectName: "workspaceEmblemTile"
    width: root.size
    height: root.size
    radius: root.size * 0.26
    color: root.isPersonal ? root.palette.surfaceSecondary : root.palette.accentSoft
    border.width: 1
    border.color: root.isPersonal ? root.palette.hairline
                                  : Qt.rgba(root.palette.selection.r, root.palette.selection.g, root.palette.selection.b, 0.24)
    Accessible.ignored: true

    PhIcon {
        objectName: "workspaceEmblemIcon"
        visible: root.isPersonal
        anchors.centerIn: parent
        systemName: "browsers"
        size: root.size * 0.44
        color: root.palette.ink
        palette: root.palette
    }
    VeltoText {
        objectName: "workspaceEmblemLetter"
        visible: !root.isPersonal
        anchors.centerIn: parent
        text: root.letter
        font: VeltoType.relative(root.size * 0.42, VeltoType.Semibold, root.size * 0.42 >= 24 ? "title2" : "headline")
        color: root.palette.selection
        palette: root.palette
    }
}
