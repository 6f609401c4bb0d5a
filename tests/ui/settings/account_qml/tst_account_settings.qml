import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews
import Velto.Testing

Item {
    id: stage
    width: 900
    height: 1200

    Component {
        id: pageComponent
        Rectangle {
            width: 860
            height: 1180
            color: VeltoTheme.current.surfaceSunken
            property alias fixture: fixture
            property alias page: page
            AccountSettingsPage {
                id: page
                x: 20
                width: 820
                model: fixture.model
            }
            // Last, so that it goes after the views that show its models.
            AccountSettingsFixture { id: fixture }
        }
    }

    TestCase {
        name: "AccountSettings"
        when: windowShown

        function makePage(parkTwo) {
            const frame = createTemporaryObject(pageComponent, stage)
            verify(frame)
            if (parkTwo) frame.fixture.parkTwo()
            waitForRendering(frame)
            return frame
        }

        function press(frame, name) {
            const button = findChild(frame, name)
            verify(button, name)
            verify(button.visible, name + " visible")
            mouseClick(button)
        }

        function test_pageShowsTheProfileAndItsCards() {
            const frame = makePage(true)
            compare(findChild(frame, "accountDisplayName").text, "Ada Lovelace")
            compare(findChild(frame, "accountEmail").text, "ada@velto.test")
            compare(findChild(frame, "accountInitials").text, "AL")
            for (const anchor of ["account", "passkeys", "accounts", "delete-account"])
                verify(findChild(frame, "settingsGroup." + anchor).visible, anchor)
            compare(findChild(frame, "signOutRow").settingsAnchor, "session")
            tryVerify(() => findChild(frame, "passkey.pk-synced") !== null)
            compare(findChild(frame, "passkeysList").visible, true)
            VeltoTest.verifyAccessible(frame)
        }

        function test_pageIsEmptyWhenSignedOut() {
            const frame = makePage(false)
            frame.fixture.signOut()
            compare(frame.page.height, 0)
        }

        function test_otherAccountsRows() {
            const frame = makePage(true)
            verify(findChild(frame, "currentAccountRow").visible)
            verify(findChild(frame, "inUseBadge").visible)
            const grace = findChild(frame, "parkedAccount.usr_grace")
            verify(findChild(grace, "signInAgainButton").visible)
            const katherine = findChild(frame, "parkedAccount.usr_katherine")
            verify(!findChild(katherine, "signInAgainButton").visible)
            verify(findChild(frame, "signOutAllButton").visible)
            verify(frame.fixture.checks() >= 1)

            mouseClick(findChild(grace, "signInAgainButton"))
            compare(frame.fixture.added(), ["grace@navy.test"])
            frame.fixture.setRecorder("recording")
            verify(!findChild(frame, "addAccountButton").isEnabled)
            verify(!findChild(frame, "signOutAllButton").isEnabled)
            verify(findChild(katherine, "signOutOfButton").isEnabled)
            mouseClick(findChild(katherine, "signOutOfButton"))
            compare(frame.fixture.removed(), ["usr_katherine"])
        }

        function test_signOutButtonFollowsTheRecorder() {
            const frame = makePage(false)
            const button = findChild(frame, "signOutButton")
            frame.fixture.setRecorder("recording")
            verify(!button.isEnabled)
            verify(findChild(frame, "deleteAccountButton").isEnabled)
            frame.fixture.setRecorder("idle")
            verify(button.isEnabled)
            frame.fixture.hold = true
            mouseClick(button)
            compare(frame.fixture.signOuts(), 1)
            compare(button.text, VeltoStrings.text("mac.settings.account.signing_out"))
            verify(!findChild(frame, "deleteAccountButton").isEnabled)
            frame.fixture.release()
            tryCompare(frame.page, "height", 0)
        }

        function test_deleteAsksAndShowsAFailureUnderTheRow() {
            const frame = makePage(false)
            frame.fixture.failDelete("Transfer your workspace first.")
            press(frame, "deleteAccountButton")
            const dialog = findChild(frame, "deleteAccountConfirmation")
            verify(dialog)
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "cancelDeleteAccount"))
            tryVerify(() => !dialog.visible)
            compare(frame.fixture.deletions(), 0)
            verify(!frame.fixture.model.confirmingDelete)

            press(frame, "deleteAccountButton")
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "confirmDeleteAccount"))
            tryVerify(() => findChild(frame, "deleteFailure").visible)
            compare(findChild(frame, "deleteFailure").text, "Transfer your workspace first.")
            tryVerify(() => !dialog.visible)
            // Pressing delete again clears the text before the dialog.
            press(frame, "deleteAccountButton")
            verify(!findChild(frame, "deleteFailure").visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            verify(!frame.fixture.model.confirmingDelete)
        }

        function test_nameEditorSavesWithReturnAndCancelsWithEscape() {
            const frame = makePage(false)
            press(frame, "editNameButton")
            const sheet = findChild(frame, "accountNameEditor")
            verify(sheet)
            tryVerify(() => sheet.opened)
            compare(sheet.width, 400)
            const first = findChild(sheet.contentItem, "firstNameField")
            tryVerify(() => first.activeFocus)
            compare(first.text, "Ada")
            VeltoTest.verifyAccessible(sheet.contentItem)

            first.selectAll()
            keyClick(Qt.Key_Delete)
            verify(!findChild(sheet.contentItem, "nameEditorSave").isEnabled)
            keyClick(Qt.Key_Return)
            verify(sheet.visible)
            for (const c of "Augusta") keyClick(c)
            frame.fixture.failRename("That name can't be used.")
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(sheet.contentItem, "nameEditorFailure").visible)
            compare(findChild(sheet.contentItem, "nameEditorFailure").text, "That name can't be used.")
            verify(sheet.visible)
            compare(first.text, "Augusta")

            // While the save runs Escape does nothing; success closes the sheet with the new name.
            frame.fixture.failRename("")
            frame.fixture.hold = true
            keyClick(Qt.Key_Return)
            verify(frame.fixture.model.nameEditor.saving)
            keyClick(Qt.Key_Escape)
            verify(sheet.visible)
            frame.fixture.release()
            tryVerify(() => !sheet.visible)
            verify(!frame.fixture.model.editingName)
            compare(findChild(frame, "accountDisplayName").text, "Augusta Lovelace")

            press(frame, "editNameButton")
            tryVerify(() => sheet.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
            verify(!frame.fixture.model.editingName)
        }

        function makeRow(fixture) {
            const row = createTemporaryObject(passkeysOnly, stage, {model: fixture.model.passkeys})
            verify(row)
            waitForRendering(row)
            return row
        }

        function test_passkeysRowFailureTryAgainAndAdd() {
            const fixture = createTemporaryObject(fixtureComponent, stage)
            fixture.failLoad("The service is unavailable.")
            const row = makeRow(fixture)
            // A failed first load: the failure and "Try again", no list.
            tryVerify(() => findChild(row, "passkeysLoadFailure").visible)
            compare(findChild(row, "passkeysLoadFailureText").text, "The service is unavailable.")
            verify(!findChild(row, "passkeysList").visible)
            fixture.failLoad("")
            fixture.hold = true
            press(row, "passkeysTryAgain")
            verify(!findChild(row, "passkeysLoadFailure").visible)
            verify(findChild(row, "passkeysLoading").visible)
            fixture.release()
            tryVerify(() => findChild(row, "passkeysList").visible)
            verify(!findChild(row, "passkeysLoading").visible)
            compare(row.model.count, 2)
            compare(findChild(row, "passkeyLastUse").text.length > 0, true)

            // A cancelled sheet sets no message and reloads nothing.
            fixture.hold = false
            const loads = fixture.loads()
            fixture.cancelRegistration(true)
            press(row, "passkeysAddButton")
            tryVerify(() => !row.model.working)
            verify(!findChild(row, "passkeysMessage").visible)
            compare(fixture.loads(), loads)
            compare(row.model.count, 2)

            // A successful add: the message, then the new list.
            fixture.cancelRegistration(false)
            press(row, "passkeysAddButton")
            tryVerify(() => !row.model.working)
            compare(findChild(row, "passkeysMessage").text, VeltoStrings.text("mac.passkeys.settings.added"))
            compare(fixture.loads(), loads + 1)
            compare(row.model.count, 3)
            tryVerify(() => findChild(row, "passkey.pk-3") !== null)
            VeltoTest.verifyAccessible(row)
        }

        function test_addButtonHiddenWithoutAnAuthenticator() {
            const fixture = createTemporaryObject(fixtureComponent, stage)
            fixture.canMakePasskeys(false)
            const row = makeRow(fixture)
            verify(!findChild(row, "passkeysAddButton").visible)
            tryVerify(() => findChild(row, "passkeysList").visible)
        }
    }

    Component {
        id: fixtureComponent
        AccountSettingsFixture {}
    }
    Component {
        id: passkeysOnly
        PasskeysSettingsRow { width: 600 }
    }
}
