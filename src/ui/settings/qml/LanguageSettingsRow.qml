import QtQuick
import Velto.Kit
import Velto.Settings

// The display language row of the general page: a pop-up menu of the automatic choice and the
// shipped languages (each named in its own language), its selection read from the account, and
// under it the failure of the last change or, after a success, the note that a restart applies it.
Column {
    id: root
    property LanguageSettingsModel model: LanguageSettingsModel { account: SettingsRowsEnvironment.language }
    property VeltoPalette palette: VeltoTheme.current

    objectName: "languageSettingsRow"
    width: parent ? parent.width : 400
    spacing: 8

    VeltoDropdownMenu {
        id: menu
        objectName: "languageMenu"
        title: root.model.selectionTitle
        accessibleName: VeltoStrings.text("mac.settings.language.title")
        kind: VeltoButtons.Secondary
        size: VeltoButtons.Compact
        isEnabled: !root.model.saving
        palette: root.palette
        label: Component {
            Row {
                spacing: 6
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.selectionTitle
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    palette: root.palette
                    Accessible.ignored: true
                }
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "chevron.down"
                    size: 10
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
        }

        Repeater {
            model: root.model.items
            VeltoDropdownItem {
                required property var modelData
                objectName: "languageItem." + (modelData.code.length > 0 ? modelData.code : "automatic")
                dropdown: menu
                text: modelData.title
                systemImage: root.model.selection === modelData.code ? "checkmark" : ""
                Accessible.checkable: true
                Accessible.checked: root.model.selection === modelData.code
                onTriggered: root.model.choose(modelData.code)
            }
        }
    }

    VeltoText {
        objectName: "languageNote"
        visible: root.model.failed || root.model.changed
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: VeltoStrings.text(root.model.failed ? "mac.settings.language.save_failed" : "mac.settings.language.restart_note")
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.model.failed ? root.palette.dangerInk : root.palette.inkSecondary
        palette: root.palette
    }
}
