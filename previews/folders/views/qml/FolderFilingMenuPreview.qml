import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The filing menu of a meeting filed in the team folder: its button, and beside it what its panel
// holds (the panel is a window of its own, which a view's picture does not take in): the folders
// by qualified name with the team folder ticked, then the new-folder item.
Rectangle {
    id: root
    width: 600
    height: 520
    color: VeltoTheme.current.background
    readonly property var model: sample.filingMenu
    FolderPagesSample { id: sample }
    FolderFilingMenu {
        id: menu
        x: 24
        y: 24
        model: root.model
        folderIds: ["fld_team"]
        filesOnServer: true
    }
    Rectangle {
        x: 24
        y: menu.y + menu.height + 6
        width: 300
        height: rows.implicitHeight + 12
        radius: 10
        color: VeltoTheme.current.fieldSurface
        border.color: VeltoTheme.current.hairline
        Column {
            id: rows
            y: 6
            width: parent.width
            Repeater {
                model: root.model ? root.model.items : []
                VeltoDropdownItem {
                    required property var modelData
                    width: rows.width
                    text: modelData.text
                    systemImage: modelData.checked ? "checkmark" : ""
                    isEnabled: modelData.enabled
                }
            }
            Rectangle { width: rows.width; height: 1; color: VeltoTheme.current.hairline }
            VeltoDropdownItem {
                width: rows.width
                text: VeltoStrings.text("mac.folders.filing.new")
                isEnabled: root.model !== null && root.model.newEnabled
            }
        }
    }
}
