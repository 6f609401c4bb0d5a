import QtQuick
import Velto.Integrations
import Velto.Kit
import Velto.Settings

// The page of the shell's settings category, over the kit's settings page: the category's title,
// the attention strips and the category's cards (at most 760 wide for the templates and
// connections, 680 otherwise); or, on the connections page with an integration chosen, only that
// integration's detail. Each category fades in and rises 6 pt (no movement under reduce motion)
// and starts at the top. The model says when to scroll to an anchor's group and which anchor is lit.
SettingsScrollPage {
    id: root
    property SettingsPageModel model: SettingsEnvironment.page
    readonly property string category: root.model ? root.model.category : ""
    readonly property bool detail: root.model !== null && root.model.showsIntegrationDetail

    objectName: "settingsPage"
    maxWidth: root.model ? root.model.columnMaxWidth : 680
    scrollDuration: root.model ? root.model.scrollDuration : 0
    entranceDuration: root.model ? root.model.entranceDuration : 0
    entranceOffset: root.model ? root.model.entranceOffset : 0
    scrollName: VeltoStrings.text("mac.settings.page.title")
    Accessible.role: Accessible.Pane
    Accessible.name: VeltoStrings.text("mac.settings.page.title")

    Component.onCompleted: if (root.model) root.model.appear()

    Connections {
        target: root.model
        function onScrollRequested(anchor, animated) { root.scrollTo(anchor, animated) }
        function onCategoryChanged() { root.toTop() }
        function onEntranceChanged() { root.enter() }
    }

    IntegrationDetailView {
        visible: root.detail
        width: parent.width
        page: root.model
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
