import QtQuick
import QtQuick.Controls
import Velto.Kit

// The clear button inside a search field: a 14-point filled cross in the tertiary ink, read out by
// the given name.
AbstractButton {
    id: root
    property string accessibleName
    property VeltoPalette palette: VeltoTheme.current
    width: 14
    height: 14
    Accessible.role: Accessible.Button
    // Qt 6.4's stock button offers the bus a press action that does nothing: it clicks here.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Accessible.name: root.accessibleName
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    VeltoFocusRing { shown: root.visualFocus; cornerRadius: 7; palette: root.palette }
    contentItem: PhIcon {
        systemName: "xmark.circle.fill"
        size: 14
        color: root.palette.inkTertiary
        palette: root.palette
    }
}
