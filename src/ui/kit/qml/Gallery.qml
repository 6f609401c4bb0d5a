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
    implicitHeight: 1280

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
                PhIcon { systemName: "velto-logo"; size: 28; color: root.palette.accentInk; anchors.verticalCenter: parent.verticalCenter }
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
}
