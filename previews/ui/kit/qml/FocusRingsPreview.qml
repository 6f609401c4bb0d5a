import QtQuick
import Velto.Kit

// The focus ring on each kind of control that takes the keyboard focus, as the appearance draws
// it (the accent, 2 wide) and with increased contrast (ink, 3 wide): buttons of each kind, an icon
// button, a dropdown's trigger and rows, a segment, a list row and a switch.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    color: root.palette.background
    implicitWidth: 820
    implicitHeight: 460

    component Ringed: Item {
        id: ringed
        property bool strong: false
        property real corner: 8
        default property alias content: holder.data
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
        Item { id: holder; anchors.fill: parent }
        VeltoFocusRing {
            shown: true
            cornerRadius: ringed.corner
            increasedContrast: ringed.strong
            palette: root.palette
        }
    }

    component Controls: Column {
        id: controls
        property bool strong: false
        spacing: 22
        VeltoText {
            text: controls.strong ? "Increased contrast" : "Standard"
            font: VeltoType.fixed(13, VeltoType.Semibold)
            palette: root.palette
        }
        Row {
            spacing: 18
            Ringed { strong: controls.strong; VeltoProminentButton { text: "Record"; palette: root.palette } }
            Ringed { strong: controls.strong; VeltoSecondaryButton { text: "Share"; palette: root.palette } }
            Ringed { strong: controls.strong; VeltoQuietButton { text: "Cancel"; palette: root.palette } }
            Ringed {
                strong: controls.strong
                corner: 22
                VeltoIconButton { systemName: "copy"; accessibleName: "Copy"; circular: true; palette: root.palette }
            }
        }
        Row {
            spacing: 18
            Ringed {
                strong: controls.strong
                VeltoDropdownMenu { title: "Standup"; systemImage: "chevron.down"; kind: VeltoButtons.Secondary; palette: root.palette }
            }
            Ringed {
                strong: controls.strong
                corner: 11
                VeltoSegmentedControl { titles: ["Summary", "Transcript"]; selection: 0; palette: root.palette }
            }
            Ringed {
                strong: controls.strong
                corner: 9
                VeltoSwitch { isOn: true; colors: root.palette }
            }
        }
        Rectangle {
            width: 340
            height: 96
            radius: 12
            color: root.palette.surface
            border.color: root.palette.hairline
            Column {
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 3
                Ringed {
                    strong: controls.strong
                    corner: 9 - (controls.strong ? 3 : 2)
                    width: parent.width
                    VeltoDropdownItem { text: "Export as Markdown…"; systemImage: "file-text"; palette: root.palette; width: parent.width }
                }
                VeltoDropdownItem { text: "Delete meeting"; destructive: true; palette: root.palette }
            }
        }
    }

    Row {
        x: 32
        y: 28
        spacing: 48
        Controls { strong: false }
        Controls { strong: true }
    }
}
