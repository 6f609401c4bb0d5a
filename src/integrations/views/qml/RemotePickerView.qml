import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations

// The remote option picker: the chosen options as chips (with remove buttons in a multiple or
// clearable picker), the button that opens the inline panel, and the panel with its search row and
// the loading, failed or loaded results, paged by show more. The model does the searching and the
// choosing; the surrounding controls' enabled flag shows or hides the panel.
Column {
    id: root
    property RemotePickerModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool panelShown: root.model !== null && root.model.panelShown

    objectName: "remotePicker"
    spacing: 8

    Binding {
        target: root.model
        property: "enabled"
        value: root.enabled
        when: root.model !== null
        restoreMode: Binding.RestoreNone
    }

    Flow {
        objectName: "remotePickerHeader"
        width: parent.width
        spacing: 8

        VeltoText {
            objectName: "remotePickerNoneChosen"
            visible: root.model !== null && root.model.chips.length === 0
            height: toggle.height
            verticalAlignment: Text.AlignVCenter
            text: VeltoStrings.text("mac.settings.remote_picker.none_chosen")
            color: root.palette.inkSecondary
            palette: root.palette
        }

        Repeater {
            model: root.model ? root.model.chips : []
            delegate: Item {
                id: chip
                required property var modelData
                required property int index
                objectName: "remotePickerChip." + chip.modelData.id
                width: capsule.width
                height: Math.max(toggle.height, capsule.height)
                Rectangle {
                    id: capsule
                    anchors.verticalCenter: parent.verticalCenter
                    height: Math.max(chipRow.implicitHeight + 8, 24)
                    width: chipRow.implicitWidth + 20
                    radius: height / 2
                    color: root.palette.surfaceSecondary
                    border.color: root.palette.hairline
                    border.width: 1
                    Row {
                        id: chipRow
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        VeltoText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.label
                            elide: Text.ElideNone
                            font: VeltoType.fixed(12.5, VeltoType.Medium)
                            color: root.palette.ink
                            palette: root.palette
                        }
                        VeltoIconButton {
                            objectName: "remotePickerRemove"
                            visible: root.model !== null && root.model.chipsRemovable
                            anchors.verticalCenter: parent.verticalCenter
                            width: 44
                            height: 18
                            systemName: "xmark"
                            glyphSize: 12
                            visualSize: 18
                            kind: VeltoButtons.Quiet
                            isEnabled: root.enabled
                            palette: root.palette
                            accessibleName: root.model ? root.model.removeAccessibleName(chip.index) : ""
                            onClicked: root.model.removeChip(chip.index)
                        }
                    }
                }
            }
        }

        VeltoButton {
            id: toggle
            objectName: "remotePickerToggle"
            text: root.model ? root.model.toggleTitle : ""
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            isEnabled: root.enabled
            palette: root.palette
            Accessible.name: root.model ? root.model.toggleAccessibleName : ""
            onClicked: root.model.toggle()
        }
    }

    Rectangle {
        id: panel
        objectName: "remotePickerPanel"
        visible: root.panelShown
        width: Math.min(360, root.width)
        height: visible ? panelColumn.implicitHeight + 20 : 0
        radius: 10
        color: Qt.rgba(root.palette.surfaceSecondary.r, root.palette.surfaceSecondary.g, root.palette.surfaceSecondary.b, 0.55)
        border.color: root.palette.hairline
        border.width: 1

        Column {
            id: panelColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            Rectangle {
                objectName: "remotePickerSearchRow"
                width: parent.width
                height: 32
                radius: 8
                color: root.palette.surface
                border.color: root.palette.hairlineStrong
                border.width: 1
                PhIcon {
                    id: glass
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "magnifyingglass"
                    size: 14
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
                TextField {
                    id: search
                    objectName: "remotePickerSearch"
                    anchors.left: glass.right
                    anchors.leftMargin: 8
                    anchors.right: clear.visible ? clear.left : parent.right
                    anchors.rightMargin: clear.visible ? 8 : 10
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 0
                    rightPadding: 0
                    background: null
                    font: VeltoType.fixed(13, VeltoType.Regular)
                    color: root.palette.ink
                    placeholderText: VeltoStrings.text("mac.settings.remote_picker.search")
                    placeholderTextColor: root.palette.inkTertiary
                    text: root.model ? root.model.query : ""
                    onTextEdited: root.model.query = search.text
                    Accessible.name: VeltoStrings.text("mac.settings.remote_picker.search")
                }
                SettingsClearFieldButton {
                    id: clear
                    objectName: "remotePickerClear"
                    visible: search.text !== ""
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    palette: root.palette
                    accessibleName: VeltoStrings.text("mac.settings.search.clear")
                    onClicked: root.model.query = ""
                }
            }

            Row {
                objectName: "remotePickerFailed"
                visible: root.model !== null && root.model.failed
                spacing: 8
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.settings.remote_picker.load_failed")
                    font: VeltoType.fixed(12.5, VeltoType.Regular)
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                VeltoRowButton {
                    objectName: "remotePickerRetry"
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("common.try_again")
                    palette: root.palette
                    Accessible.name: root.model ? root.model.retryAccessibleName : ""
                    onClicked: root.model.retry()
                    VeltoText {
                        text: VeltoStrings.text("common.try_again")
                        font: VeltoType.fixed(12.5, VeltoType.Medium)
                        color: root.palette.accentInk
                        palette: root.palette
                        Accessible.ignored: true
                    }
                }
            }

            BusyIndicator {
                objectName: "remotePickerLoading"
                visible: root.model !== null && root.model.loading
                running: visible
                topPadding: 4
                bottomPadding: 4
                leftPadding: 0
                implicitWidth: 24
                implicitHeight: 24
                Accessible.name: VeltoStrings.text("common.loading")
            }

            VeltoText {
                objectName: "remotePickerNothingFound"
                visible: root.model !== null && root.model.loaded && root.model.options.length === 0
                topPadding: 4
                bottomPadding: 4
                text: VeltoStrings.text("mac.settings.remote_picker.nothing_found")
                font: VeltoType.fixed(12.5, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }

            Flickable {
                id: scroller
                objectName: "remotePickerResults"
                visible: root.model !== null && root.model.loaded
                width: parent.width
                height: Math.min(200, results.implicitHeight)
                contentHeight: results.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

                Column {
                    id: results
                    width: scroller.width
                    spacing: 3
                    Repeater {
                        model: root.model ? root.model.options : []
                        delegate: VeltoRowButton {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "remotePickerResult." + row.modelData.id
                            width: results.width
                            text: row.modelData.label
                            palette: root.palette
                            onClicked: root.model.chooseResult(row.index)
                            VeltoText {
                                x: 8
                                width: row.width - 16
                                topPadding: 5
                                bottomPadding: 5
                                text: row.modelData.label
                                color: root.palette.ink
                                palette: root.palette
                                Accessible.ignored: true
                            }
                        }
                    }
                    VeltoRowButton {
                        id: more
                        objectName: "remotePickerMore"
                        visible: root.model !== null && root.model.hasMore
                        isEnabled: root.model !== null && !root.model.loadingMore
                        text: root.model ? root.model.moreTitle : ""
                        palette: root.palette
                        onClicked: root.model.showMore()
                        VeltoText {
                            topPadding: 5
                            bottomPadding: 5
                            x: 8
                            text: more.text
                            color: root.palette.inkSecondary
                            palette: root.palette
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
