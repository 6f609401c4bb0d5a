import QtQuick
import QtTest
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews
import Velto.Testing

Item {
    id: stage
    width: 1000
    height: 900

    Component { id: rowsFixture; SettingsRowsFixture {} }
    Component { id: whatLeaves; WhatLeavesThisComputerView { width: 700 } }
    Component {
        id: audioGroup
        Column {
            width: 600
            spacing: 12
            RecordAudioByDefaultRow { width: parent.width }
            AudioRetentionText { width: parent.width }
        }
    }
    Component { id: liveAssist; LiveAssistSettingsRows { width: 640 } }
    Component { id: callDetection; CallDetectionSettingsRows { width: 600 } }
    Component { id: meetingMode; MeetingModeSettingsRow { width: 900 } }

    TestCase {
        name: "SettingsMeetingRows"
        when: windowShown

        function fixture() {
            const f = createTemporaryObject(rowsFixture, stage)
            verify(f)
            f.install()
            return f
        }
        function make(component) {
            const item = createTemporaryObject(component, stage)
            verify(item)
            waitForRendering(item)
            return item
        }
        function text(key) { return VeltoStrings.text(key) }
        function badge(view, row) {
            const fact = findChild(view, "whatLeavesFact." + row)
            verify(fact, "row " + row)
            return findChild(fact, "whatLeavesBadge")
        }

        // The statements of an unknown policy, local meetings and notes after each meeting, then
        // the organisation's notices once its policy keeps meetings local or tells of meeting times.
        function test_whatLeavesStatementsAndNotices() {
            const f = fixture()
            f.usePolicy("unknown")
            f.setPreferredMode("local")
            f.setNotesAfterMeeting(true)
            f.setUsesCloud(false)
            f.setCalendar("none")
            const view = make(whatLeaves)
            VeltoTest.verifyAccessible(view)
            const expected = ["status_local", "status_ephemeral", "status_local", "status_when_asking",
                              "status_when_shared", "status_not_connected"]
            const quiet = [true, false, true, false, true, true]
            for (let i = 0; i < 6; ++i) {
                const b = badge(view, i)
                compare(findChild(b, "whatLeavesBadgeText").text, text("mac.settings.what_leaves." + expected[i]), "row " + i)
                verify(Qt.colorEqual(b.color, quiet[i] ? VeltoTheme.current.surfaceSecondary : VeltoTheme.current.accentSoft),
                       "row " + i)
            }
            const first = findChild(view, "whatLeavesFact.0")
            verify(first.Accessible.name.indexOf(text("mac.settings.what_leaves.audio_title")) === 0)
            verify(first.Accessible.name.indexOf(text("mac.settings.what_leaves.status_local")) > 0)
            verify(!findChild(view, "whatLeavesLocalNotice").visible)
            verify(!findChild(view, "whatLeavesMeetingTimes").visible)

            // The same page follows the settings at once.
            f.setNotesAfterMeeting(false)
            compare(findChild(badge(view, 1), "whatLeavesBadgeText").text, text("mac.settings.what_leaves.status_local"))
            f.setPreferredMode("cloud")
            compare(findChild(badge(view, 1), "whatLeavesBadgeText").text, text("mac.settings.what_leaves.status_synced"))
            compare(findChild(badge(view, 2), "whatLeavesBadgeText").text, text("mac.settings.what_leaves.status_cloud_only"))

            f.usePolicy("local")
            const notice = findChild(view, "whatLeavesLocalNotice")
            tryVerify(() => notice.visible)
            verify(notice.text.indexOf("Northwind Team") === 0)
            compare(findChild(badge(view, 2), "whatLeavesBadgeText").text, text("mac.settings.what_leaves.status_local"))

            f.usePolicy("open")
            tryVerify(() => findChild(view, "whatLeavesMeetingTimes").visible)
            verify(findChild(view, "whatLeavesTimesDivider").visible)
            verify(!notice.visible)
            verify(findChild(view, "whatLeavesMeetingTimesText").text.length > 0)
            f.setCalendar("reconnect")
            compare(findChild(badge(view, 5), "whatLeavesBadgeText").text, text("mac.settings.what_leaves.status_not_connected"))
            f.setCalendar("working")
            compare(findChild(badge(view, 5), "whatLeavesBadgeText").text, text("mac.settings.what_leaves.status_connected"))
        }

        // The record-audio switch writes the device preference and the sentence under it follows.
        function test_recordAudioAndItsSentence() {
            const f = fixture()
            f.setRecordsAudio(false)
            const group = make(audioGroup)
            VeltoTest.verifyAccessible(group)
            const sentence = findChild(group, "audioRetentionText")
            compare(sentence.text, text("mac.settings.audio.statement_pressed"))
            const toggle = findChild(group, "recordAudioSwitch")
            compare(toggle.Accessible.name, text("mac.settings.audio.record_every"))
            mouseClick(toggle)
            verify(f.recordsAudio())
            verify(toggle.checked)
            compare(sentence.text, text("mac.settings.audio.statement_every"))
            f.setRecordsAudio(false)
            verify(!toggle.checked)
            compare(sentence.text, text("mac.settings.audio.statement_pressed"))
        }

        function test_liveAssistBlockedShowsTheLineAlone() {
            const f = fixture()
            f.usePolicy("blocked")
            const rows = make(liveAssist)
            const line = findChild(rows, "liveAssistBlocked")
            verify(line.visible)
            compare(line.text, text("mac.settings.live_assist.workspace_off"))
            verify(!findChild(rows, "liveAssistScreenSwitch").visible)
            verify(!findChild(rows, "liveAssistScreenNotice").visible)
            f.usePolicy("open")
            tryVerify(() => findChild(rows, "liveAssistScreenSwitch").visible)
            verify(!line.visible)
        }

        // The notice shows while the switch is on and screen capture is missing; its button asks,
        // then opens the settings after a refusal; turning the switch off stores false.
        function test_liveAssistScreenNotice() {
            const f = fixture()
            f.usePolicy("open")
            f.setScreenRecording("notAsked")
            const rows = make(liveAssist)
            VeltoTest.verifyAccessible(rows)
            const toggle = findChild(rows, "liveAssistScreenSwitch")
            const notice = findChild(rows, "liveAssistScreenNotice")
            const button = findChild(rows, "liveAssistScreenButton")
            verify(toggle.checked)
            verify(notice.visible)
            verify(button.visible)
            compare(button.text, text("mac.settings.permissions.allow"))
            mouseClick(button)
            compare(f.screenRequests(), 1)
            tryCompare(button, "text", text("mac.settings.permissions.open_settings"))
            mouseClick(button)
            compare(f.openedPanes(), ["Privacy_ScreenCapture"])

            mouseClick(toggle)
            verify(!toggle.checked)
            verify(!notice.visible)
            compare(f.stored("assist.sendScreen"), false)
            f.setScreenRecording("denied")
            verify(!notice.visible)

            // A desktop that asks at each capture: the notice, without a button.
            mouseClick(toggle)
            f.setScreenRecording("notAsked", false)
            verify(notice.visible)
            verify(!button.visible)
            f.setScreenRecording("granted")
            verify(!notice.visible)
        }

        function test_callDetectionSwitchesReachThePreferences() {
            const f = fixture()
            f.signIn("usr_calls")
            const rows = make(callDetection)
            VeltoTest.verifyAccessible(rows)
            compare(rows.columns, 2)
            const zoom = findChild(rows, "callDetectionSwitch.zoom")
            const discord = findChild(rows, "callDetectionSwitch.discord")
            verify(zoom.checked && discord.checked)
            compare(zoom.Accessible.name, AppStrings.settingsCallDetectionOfferToggle("Zoom"))
            mouseClick(discord)
            mouseClick(zoom)
            compare(f.stored("detection.ignored"), ["discord", "zoom"])
            verify(!zoom.checked && !discord.checked)
            mouseClick(discord)
            compare(f.stored("detection.ignored"), ["zoom"])

            const stop = findChild(rows, "callDetectionStopSwitch")
            verify(stop.checked)
            mouseClick(stop)
            compare(f.stored("detection.stopWhenCallEnds"), false)
            verify(!stop.checked)

            // Another account keeps its own values, and the switches follow the change.
            f.signIn("usr_other")
            verify(stop.checked)
            verify(zoom.checked)
            f.signIn("usr_calls")
            verify(!stop.checked)
            verify(!zoom.checked)
            verify(discord.checked)
        }

        function test_callDetectionGridAdaptsAndNamesStayOnOneLine() {
            fixture()
            const rows = make(callDetection)
            const cards = ["googleMeet", "zoom", "teams", "slack", "webex", "faceTime", "discord"]
                .map(s => findChild(rows, "callDetectionCard." + s))
            // The grid lays its cards out when it is next polished: wait for that, not for a frame.
            rows.width = 469
            compare(rows.columns, 1)
            tryVerify(() => cards[1].y > cards[0].y)
            compare(cards[0].x, cards[1].x)
            rows.width = 470
            compare(rows.columns, 2)
            tryVerify(() => cards[1].y === cards[0].y && cards[1].x - cards[0].x - cards[0].width === 10, 5000,
                      "two cards side by side, 10 apart")
            compare(cards[2].y - cards[0].y - cards[0].height, 8)
            for (const card of cards) {
                const name = findChild(card, "callDetectionName")
                compare(name.lineCount, 1)
                const toggle = findChild(card, "callDetectionSwitch." + card.objectName.split(".")[1])
                compare(toggle.x + toggle.width, card.width - 12)
            }
        }

        function test_meetingModeWithoutTheRecordingRole() {
            const f = fixture()
            f.usePolicy("open")
            f.setPreferredMode("cloud")
            f.setMayRecord(false)
            const row = make(meetingMode)
            VeltoTest.verifyAccessible(row)
            const local = findChild(row, "meetingModeCard.local")
            const cloud = findChild(row, "meetingModeCard.cloud")
            verify(local.selected)
            verify(!cloud.selected)
            verify(!cloud.enabled)
            compare(cloud.opacity, 0.55)
            compare(findChild(row, "meetingModeNote").text, text("mac.settings.meeting_mode.role_local"))
            mouseClick(cloud)
            compare(f.stored("meetings.defaultMode"), "cloud")
            mouseClick(local)
            compare(f.stored("meetings.defaultMode"), "local")
            compare(local.Accessible.name, text("mac.settings.meeting_mode.local_title") + ", "
                                           + text("mac.settings.meeting_mode.local_detail"))
        }

        function test_meetingModeCardsChooseAndLayOut() {
            const f = fixture()
            f.usePolicy("open")
            f.setMayRecord(true)
            f.setPreferredMode("local")
            const row = make(meetingMode)
            const local = findChild(row, "meetingModeCard.local")
            const cloud = findChild(row, "meetingModeCard.cloud")
            verify(row.sideBySide)
            compare(cloud.y, local.y)
            compare(cloud.x, local.width + 12)
            compare(findChild(row, "meetingModeNote").text, text("mac.settings.meeting_mode.live_assist_note"))
            mouseClick(cloud)
            compare(f.stored("meetings.defaultMode"), "cloud")
            verify(cloud.selected && !local.selected)
            row.width = 380
            verify(!row.sideBySide)
            compare(cloud.x, local.x)
            compare(cloud.y, local.height + 10)
        }

        // A policy that could not be checked: the failure note wins over a blocking policy's message.
        function test_policyCheckFailedWinsOverTheBlockedMessage() {
            const f = fixture()
            f.usePolicy("local")
            const row = make(meetingMode)
            const note = findChild(row, "meetingModeNote")
            tryVerify(() => note.visible)
            verify(note.text.indexOf("Northwind Team") === 0)
            f.failPolicyCheck()
            const failed = findChild(row, "policyCheckFailedNote")
            tryVerify(() => failed.visible, 5000)
            verify(!note.visible)
            const retry = findChild(failed, "policyCheckRetry")
            verify(retry.visible)
            mouseClick(retry)
            // The retry fails too: the note stays, its button back once the check ends.
            tryVerify(() => retry.visible && !findChild(failed, "policyCheckSpinner").visible, 5000)
            verify(failed.visible)
        }
    }
}
