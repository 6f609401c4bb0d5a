import QtQuick
import Velto.Kit
import Velto.Settings

// The about card of the help page: the product's mark, name and version, the update check when
// the build has an updater, and the legal line. Lit like a settings group while the page
// highlights the about anchor.
Column {
    id: root
    property string version
    property VeltoPalette palette: VeltoTheme.current
    property string highlighted: SettingsEnvironment.highlighted
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    readonly property SettingsUpdater updater: SettingsRowsEnvironment.updater
    readonly property bool lit: root.highlighted === "about"

    component LegalLink: VeltoText {
        id: link
        required property string page
        font: VeltoType.fixed(12, VeltoType.Medium)
        color: root.palette.accentInk
        palette: root.palette
        activeFocusOnTab: true
        Accessible.role: Accessible.Link
        Accessible.name: link.text
        Accessible.onPressAction: SettingsRowsEnvironment.openWebPage(link.page)
        Keys.onReturnPressed: SettingsRowsEnvironment.openWebPage(link.page)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: SettingsRowsEnvironment.openWebPage(link.page) }
    }

    objectName: "settingsAboutCard"
    width: parent ? parent.width : 600
    spacing: 10

    VeltoText {
        objectName: "aboutHeading"
        x: 4
        width: root.width - 8
        text: VeltoStrings.text("mac.settings.anchor.about")
        font: VeltoType.relative(15, VeltoType.Semibold, "headline")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }

    Item {
        width: root.width
        height: card.height
        Rectangle {
            // The card's soft shadow.
            y: 2
            width: card.width
            height: card.height
            radius: 14
            color: Qt.rgba(0, 0, 0, 0.03)
        }
        Rectangle {
            id: card
            objectName: "aboutCard"
            width: parent.width
            height: content.height + 40
            radius: 14
            color: root.palette.surface
            Column {
                id: content
                x: 20
                y: 20
                width: card.width - 40
                spacing: 16

                Item {
                    objectName: "aboutIdentity"
                    width: content.width
                    height: Math.max(52, identityTexts.height, checkButton.visible ? checkButton.height : 0)
                    Rectangle {
                        id: logoTile
                        anchors.verticalCenter: parent.verticalCenter
                        width: 52
                        height: 52
                        radius: 13
                        color: root.palette.surfaceSecondary
                        border.width: 1
                        border.color: root.palette.hairline
                        VeltoLogo {
                            anchors.centerIn: parent
                            size: 30
                            palette: root.palette
                        }
                    }
                    Column {
                        id: identityTexts
                        x: logoTile.width + 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - (checkButton.visible ? checkButton.width + 12 : 0)
                        spacing: 4
                        VeltoText {
                            objectName: "aboutName"
                            width: parent.width
                            text: VeltoStrings.text("Velto")
                            font: VeltoType.relative(20, VeltoType.Semibold, "headline")
                            color: root.palette.ink
                            palette: root.palette
                        }
                        TextEdit {
                            objectName: "aboutVersion"
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            text: root.version
                            font: VeltoType.fixed(13, VeltoType.Regular)
                            color: root.palette.inkSecondary
                            selectionColor: root.palette.accentSoft
                            selectedTextColor: root.palette.ink
                            Accessible.role: Accessible.StaticText
                            Accessible.name: root.version.length > 0 ? root.version : VeltoStrings.text("Velto")
                        }
                    }
                    VeltoButton {
                        id: checkButton
                        objectName: "aboutCheckForUpdates"
                        visible: root.updater !== null
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.menu.commands.check_for_updates")
                        kind: VeltoButtons.Secondary
                        size: VeltoButtons.Compact
                        minWidth: 44
                        isEnabled: root.updater !== null && root.updater.canCheck
                        palette: root.palette
                        onClicked: SettingsRowsEnvironment.checkForUpdates()
                    }
                }

                SettingsDivider { palette: root.palette }

                Item {
                    objectName: "aboutLegal"
                    width: content.width
                    height: Math.max(copyright.height, privacy.height)
                    VeltoText {
                        id: copyright
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - links.width - 8
                        text: VeltoStrings.text("mac.settings.help.copyright")
                        font: VeltoType.fixed(12, VeltoType.Regular)
                        color: root.palette.inkTertiary
                        palette: root.palette
                    }
                    Row {
                        id: links
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        LegalLink {
                            id: privacy
                            objectName: "aboutPrivacyLink"
                            page: "/privacy-policy"
                            text: VeltoStrings.text("mac.settings.help.privacy")
                        }
                        LegalLink {
                            objectName: "aboutTermsLink"
                            page: "/terms"
                            text: VeltoStrings.text("mac.settings.help.terms")
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "aboutCardOutline"
            anchors.fill: card
            radius: 14
            color: "transparent"
            border.width: root.lit ? 2 : 1
            border.color: root.lit ? root.palette.selection : root.increasedContrast ? root.palette.outline : root.palette.hairline
            Behavior on border.color {
                enabled: !AccessibilitySettings.reduceMotion
                ColorAnimation { duration: root.lit ? 240 : 300; easing.type: Easing.OutQuad }
            }
        }
    }
}
