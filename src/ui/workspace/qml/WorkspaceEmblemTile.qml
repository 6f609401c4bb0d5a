import QtQuick
import Velto.Kit
import Velto.Workspace

// A workspace's square tile: the browsers mark for a personal workspace, else the first character
// of the trimmed name (W when it is blank). Not read out.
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
    color: root.palette.accentSoft
    Accessible.ignored: true

    PhIcon {
        visible: root.isPersonal
        anchors.centerIn: parent
        systemName: "browsers"
        size: root.size * 0.44
        color: root.palette.selection
        palette: root.palette
    }
    VeltoText {
        objectName: "workspaceEmblemLetter"
        visible: !root.isPersonal
        anchors.centerIn: parent
        text: root.letter
        font: VeltoType.relative(root.size * 0.42, VeltoType.Semibold, root.size >= 24 ? "title2" : "headline")
        color: root.palette.selection
        palette: root.palette
    }
}
