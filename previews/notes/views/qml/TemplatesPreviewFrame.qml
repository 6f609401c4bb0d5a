import QtQuick
import Velto.Kit
import Velto.Notes
import Velto.Notes.Previews

// The templates page over the demo templates, as the settings window shows it, with the store
// answering as `setup` says; once the list has come, the search and scope are typed in and a
// sheet, a duplicate (held, or failing into the store's problem) or the delete confirmation is
// opened as asked.
Rectangle {
    id: root
    property string setup: "seed"
    property bool holdsChanges: false
    property string query
    property string scope: "all"
    property string previewId
    property string editId
    property bool opensNew: false
    property string duplicateId
    property string deleteId
    property bool acted: false
    // Drawn once the list has come and what was asked for has started (a duplicate that is not
    // held has ended).
    readonly property bool ready: root.setup === "loading" ? loadingShown.done
                                  : root.acted && (root.holdsChanges || page.model.duplicating === "")
    readonly property alias page: page
    width: 820
    height: 1500
    color: VeltoTheme.current.background

    TemplatesSample { id: sample; setup: root.setup; holdsChanges: root.holdsChanges }

    function act() {
        page.model.query = root.query
        page.model.scope = root.scope
        if (root.previewId !== "") page.model.preview(root.previewId)
        if (root.editId !== "") page.model.edit(root.editId)
        if (root.opensNew) page.model.newTemplate()
        if (root.duplicateId !== "") page.model.duplicate(root.duplicateId)
        if (root.deleteId !== "") page.model.requestDelete(root.deleteId)
        root.acted = true
    }
    Connections {
        target: sample.store
        function onIsLoadingChanged() {
            if (!sample.store.isLoading && !root.acted) root.act()
        }
    }
    Timer {
        id: loadingShown
        property bool done: false
        interval: 300
        running: root.setup === "loading"
        onTriggered: done = true
    }

    TemplatesSettingsView {
        id: page
        x: 40
        y: 32
        width: root.width - 80
        store: sample.store
    }
}
