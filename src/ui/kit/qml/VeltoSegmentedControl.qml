import QtQuick
import Velto.Kit

// A row of text segments on a tinted track with a white pill under the selected one. `selection`
// is the only state: the pill follows it, sliding with a spring (response 0.24 s, damping 0.82) or
// jumping under reduce motion, and an index outside the titles shows no pill. Choosing a segment
// emits selected(index) and writes `selection`.
Rectangle {
    id: root
    property int selection: 0
    property var titles: []
    property string accessibilityTitle
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hasSelection: root.selection >= 0 && root.selection < root.titles.length
    readonly property alias pill: pill
    signal selected(int index)

    implicitWidth: segments.implicitWidth + 8
    implicitHeight: segments.implicitHeight + 8
    radius: 11
    color: root.palette.surfaceSecondary
    border.color: root.palette.hairline
    border.width: 1

    Accessible.role: Accessible.PageTabList
    Accessible.name: root.accessibilityTitle

    // The pill's target: the selected segment's frame.
    readonly property Item selectedSegment: root.hasSelection && repeater.count > root.selection
                                            ? repeater.itemAt(root.selection) : null

    Rectangle {
        id: pill
        objectName: "segmentPill"
        visible: root.selectedSegment !== null
        x: root.selectedSegment ? root.selectedSegment.x + segments.x : 0
        y: segments.y
        width: root.selectedSegment ? root.selectedSegment.width : 0
        height: segments.height
        radius: 8
        color: root.palette.surface
        border.color: root.palette.hairline
        border.width: 1
        // A damped spring of response 0.24 s and damping 0.82, in SpringAnimation's units (one
        // step per 16 ms): spring = (2π / 0.24)² × 0.016, damping = 2 × 0.82 × (2π / 0.24) × 0.016.
        Behavior on x {
            enabled: !AccessibilitySettings.reduceMotion && pill.visible
            SpringAnimation { spring: 10.97; damping: 0.687; epsilon: 0.05 }
        }
        Behavior on width {
            enabled: !AccessibilitySettings.reduceMotion && pill.visible
            SpringAnimation { spring: 10.97; damping: 0.687; epsilon: 0.05 }
        }
        Rectangle {
            z: -1
            x: 0
            y: 1
            width: parent.width
            height: parent.height
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.06)
        }
    }

    Row {
        id: segments
        x: 4
        y: 4
        spacing: 4
        Repeater {
            id: repeater
            model: root.titles
            delegate: VeltoRowButton {
                id: segment
                required property int index
                required property string modelData
                readonly property bool isCurrent: root.selection === index
                objectName: "segment" + index
                text: modelData
                palette: root.palette
                highlightsOnHover: !isCurrent
                isSelected: false
                horizontalPadding: 0
                implicitWidth: segmentText.implicitWidth + 28
                implicitHeight: Math.max(32, segmentText.implicitHeight)
                Accessible.role: Accessible.PageTab
                Accessible.selectable: true
                Accessible.selected: isCurrent
                onClicked: {
                    root.selection = index
                    root.selected(index)
                }
                VeltoText {
                    id: segmentText
                    x: 14
                    text: segment.modelData
                    palette: root.palette
                    color: segment.isCurrent ? root.palette.ink : root.palette.inkSecondary
                    font: VeltoType.fixed(13, segment.isCurrent ? VeltoType.Semibold : VeltoType.Medium)
                    Accessible.ignored: true
                }
            }
        }
    }
}
