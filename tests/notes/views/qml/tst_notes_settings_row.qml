import QtQuick
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Fixtures
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 300
    visible: true

    Component { id: fixtureComponent; NotesSettingsFixture { } }
    Component {
        id: rowComponent
        NotesSettingsRow {
            width: 600
            model: NotesSettingsRowModel { }
        }
    }

    TestCase {
        name: "NotesSettingsRow"
        when: windowShown

        function makeRow(fixture) {
            const row = createTemporaryObject(rowComponent, stage)
            row.model.assist = fixture.assist
            return row
        }

        function test_aBlockingPolicyShowsTheSwitchOffAndDisabledWhateverIsStored() {
            const fixture = createTemporaryObject(fixtureComponent, stage)
            fixture.serve(true)
            fixture.store(true)
            const row = makeRow(fixture)
            const toggle = findChild(row, "notesAfterMeetingSwitch")
            verify(toggle.checked && toggle.enabled)
            verify(!findChild(row, "notesBlocked").visible)

            fixture.serve(false)
            verify(!toggle.checked)
            verify(!toggle.enabled)
            const blocked = findChild(row, "notesBlocked")
            verify(blocked.visible)
            compare(blocked.text, VeltoStrings.text("mac.settings.summaries.workspace_keeps_local"))
            mouseClick(toggle)
            verify(fixture.stored())
            verify(!toggle.checked)

            // The preference reappears once the policy allows notes again.
            fixture.serve(true)
            verify(toggle.checked && toggle.enabled)
            verify(!blocked.visible)
            VeltoTest.verifyAccessible(row)
        }

        function test_aFlipStoresThePreferenceAndTheSwitchShowsIt() {
            const fixture = createTemporaryObject(fixtureComponent, stage)
            fixture.serve(true)
            const row = makeRow(fixture)
            const toggle = findChild(row, "notesAfterMeetingSwitch")
            mouseClick(toggle)
            verify(!fixture.stored())
            verify(!toggle.checked)
            mouseClick(toggle)
            verify(fixture.stored())
            verify(toggle.checked)
        }
    }
}
