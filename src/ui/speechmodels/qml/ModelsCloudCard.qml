import QtQuick
import Velto.Kit
import Velto.SpeechModels

// The cloud card of the transcription settings: the title with the in-use badge beside it (under
// it when the two do not fit the width), the introduction, the three benefit chips in a row (a
// column when they do not fit), the "use the cloud" button, and the illustration on the right.
// Outlined in the selection colour at 2 while the settings highlight the transcription anchor.
Item {
    id: root
    property ModelsSettingsModel model
    property bool lit: false
    property VeltoPalette palette: VeltoTheme.current
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    readonly property real leftWidth: Math.max(0, root.width - 44 - 24 - 124)
    readonly property bool showsBadge: root.model !== null && root.model.showsBadge

    objectName: "modelsCloudCard"
    implicitHeight: Math.max(left.height, 98) + 36

    // A soft shadow, 2 down.
    Rectangle {
        y: 2
        width: parent.width
        height: parent.height
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.03)
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.palette.surface
    }
    Column {
        id: left
        x: 22
        y: 20 + Math.max(0, (98 - left.height) / 2)
        width: root.leftWidth
        spacing: 12

        Grid {
            objectName: "modelsCloudTitleLine"
            readonly property bool fits: !root.showsBadge || title.implicitWidth + 10 + badge.implicitWidth <= root.leftWidth
            columns: fits ? 2 : 1
            columnSpacing: 10
            rowSpacing: 8
            verticalItemAlignment: Grid.AlignVCenter
            VeltoText {
                id: title
                objectName: "modelsCloudTitle"
                width: Math.min(implicitWidth, root.leftWidth)
                text: VeltoStrings.text("mac.settings.models.cloud")
                font: VeltoType.fixed(24, VeltoType.Medium)
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            Rectangle {
                id: badge
                objectName: "modelsInUseBadge"
                visible: root.showsBadge
                implicitWidth: badgeText.implicitWidth + 20
                width: implicitWidth
                height: badgeText.implicitHeight + 8
                radius: height / 2
                color: root.palette.accentSoft
                VeltoText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: VeltoStrings.text("mac.settings.models.in_use")
                    font: VeltoType.fixed(12, VeltoType.Medium)
                    color: root.palette.selection
                    palette: root.palette
                }
            }
        }
        VeltoText {
            width: parent.width
            text: VeltoStrings.text("settings.models.benefits_intro")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            color: root.palette.inkSecondary
            palette: root.palette
        }
        Grid {
            id: chips
            objectName: "modelsBenefitChips"
            readonly property var keys: ["settings.models.benefit_language", "settings.models.benefit_live", "settings.models.benefit_cloud"]
            readonly property real rowWidth: chip0.implicitWidth + chip1.implicitWidth + chip2.implicitWidth + 16
            readonly property bool fits: rowWidth <= root.leftWidth
            columns: fits ? 3 : 1
            spacing: 8
            ModelsChip { id: chip0; text: VeltoStrings.text(chips.keys[0]); palette: root.palette }
            ModelsChip { id: chip1; text: VeltoStrings.text(chips.keys[1]); palette: root.palette }
            ModelsChip { id: chip2; text: VeltoStrings.text(chips.keys[2]); palette: root.palette }
        }
        VeltoProminentButton {
            objectName: "modelsUseCloud"
            visible: root.model !== null && root.model.showsUseCloud
            text: VeltoStrings.text("mac.settings.models.use_intelligence")
            minWidth: 44
            palette: root.palette
            onClicked: root.model.useCloud()
        }
    }
    Image {
        objectName: "modelsIllustration"
        x: root.width - 22 - 124
        y: 18 + (root.height - 36 - 98) / 2
        width: 124
        height: 98
        sourceSize: Qt.size(248, 196)
        fillMode: Image.PreserveAspectFit
        source: "qrc:/Velto/SpeechModels/images/TranscriptionPorcelain.svg"
        Accessible.ignored: true
    }
    Rectangle {
        objectName: "modelsCloudOutline"
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: root.lit ? 2 : 1
        border.color: root.lit ? root.palette.selection : root.increasedContrast ? root.palette.outline : root.palette.hairline
    }
}
