import QtQuick
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews

// The settings section at the account page, over the account fixture: with two parked accounts,
// with the name editor open, or after a failed deletion.
Item {
    id: root
    property bool parked: true
    property bool editing: false
    property string deleteFailure
    width: 1180
    height: 1180

    Component.onCompleted: {
        if (root.parked) account.parkTwo()
        account.install()
        if (root.deleteFailure.length > 0) {
            account.failDelete(root.deleteFailure)
            account.model.askToDelete()
            account.model.confirmDelete()
        }
        if (root.editing) account.model.editName()
    }

    SettingsPreviewFrame {
        width: parent.width
        height: parent.height
        category: "account"
    }
    // Last, so that it goes after the views that show its models.
    AccountSettingsFixture { id: account }
}
