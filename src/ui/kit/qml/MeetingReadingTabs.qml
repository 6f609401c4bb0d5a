import QtQuick
import Velto.Kit

// The summary and transcript tabs above a meeting's content (0 summary, 1 transcript), pushed to
// the leading edge, with a hairline 14 below them when `showsDivider`.
Item {
    id: root
    property int selection: 0
    property bool showsDivider: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias control: control

    implicitWidth: control.implicitWidth
    implicitHeight: control.implicitHeight + (root.showsDivider ? 14 : 0)
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text("mac.design.reading_tabs.a11y")

    Rectangle {
        objectName: "readingTabsDivider"
        visible: root.showsDivider
        anchors.bottom: parent.bottom
        width: root.width
        height: 1
        color: root.palette.hairlineSoft
    }
    VeltoSegmentedControl {
        id: control
        objectName: "readingTabsControl"
        selection: root.selection
        titles: [VeltoStrings.text("mac.design.reading_tabs.summary"), VeltoStrings.text("mac.design.reading_tabs.transcript")]
        accessibilityTitle: VeltoStrings.text("mac.design.reading_tabs.a11y")
        palette: root.palette
        onSelected: index => root.selection = index
    }
}
