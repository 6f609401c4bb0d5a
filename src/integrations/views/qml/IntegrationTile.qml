import QtQuick
import Velto.Kit
import Velto.Integrations

// An integration's square tile: its brand mark where the application carries one, else its
// category's icon; hidden from accessibility.
Rectangle {
    id: root
    property string slug
    property string category
    property bool hero: false
    property VeltoPalette palette: VeltoTheme.current
    // The brand mark where the application carries its image, else the category icon.
    readonly property string brandSource: IntegrationsEnvironment.brandSource(root.slug)
    readonly property bool hasLogo: root.brandSource.length > 0

    objectName: "integrationTile"
    width: root.hero ? 56 : 40
    height: width
    radius: root.hero ? 14 : 10
    color: root.palette.surfaceSecondary
    border.width: 1
    border.color: root.palette.hairline
    Accessible.ignored: true

    Image {
        objectName: "integrationBrand"
        visible: root.hasLogo
        anchors.centerIn: parent
        width: root.hero ? 32 : 24
        height: width
        sourceSize: Qt.size(width * 2, height * 2)
        source: root.brandSource
        fillMode: Image.Stretch
    }
    PhIcon {
        objectName: "integrationCategoryIcon"
        visible: !root.hasLogo
        anchors.centerIn: parent
        systemName: IntegrationsEnvironment.categoryIcon(root.category)
        size: root.hero ? 24 : 17
        color: root.palette.ink
        palette: root.palette
    }
}
