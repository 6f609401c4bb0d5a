import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.SpeechModels

// The readiness screen: whether this computer can transcribe the chosen language on the device,
// with the engine's state and the action that moves it on, what works offline, and Continue.
// 560 wide with 40 around; everything is read from the readiness model, which refreshes the
// built-in recogniser when the screen comes on screen.
Item {
    id: root
    property ReadinessModel model: ModelsEnvironment.readiness
    property VeltoPalette palette: VeltoTheme.current
    signal continued()

    objectName: "readinessView"
    implicitWidth: 560
    implicitHeight: column.height + 80
    width: 560
    height: implicitHeight
    Component.onCompleted: if (root.model) root.model.appeared()

    component Bar: Rectangle {
        property real value: 0
        width: 140
        height: 6
        radius: 3
        color: root.palette.surfaceSecondary
        Accessible.role: Accessible.ProgressBar
        Rectangle {
            height: parent.height
            width: parent.width * Math.max(0, Math.min(1, parent.value))
            radius: 3
            color: root.palette.accent
        }
    }
    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: root.palette.hairline
        Accessible.ignored: true
    }

    Column {
        id: column
        x: 40
        y: 40
        width: root.width - 80
        spacing: 24
        visible: root.model !== null

        Column {
            width: parent.width
            spacing: 10
            VeltoText {
                objectName: "readinessTitle"
                width: parent.width
                text: VeltoStrings.text("mac.readiness.title")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.relative(28, VeltoType.Medium, "title2")
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            VeltoText {
                width: parent.width
                text: VeltoStrings.text("mac.readiness.intro")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }

        Rectangle {
            id: card
            objectName: "readinessCard"
            width: parent.width
            height: cardColumn.height
            radius: 12
            color: root.palette.background
            Column {
                id: cardColumn
                width: card.width
                ReadinessRow {
                    objectName: "readinessThisComputer"
                    title: VeltoStrings.text("mac.readiness.this_mac")
                    detail: root.model ? root.model.machineSummary : ""
                    systemImage: "laptopcomputer"
                    palette: root.palette
                    ReadyLabel { text: VeltoStrings.text("mac.readiness.supported"); palette: root.palette }
                }
                Item {
                    visible: root.model !== null && !root.model.builtInAvailable
                    width: parent.width
                    height: unavailable.height + 12
                    VeltoText {
                        id: unavailable
                        objectName: "readinessBuiltInUnavailable"
                        x: 18
                        width: parent.width - 36
                        text: VeltoStrings.text("mac.readiness.apple_unavailable")
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font: VeltoType.style("caption")
                        color: root.palette.warningInk
                        palette: root.palette
                    }
                }
                Divider {}
                ReadinessRow {
                    objectName: "readinessLanguage"
                    title: VeltoStrings.text("mac.readiness.language_title")
                    detail: VeltoStrings.text("mac.readiness.language_detail")
                    systemImage: "globe"
                    palette: root.palette
                    ModelsMenuPicker {
                        objectName: "readinessLanguageMenu"
                        items: root.model ? root.model.languages : []
                        selected: root.model ? root.model.chosenLanguage : ""
                        label: VeltoStrings.text("mac.readiness.language_title")
                        palette: root.palette
                        onChosen: code => root.model.chooseLanguage(code)
                    }
                }
                Divider {}
                ReadinessRow {
                    id: transcriptionRow
                    objectName: "readinessTranscription"
                    readonly property string trailingKind: root.model ? root.model.trailing : ""
                    title: root.model ? root.model.rowTitle : ""
                    detail: root.model ? root.model.rowDetail : ""
                    systemImage: "waveform"
                    palette: root.palette
                    Item {
                        width: childrenRect.width
                        height: childrenRect.height
                        BusyIndicator {
                            objectName: "readinessSpinner"
                            visible: transcriptionRow.trailingKind === "spinner"
                            running: visible
                            implicitWidth: 20
                            implicitHeight: 20
                            Accessible.name: VeltoStrings.text("mac.readiness.checking")
                        }
                        ReadyLabel {
                            objectName: "readinessReady"
                            visible: transcriptionRow.trailingKind === "ready"
                            text: VeltoStrings.text("mac.readiness.ready")
                            palette: root.palette
                        }
                        Column {
                            objectName: "readinessInstalling"
                            visible: transcriptionRow.trailingKind === "installing"
                            spacing: 4
                            Bar {
                                value: root.model ? root.model.installFraction : 0
                                Accessible.name: VeltoStrings.text("mac.readiness.downloading")
                            }
                            VeltoText {
                                text: VeltoStrings.text("mac.readiness.downloading")
                                font: VeltoType.style("caption")
                                palette: root.palette
                            }
                        }
                        VeltoProminentButton {
                            objectName: "readinessTryAgain"
                            visible: transcriptionRow.trailingKind === "tryAgain"
                            text: VeltoStrings.text("mac.readiness.try_again")
                            minWidth: 120
                            palette: root.palette
                            onClicked: root.model.installLanguage()
                        }
                        VeltoProminentButton {
                            objectName: "readinessInstall"
                            visible: transcriptionRow.trailingKind === "install"
                            text: VeltoStrings.text("mac.readiness.download")
                            // Said with what it downloads.
                            Accessible.name: AppStrings.readinessDownloadAccessibility(transcriptionRow.title)
                            minWidth: 120
                            palette: root.palette
                            onClicked: root.model.installLanguage()
                        }
                        VeltoProminentButton {
                            objectName: "readinessDownload"
                            visible: transcriptionRow.trailingKind === "download"
                            text: VeltoStrings.text("mac.readiness.download")
                            // Said with what it downloads.
                            Accessible.name: AppStrings.readinessDownloadAccessibility(transcriptionRow.title)
                            minWidth: 120
                            palette: root.palette
                            onClicked: root.model.downloadWhisper()
                        }
                        Row {
                            objectName: "readinessDownloading"
                            visible: transcriptionRow.trailingKind === "downloading"
                            spacing: 8
                            DownloadProgress {
                                id: whisperFigures
                                bytes: root.model ? root.model.downloadBytes : 0
                                total: root.model ? root.model.downloadTotal : 0
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Bar {
                                    value: root.model ? root.model.downloadFraction : 0
                                    Accessible.name: whisperFigures.readinessAmounts
                                }
                                VeltoText {
                                    objectName: "readinessAmounts"
                                    text: whisperFigures.readinessAmounts
                                    font: VeltoType.style("caption")
                                    palette: root.palette
                                }
                            }
                            VeltoSecondaryButton {
                                objectName: "readinessCancel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: VeltoStrings.text("common.cancel")
                                color: root.palette.ink
                                minWidth: 44
                                palette: root.palette
                                onClicked: root.model.cancelDownload()
                            }
                        }
                        Row {
                            objectName: "readinessOptimizing"
                            visible: transcriptionRow.trailingKind === "optimizing"
                            spacing: 6
                            BusyIndicator {
                                anchors.verticalCenter: parent.verticalCenter
                                running: parent.visible
                                implicitWidth: 16
                                implicitHeight: 16
                                Accessible.name: optimizingText.text
                            }
                            VeltoText {
                                id: optimizingText
                                anchors.verticalCenter: parent.verticalCenter
                                text: VeltoStrings.text("mac.readiness.optimizing")
                                font: VeltoType.style("caption")
                                color: root.palette.inkSecondary
                                palette: root.palette
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: root.palette.hairline
            }
        }

        Column {
            objectName: "readinessNotices"
            width: parent.width
            spacing: 6
            ReadinessNotice {
                objectName: "readinessOfflineNotice"
                width: parent.width
                text: root.model ? root.model.offlineNotice : ""
                systemImage: root.model ? root.model.offlineSymbol : ""
                palette: root.palette
            }
            VeltoText {
                objectName: "readinessFailure"
                visible: text.length > 0
                width: parent.width
                text: root.model ? root.model.failureMessage : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("callout")
                color: root.palette.dangerInk
                palette: root.palette
            }
            VeltoText {
                width: parent.width
                text: VeltoStrings.text("mac.readiness.online_needed")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Item {
                width: parent.width
                height: audioNotice.height + 4
                ReadinessNotice {
                    id: audioNotice
                    objectName: "readinessAudioNotice"
                    y: 4
                    width: parent.width
                    text: root.model ? root.model.audioStatement : ""
                    systemImage: "waveform.slash"
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
        }

        Item {
            width: parent.width
            height: continueButton.height
            VeltoProminentButton {
                id: continueButton
                objectName: "readinessContinue"
                anchors.right: parent.right
                text: VeltoStrings.text("common.continue")
                minWidth: 104
                isEnabled: root.model !== null && root.model.continueEnabled
                palette: root.palette
                onClicked: root.continued()
            }
        }
    }
}
