import QtQuick
import Velto.Kit
import Velto.Settings

// The display language row of the general page: a pop-up menu of the automatic choice and the
// shipped languages (each named in its own language), its selection read from the account, and
// under it the failure of the last change or, after a success, the note that a restart applies it.
SettingsChoiceRow {
    id: root
    property LanguageSettingsModel model: LanguageSettingsModel { account: SettingsRowsEnvironment.language }

    objectName: "languageSettingsRow"
    menuName: "languageMenu"
    itemName: "languageItem"
    noteName: "languageNote"
    accessibleName: VeltoStrings.text("mac.settings.language.title")
    choices: root.model.items.map(item => ({ value: item.code, title: item.title,
                                              name: item.code.length > 0 ? item.code : "automatic" }))
    selection: root.model.selection
    selectionTitle: root.model.selectionTitle
    choosable: !root.model.saving
    note: root.model.failed || root.model.changed
          ? VeltoStrings.text(root.model.failed ? "mac.settings.language.save_failed" : "mac.settings.language.restart_note")
          : ""
    noteIsFailure: root.model.failed
    onChosen: value => root.model.choose(value)
}
