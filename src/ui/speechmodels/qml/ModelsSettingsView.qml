import QtQuick
import Velto.Kit
import Velto.SpeechModels

// The transcription settings: the section title, the cloud card (always) and the on-this-computer
// card (while transcription happens here), over the page's model from the environment. Each time
// the view comes on screen the model refreshes the organisation policy for the current account.
Column {
    id: root
    property ModelsSettingsModel model: ModelsEnvironment.settings
    property VeltoPalette palette: VeltoTheme.current
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    // Lit while the settings page highlights the transcription anchor (the page placing it says so).
    property bool lit: false
    readonly property string settingsAnchor: "transcription"

    objectName: "modelsSettingsView"
    width: parent ? parent.width : 640
    spacing: 10
    // The model can arrive after the view (an environment set late): it refreshes then.
    onModelChanged: if (root.model) root.model.appeared()
    Component.onCompleted: if (root.model) root.model.appeared()
    Component.onDestruction: if (root.model) root.model.disappeared()

    VeltoText {
        objectName: "modelsSettingsTitle"
        x: 4
        width: root.width - 8
        text: VeltoStrings.text("mac.settings.anchor.transcription")
        font: VeltoType.relative(15, VeltoType.Semibold, "headline")
        palette: root.palette
        Accessible.role: Accessible.Heading
    }
    VeltoText {
        objectName: "modelsEngineNow"
        x: 4
        width: root.width - 8
        visible: root.model !== null && !root.model.checking
        text: root.model ? root.model.engineNow : ""
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: root.palette.inkSecondary
        palette: root.palette
    }
    Column {
        width: root.width
        spacing: 18
        visible: root.model !== null
        ModelsCloudCard {
            width: parent.width
            model: root.model
            lit: root.lit
            palette: root.palette
        }
        Rectangle {
            id: localCard
            objectName: "modelsLocalCard"
            visible: root.model !== null && root.model.showsLocalCard
            width: parent.width
            height: localColumn.height + 32
            radius: 12
            color: root.palette.surface
            Column {
                id: localColumn
                x: 16
                y: 16
                width: localCard.width - 32
                spacing: 12
                Column {
                    width: parent.width
                    spacing: 4
                    VeltoText {
                        width: parent.width
                        text: VeltoStrings.text("mac.settings.models.on_this_mac")
                        font: VeltoType.style("headline")
                        palette: root.palette
                        Accessible.role: Accessible.Heading
                    }
                    VeltoText {
                        width: parent.width
                        text: VeltoStrings.text("mac.settings.models.local_detail")
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                SettingsDivider { palette: root.palette }
                OnDeviceModelRows {
                    width: parent.width
                    model: root.model
                    palette: root.palette
                }
                VeltoText {
                    objectName: "modelsInPersonNotice"
                    width: parent.width
                    text: VeltoStrings.text("mac.settings.models.in_person_notice")
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: root.increasedContrast ? root.palette.outline : root.palette.hairline
            }
        }
    }
}
