import QtQuick
import Velto.Kit
import Velto.Settings

// Help and support: the help centre on the web site, the support address with a copy button,
// and a note on exporting. The group lights up for a focus on export.
SettingsGroup {
    id: root
    property string supportEmail
    property SettingsHelpSupportModel model: SettingsHelpSupportModel { supportEmail: root.supportEmail }

    objectName: "settingsHelpSupportGroup"
    width: parent ? parent.width : 600
    anchor: "export"
    title: VeltoStrings.text("mac.settings.help.support")

    SettingsLinkRow {
        objectName: "helpCenterRow"
        systemName: "globe"
        title: VeltoStrings.text("mac.settings.help.center")
        detail: VeltoStrings.text("mac.settings.help.center_detail")
        linkTitle: VeltoStrings.text("mac.settings.help.open")
        linkName: "helpCenterOpen"
        palette: root.palette
        onLinkActivated: SettingsRowsEnvironment.openWebPage("/help-center")
    }
    SettingsDivider { palette: root.palette }
    SettingsLinkRow {
        objectName: "supportRow"
        systemName: "envelope"
        title: VeltoStrings.text("mac.settings.help.contact")
        detail: root.model.supportEmail
        detailSelectable: true
        palette: root.palette
        VeltoButton {
            objectName: "supportCopy"
            text: VeltoStrings.text(root.model.copiedEmail ? "mac.settings.help.copied" : "mac.settings.help.copy_email")
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: root.model.copySupportEmail()
        }
    }
    SettingsDivider { palette: root.palette }
    SettingsLinkRow {
        objectName: "exportRow"
        systemName: "square.and.arrow.up"
        title: VeltoStrings.text("mac.settings.help.export")
        detail: VeltoStrings.text("mac.settings.export.detail")
        alignTop: true
        palette: root.palette
    }
}
