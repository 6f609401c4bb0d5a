import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Settings

// The page of the shell's settings category: a scrolling column (at most 760 wide for the
// templates and connections, 680 otherwise, 36 in on both sides, centred) of the category's
// title, the attention strips and the category's cards; or, on the connections page with an
// integration chosen, only that integration's detail. Each category fades in and rises 6 pt
// (no movement under reduce motion) and starts at the top. The model says when to scroll to
// an anchor's group and which anchor is lit.
Rectangle {
    id: root
    property SettingsPageModel model: SettingsEnvironment.page
    property VeltoPalette palette: VeltoTheme.current
    readonly property string category: root.model ? root.model.category : ""
    readonly property bool detail: root.model !== null && root.model.showsIntegrationDetail
    readonly property real frameWidth: Math.min(root.model ? root.model.columnMaxWidth : 680, scroller.width)
    property real rise: 0

    objectName: "settingsPage"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: VeltoStrings.text("mac.settings.page.title")

    Component.onCompleted: if (root.model) root.model.appear()

    // The whole page's identifier search: the first item under `item` that carries the anchor.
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
        if (animated && root.model.scrollDuration > 0) {
            scrollAnimation.to = top
            scrollAnimation.duration = root.model.scrollDuration
            scrollAnimation.start()
        } else {
            scroller.contentY = top
        }
    }

    Connections {
        target: root.model
        function onScrollRequested(anchor, animated) { root.scrollTo(anchor, animated) }
        function onCategoryChanged() {
            scrollAnimation.stop()
            scroller.contentY = 0
        }
        function onEntranceChanged() {
            entranceAnimation.stop()
            if (root.model.entranceDuration > 0) {
                entranceAnimation.restart()
            } else {
                column.opacity = 1
                root.rise = 0
            }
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
            duration: root.model ? root.model.entranceDuration : 0
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: root
            property: "rise"
            from: root.model ? root.model.entranceOffset : 0
            to: 0
            duration: root.model ? root.model.entranceDuration : 0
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
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; Accessible.name: VeltoStrings.text("mac.settings.page.title") }

        Column {
            id: column
            objectName: "settingsPageColumn"
            x: Math.round((scroller.width - root.frameWidth) / 2) + 36
            y: 24 + root.rise
            width: Math.max(0, root.frameWidth - 72)
            spacing: 28

            SettingsSlot {
                objectName: "integrationDetail"
                visible: root.detail
                width: parent.width
                module: "Velto/Integrations"
                name: "IntegrationDetailView"
                properties: ({ connectionId: root.model ? root.model.integration : "", page: root.model })
            }
            VeltoText {
                objectName: "settingsPageTitle"
                visible: !root.detail
                width: parent.width
                text: root.model ? root.model.title : ""
                font: VeltoType.relative(22, VeltoType.Semibold, "headline")
                color: root.palette.ink
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            SettingsAttentionStrip {
                visible: !root.detail && root.category === "meetings" && items.length > 0
                width: parent.width
                workspaceNoticeOnly: false
                palette: root.palette
            }
            Loader {
                id: content
                objectName: "settingsCategoryContent"
                visible: !root.detail
                width: parent.width
                source: root.category.length > 0
                        ? "Settings" + root.category.charAt(0).toUpperCase() + root.category.slice(1) + "Content.qml"
                        : ""
            }
            SettingsAttentionStrip {
                visible: !root.detail && ["meetings", "notes", "privacy"].indexOf(root.category) >= 0 && items.length > 0
                width: parent.width
                workspaceNoticeOnly: true
                palette: root.palette
            }
        }
    }
}
