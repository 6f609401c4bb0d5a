import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.SpeechModels

// The rows of the on-this-computer card: the standard section (the built-in recogniser, its ready
// languages and the meeting-language picker; only where it exists), then the enhanced section
// (the Whisper model, its supported languages and its download's status line).
Column {
    id: root
    property ModelsSettingsModel model
    property VeltoPalette palette: VeltoTheme.current
    property bool languagesOpen: false

    objectName: "onDeviceModelRows"
    spacing: 16

    component RowText: VeltoText {
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: root.palette.inkSecondary
        palette: root.palette
    }
    component InUse: VeltoText {
        text: VeltoStrings.text("mac.settings.models.in_use")
        palette: root.palette
    }

    Column {
        objectName: "modelsStandardSection"
        visible: root.model !== null && root.model.showsStandard
        width: root.width
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(standardText.height, standardTrailing.height)
            Column {
                id: standardText
                width: parent.width - standardTrailing.width - 12
                spacing: 5
                VeltoText {
                    text: VeltoStrings.text("mac.settings.models.standard")
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    palette: root.palette
                }
                RowText {
                    objectName: "modelsStandardDetail"
                    width: parent.width
                    text: root.model ? root.model.standardDetail : ""
                }
            }
            Item {
                id: standardTrailing
                anchors.right: parent.right
                width: childrenRect.width
                height: childrenRect.height
                InUse {
                    objectName: "modelsStandardInUse"
                    visible: root.model !== null && root.model.standardInUse
                }
                VeltoSecondaryButton {
                    objectName: "modelsStandardUse"
                    visible: root.model !== null && !root.model.standardInUse
                    text: VeltoStrings.text("mac.settings.models.use")
                    // Said with the recogniser it turns on: each row has its own Use.
                    Accessible.name: AppStrings.settingsModelsUseAccessibility(VeltoStrings.text("mac.models.apple.name"))
                    color: root.palette.ink
                    minWidth: 64
                    isEnabled: root.model !== null && root.model.standardUseEnabled
                    palette: root.palette
                    onClicked: root.model.useStandard()
                }
            }
        }
        Row {
            objectName: "modelsLanguagePicker"
            visible: root.model !== null && root.model.showsLanguagePicker
            spacing: 12
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.settings.models.language_title")
                palette: root.palette
            }
            ModelsMenuPicker {
                objectName: "modelsLanguageMenu"
                anchors.verticalCenter: parent.verticalCenter
                items: root.model ? root.model.pickerLanguages : []
                selected: root.model ? root.model.language : ""
                label: VeltoStrings.text("mac.settings.models.language_title")
                palette: root.palette
                onChosen: code => root.model.chooseLanguage(code)
            }
        }
        SettingsDivider { palette: root.palette }
    }

    Column {
        objectName: "modelsEnhancedSection"
        width: root.width
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(enhancedText.height, enhancedTrailing.height)
            Column {
                id: enhancedText
                width: parent.width - enhancedTrailing.width - 12
                spacing: 5
                VeltoText {
                    objectName: "modelsEnhancedTitle"
                    text: root.model ? root.model.enhancedTitle : ""
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    palette: root.palette
                }
                RowText {
                    objectName: "modelsEnhancedDetail"
                    width: parent.width
                    text: root.model ? root.model.enhancedDetail : ""
                }
            }
            Item {
                id: enhancedTrailing
                readonly property string control: root.model ? root.model.enhancedControl : "none"
                anchors.right: parent.right
                width: childrenRect.width
                height: childrenRect.height
                VeltoSecondaryButton {
                    objectName: "modelsEnhancedDownload"
                    visible: enhancedTrailing.control === "download"
                    text: VeltoStrings.text("mac.settings.models.download")
                    Accessible.name: AppStrings.settingsModelsDownloadAccessibility(root.model ? root.model.enhancedTitle : "")
                    color: root.palette.ink
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.model.download()
                }
                InUse {
                    objectName: "modelsEnhancedInUse"
                    visible: enhancedTrailing.control === "inUse"
                }
                VeltoSecondaryButton {
                    objectName: "modelsEnhancedUse"
                    visible: enhancedTrailing.control === "use"
                    text: VeltoStrings.text("mac.settings.models.use")
                    Accessible.name: AppStrings.settingsModelsUseAccessibility(root.model ? root.model.enhancedTitle : "")
                    color: root.palette.ink
                    minWidth: 64
                    palette: root.palette
                    onClicked: root.model.useEnhanced()
                }
            }
        }
        VeltoRowButton {
            id: disclosure
            objectName: "modelsSupportedLanguages"
            text: VeltoStrings.text("mac.settings.models.supported_languages")
            highlightsOnHover: true
            minHeight: 28
            horizontalPadding: 4
            palette: root.palette
            // A disclosure: expanded while the list shows, collapsed otherwise.
            VeltoAccessible.expandable: true
            VeltoAccessible.expanded: root.languagesOpen
            onClicked: root.languagesOpen = !root.languagesOpen
            Row {
                spacing: 6
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: root.languagesOpen ? "chevron.down" : "chevron.right"
                    size: 12
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: disclosure.text
                    palette: root.palette
                    Accessible.ignored: true
                }
            }
        }
        RowText {
            objectName: "modelsSupportedLanguageList"
            visible: root.languagesOpen
            width: parent.width
            text: root.model ? root.model.supportedLanguages : ""
        }
        DownloadProgressView {
            visible: root.model !== null && root.model.enhancedStatus === "progress"
            width: parent.width
            bytes: root.model ? root.model.downloadBytes : 0
            total: root.model ? root.model.downloadTotal : 0
            palette: root.palette
            onCancel: root.model.cancelDownload()
        }
        VeltoText {
            objectName: "modelsDownloadFailure"
            visible: root.model !== null && root.model.enhancedStatus === "failed"
            width: parent.width
            text: root.model ? root.model.failureMessage : ""
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("caption")
            color: root.palette.dangerInk
            palette: root.palette
        }
        Row {
            objectName: "modelsPreparing"
            visible: root.model !== null && root.model.enhancedStatus === "preparing"
            spacing: 8
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 16
                implicitHeight: 16
                running: parent.visible
                Accessible.name: preparingText.text
            }
            VeltoText {
                id: preparingText
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.settings.models.preparing")
                palette: root.palette
            }
        }
    }
}
