import QtQuick
import Velto.Kit
import QtQuick.Controls

// The kit at a glance: every colour token, the type styles and weights, and the icon map, in the
// palette it is given (light or dark).
Rectangle {
    id: root
    objectName: "kitGallery"
    property VeltoPalette palette: VeltoTheme.current
    color: root.palette.background
    implicitWidth: 960
    implicitHeight: 1900

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true

        Column {
            id: content
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 20

            Row {
                spacing: 12
                VeltoLogo { size: 28; palette: root.palette; color: root.palette.accentInk; anchors.verticalCenter: parent.verticalCenter }
                VeltoText {
                    objectName: "galleryTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.palette.isDark ? "Kit gallery · dark" : "Kit gallery · light"
                    palette: root.palette
                    font: VeltoType.style("largeTitle", VeltoType.Bold)
                }
                Button {
                    id: galleryButton
                    objectName: "galleryButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Switch appearance"
                    Accessible.name: "Switch appearance"
                    onClicked: VeltoTheme.appearance = VeltoTheme.isDark ? "light" : "dark"
                }
            }

            VeltoText { text: "Buttons"; palette: root.palette; font: VeltoTheme.headline }
            Grid {
                objectName: "galleryButtons"
                columns: 4
                rowSpacing: 10
                columnSpacing: 12
                Repeater {
                    model: [
                        { kind: VeltoButtons.Primary, title: "Primary", destructive: false },
                        { kind: VeltoButtons.Primary, title: "Delete (role)", destructive: true },
                        { kind: VeltoButtons.Secondary, title: "Secondary", destructive: false },
                        { kind: VeltoButtons.Secondary, title: "Remove (role)", destructive: true },
                        { kind: VeltoButtons.Quiet, title: "Quiet", destructive: false },
                        { kind: VeltoButtons.Link, title: "Link", destructive: false },
                        { kind: VeltoButtons.Destructive, title: "Destructive", destructive: false },
                        { kind: VeltoButtons.DestructiveQuiet, title: "Destructive quiet", destructive: false },
                        { kind: VeltoButtons.DestructiveSecondary, title: "Destructive secondary", destructive: false },
                        { kind: VeltoButtons.Primary, title: "Disabled", destructive: false, disabled: true },
                        { kind: VeltoButtons.Secondary, title: "Disabled", destructive: false, disabled: true },
                        { kind: VeltoButtons.Quiet, title: "Disabled", destructive: false, disabled: true },
                    ]
                    delegate: VeltoButton {
                        required property var modelData
                        required property int index
                        objectName: "galleryButton" + index
                        text: modelData.title
                        kind: modelData.kind
                        destructive: modelData.destructive
                        isEnabled: !modelData.disabled
                        minWidth: 120
                        palette: root.palette
                    }
                }
            }
            Row {
                spacing: 12
                VeltoButton { text: "Compact"; size: VeltoButtons.Compact; kind: VeltoButtons.Secondary; palette: root.palette }
                VeltoButton { text: "Inline"; size: VeltoButtons.Inline; kind: VeltoButtons.Secondary; palette: root.palette }
                VeltoButton { text: "Sidebar"; size: VeltoButtons.Sidebar; kind: VeltoButtons.Quiet; systemImage: "gear"; palette: root.palette }
                VeltoProminentButton { text: "Flat colour"; color: VeltoTheme.light.teal; palette: root.palette }
                VeltoIconButton {
                    id: tooltipIcon
                    objectName: "tooltipIconButton"
                    systemName: "xmark"
                    visualSize: 36
                    circular: true
                    accessibleName: "Close"
                    palette: root.palette
                    VeltoIconTooltip { id: galleryTooltip; objectName: "galleryTooltip"; title: "Close"; below: true }
                }
                // A tooltip as it shows, with its shadow.
                VeltoIconButton {
                    objectName: "tooltipShownButton"
                    systemName: "exclamationmark.circle"
                    visualSize: 36
                    circular: true
                    accessibleName: "About"
                    palette: root.palette
                    VeltoIconTooltip { title: "Shown with its shadow"; Component.onCompleted: show(true) }
                }
                VeltoIconButton {
                    objectName: "iconButton20"
                    systemName: "gear"
                    visualSize: 20
                    kind: VeltoButtons.Quiet
                    accessibleName: "Settings"
                    palette: root.palette
                }
            }
            Row {
                spacing: 12
                VeltoRowButton {
                    objectName: "galleryRow"
                    text: "Row"
                    horizontalPadding: 10
                    minHeight: 32
                    palette: root.palette
                    VeltoText { text: "A row"; palette: root.palette }
                }
                VeltoRowButton {
                    text: "Selected row"
                    horizontalPadding: 10
                    minHeight: 32
                    isSelected: true
                    highlightsOnHover: false
                    palette: root.palette
                    VeltoText { text: "Selected row"; palette: root.palette }
                }
                VeltoRowButton {
                    text: "Disabled row"
                    horizontalPadding: 10
                    minHeight: 32
                    isEnabled: false
                    palette: root.palette
                    VeltoText { text: "Disabled row"; palette: root.palette }
                }
                VeltoDropdownMenu {
                    id: galleryDropdown
                    objectName: "galleryDropdown"
                    title: "Options"
                    systemImage: "ellipsis"
                    kind: VeltoButtons.Secondary
                    palette: root.palette
                    VeltoDropdownItem { objectName: "galleryRename"; text: "Rename"; systemImage: "pencil" }
                    VeltoDropdownMenu {
                        objectName: "galleryNested"
                        title: "Move to"
                        systemImage: "folder"
                        VeltoDropdownItem { objectName: "galleryNestedRow"; text: "Team notes" }
                        VeltoDropdownItem { text: "Personal" }
                    }
                    VeltoDropdownItem { objectName: "galleryDelete"; text: "Delete"; systemImage: "trash"; destructive: true }
                }
                VeltoSecondaryButton {
                    objectName: "galleryShowAlert"
                    text: "Show alert"
                    palette: root.palette
                    onClicked: galleryAlert.open()
                }
            }

            VeltoText { text: "Segments, tabs and marks"; palette: root.palette; font: VeltoTheme.headline }
            Row {
                spacing: 24
                VeltoSegmentedControl {
                    objectName: "gallerySegmented"
                    titles: ["Live", "Notes", "Ask"]
                    selection: 1
                    accessibilityTitle: "View"
                    palette: root.palette
                }
                MeetingReadingTabs {
                    width: 300
                    showsDivider: true
                    palette: root.palette
                }
                VeltoSelectionIcon { isSelected: true; palette: root.palette; anchors.verticalCenter: parent.verticalCenter }
                VeltoSelectionIcon { isSelected: false; palette: root.palette; anchors.verticalCenter: parent.verticalCenter }
                VeltoLogo { size: 32; palette: root.palette; anchors.verticalCenter: parent.verticalCenter }
            }
            VeltoMeetingCardStyle {
                width: 420
                accessibleName: "Weekly planning"
                palette: root.palette
                Column {
                    spacing: 4
                    VeltoText { text: "Weekly planning"; palette: root.palette; font: VeltoType.fixed(14, VeltoType.Semibold) }
                    VeltoText { text: "Tuesday, 10:00 · 45 min"; palette: root.palette; color: root.palette.inkSecondary }
                }
            }

            VeltoText { text: "Colours"; palette: root.palette; font: VeltoTheme.headline }
            Flow {
                objectName: "gallerySwatches"
                width: parent.width
                spacing: 8
                Repeater {
                    model: VeltoTheme.tokenNames
                    delegate: Rectangle {
                        required property string modelData
                        width: 140
                        height: 56
                        radius: 8
                        color: root.palette.surface
                        border.color: root.palette.hairline
                        Rectangle {
                            x: 8; y: 8; width: 40; height: 40; radius: 6
                            color: root.palette.color(parent.modelData)
                            border.color: root.palette.hairlineStrong
                        }
                        VeltoText {
                            x: 56; y: 10; width: 80
                            text: parent.modelData
                            palette: root.palette
                            font: VeltoType.fixed(11, VeltoType.Medium)
                        }
                        VeltoText {
                            x: 56; y: 30; width: 80
                            text: String(root.palette.color(parent.modelData)).toUpperCase()
                            palette: root.palette
                            color: root.palette.inkSecondary
                            font: VeltoType.fixed(10, VeltoType.Regular, true)
                        }
                    }
                }
            }

            VeltoText { text: "Type"; palette: root.palette; font: VeltoTheme.headline }
            Column {
                spacing: 6
                Repeater {
                    model: ["largeTitle", "title", "title2", "title3", "headline", "subheadline", "body", "callout", "footnote", "caption", "caption2"]
                    delegate: VeltoText {
                        required property string modelData
                        text: modelData + " — The quick brown fox jumps over the lazy dog"
                        palette: root.palette
                        font: VeltoType.style(modelData)
                    }
                }
                Row {
                    spacing: 14
                    Repeater {
                        model: [VeltoType.UltraLight, VeltoType.Thin, VeltoType.Light, VeltoType.Regular, VeltoType.Medium,
                                VeltoType.Semibold, VeltoType.Bold, VeltoType.Heavy, VeltoType.Black]
                        delegate: VeltoText {
                            required property int modelData
                            text: VeltoType.fontName(modelData).replace("VeltoCabinetDana-", "")
                            palette: root.palette
                            font: VeltoType.fixed(15, modelData)
                        }
                    }
                }
                VeltoText {
                    text: "Monospace 0123456789 {}[]()"
                    palette: root.palette
                    font: VeltoType.fixed(13, VeltoType.Regular, true)
                }
                VeltoText {
                    objectName: "galleryPlainText"
                    text: "<b>Plain text stays plain</b> <img src=\"https://example.invalid/x.png\">"
                    palette: root.palette
                    color: root.palette.inkSecondary
                }
            }

            VeltoText { text: "Icons"; palette: root.palette; font: VeltoTheme.headline }
            Flow {
                objectName: "galleryIcons"
                width: parent.width
                spacing: 6
                Repeater {
                    model: PhIcons.symbolNames()
                    delegate: Column {
                        required property string modelData
                        width: 104
                        spacing: 4
                        PhIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            systemName: parent.modelData
                            size: 24
                            palette: root.palette
                        }
                        VeltoText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: parent.modelData
                            palette: root.palette
                            color: root.palette.inkSecondary
                            font: VeltoType.fixed(9, VeltoType.Regular)
                        }
                    }
                }
            }

            PhUnavailableView {
                width: 360
                height: 160
                title: "Nothing here yet"
                message: "Empty states centre their icon, title and message."
                icon: "magnifyingglass"
                palette: root.palette
            }
        }
    }

    // An alert of the kit: on the accessibility bus an alert named by its title.
    VeltoDialog {
        id: galleryAlert
        objectName: "galleryAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        focus: true
        alert: true
        title: "Saved"
        accessibleDescription: "The note was saved."
        closePolicy: Popup.CloseOnEscape
        standardButtons: Dialog.Ok
        Label { text: "The note was saved." }
    }
}
