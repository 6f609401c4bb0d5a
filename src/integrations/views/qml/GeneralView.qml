import QtQuick
import Velto.Kit
import Velto.Integrations

// The general tab: the accounts card (every connection of the integration, a divider between),
// then the feature cards, one as wide as the group or the adaptive grid of them.
Column {
    id: root
    property IntegrationDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property var features: root.model ? root.model.features : []

    objectName: "generalView"
    spacing: 24

    component Heading: VeltoText {
        x: 4
        width: parent.width - 8
        font: VeltoType.relative(15, VeltoType.Semibold, "headline")
        palette: root.palette
        Accessible.role: Accessible.Heading
    }

    Column {
        width: parent.width
        spacing: 10
        Heading { text: root.model ? root.model.accountsHeading : "" }
        Rectangle {
            objectName: "accountsCard"
            width: parent.width
            height: lines.implicitHeight + 32
            radius: 12
            color: root.palette.surface
            border.width: 1
            border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline
            Column {
                id: lines
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Repeater {
                    model: root.model ? root.model.accounts : []
                    delegate: Column {
                        id: accountRow
                        required property var modelData
                        required property int index
                        width: lines.width
                        spacing: 12
                        SettingsDivider { visible: accountRow.index > 0; palette: root.palette }
                        AccountLine {
                            width: parent.width
                            model: root.model
                            account: accountRow.modelData
                            palette: root.palette
                        }
                    }
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 10
        Heading { text: VeltoStrings.text("mac.settings.integrations.capabilities") }
        FeatureCard {
            objectName: "featureSingle"
            visible: root.features.length === 1
            width: parent.width
            model: root.model
            feature: root.features.length === 1 ? root.features[0] : ({})
            palette: root.palette
        }
        IntegrationCardGrid {
            objectName: "featureGrid"
            visible: root.features.length >= 2
            width: parent.width
            cards: root.features.length >= 2 ? root.features : []
            palette: root.palette
            cell: Component {
                FeatureCard {
                    width: parent ? parent.width : 0
                    model: root.model
                    feature: parent ? parent.modelData : ({})
                    palette: root.palette
                }
            }
        }
    }
}
