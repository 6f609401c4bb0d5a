import QtQuick
import QtQuick.Controls
import Velto.Kit

// The base of a settings page: a scrolling column of the page's cards (at most `maxWidth` wide,
// 36 in on both sides, centred, 28 between cards, 24 from the top). The page that builds on it
// says what goes in the column and when to scroll to an anchor (the first visible item under the
// column whose `settingsAnchor` it is), go back to the top, or fade in while rising into place
// (no movement when the entrance takes no time, as under reduce motion).
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property real maxWidth: 680
    property int scrollDuration: 0
    property int entranceDuration: 0
    property real entranceOffset: 0
    // The accessible name of the scroll bar.
    property string scrollName
    readonly property real frameWidth: Math.min(root.maxWidth, scroller.width)
    property real rise: 0
    default property alias content: column.data

    color: root.palette.background

    function findAnchor(item, anchor) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.settingsAnchor === anchor && child.visible) return child
            const found = root.findAnchor(child, anchor)
            if (found) return found
        }
        return null
    }

    function scrollTo(anchor, animated) {
        const target = root.findAnchor(column, anchor)
        if (!target) return
        const y = target.mapToItem(column, 0, 0).y + column.y
        const top = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
        scrollAnimation.stop()
        if (animated && root.scrollDuration > 0) {
            scrollAnimation.to = top
            scrollAnimation.duration = root.scrollDuration
            scrollAnimation.start()
        } else {
            scroller.contentY = top
        }
    }

    function toTop() {
        scrollAnimation.stop()
        scroller.contentY = 0
    }

    function enter() {
        entranceAnimation.stop()
        if (root.entranceDuration > 0) {
            entranceAnimation.restart()
        } else {
            column.opacity = 1
            root.rise = 0
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: scroller
        property: "contentY"
        easing.type: Easing.OutCubic
    }

    ParallelAnimation {
        id: entranceAnimation
        NumberAnimation {
            target: column
            property: "opacity"
            from: 0
            to: 1
            duration: root.entranceDuration
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: root
            property: "rise"
            from: root.entranceOffset
            to: 0
            duration: root.entranceDuration
            easing.type: Easing.OutQuad
        }
    }

    Flickable {
        id: scroller
        objectName: "settingsPageScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 24 + 42
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; Accessible.name: root.scrollName }

        Column {
            id: column
            objectName: "settingsPageColumn"
            x: Math.round((scroller.width - root.frameWidth) / 2) + 36
            y: 24 + root.rise
            width: Math.max(0, root.frameWidth - 72)
            spacing: 28
        }
    }
}
