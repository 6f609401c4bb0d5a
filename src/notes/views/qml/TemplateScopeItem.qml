import QtQuick
import Velto.Kit
import Velto.Notes

// A row of the templates page's scope menu: the scope's title and, for the current scope, a check
// in the selection colour. Choosing it sets the scope and closes the menu.
Item {
    id: root
    required property string value
    required property TemplateLibraryModel model
    property var dropdown: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool current: root.model.scope === root.value
    readonly property string title: {
        const scopes = root.model.scopes
        for (let i = 0; i < scopes.length; ++i)
            if (scopes[i].value === root.value) return scopes[i].title
        return ""
    }

    objectName: "templatesScope." + root.value
    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 8 + 16 + 24
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.current
    Accessible.selected: root.current
    Accessible.onPressAction: root.activate()
    Keys.onReturnPressed: root.activate()

    function activate() {
        if (root.dropdown) root.dropdown.close()
        root.model.scope = root.value
    }

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: hover.hovered ? root.palette.surfaceSecondary : "transparent"
    }
    VeltoText {
        id: label
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.ink
        Accessible.ignored: true
    }
    PhIcon {
        objectName: "templatesScopeCheck"
        visible: root.current
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        systemName: "checkmark.circle.fill"
        size: 16
        color: root.palette.selection
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activate() }
}
