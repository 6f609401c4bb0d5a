import QtQuick
import QtTest
import Velto.Kit
import Velto.Transcript
import Velto.Testing

Item {
    id: stage
    width: 600
    height: 700
    visible: true

    Component {
        id: bubbleComponent
        TranscriptBubble { width: 500; speakerName: "priya"; time: "0:04"; text: "Shall we start?" }
    }
    Component {
        id: actionsComponent
        Rectangle { objectName: "actionBox"; implicitWidth: 60; implicitHeight: 24; color: "gray" }
    }
    Component {
        id: mirrored
        Item {
            width: 500; height: 200
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            property alias bubble: inner
            TranscriptBubble { id: inner; width: 500; isMe: true; speakerName: "me"; time: "0:01"; text: "Mine" }
        }
    }
    Component {
        id: formComponent
        NameSpeakerForm { }
    }
    Component {
        id: buttonComponent
        NameSpeakerButton { x: 100; y: 300 }
    }
    Component {
        id: liveComponent
        Item {
            width: 600; height: 600
            property alias naming: state
            property alias first: a
            property alias second: b
            property alias sameVoice: c
            property var log: []
            LiveVoiceNamingState { id: state }
            LiveNameSpeakerButton { id: a; x: 20; y: 300; naming: state; voiceId: "v1"; passageId: "00000001-0000-0000-0000-000000000000"
                onWillOpen: log.push("willOpen:" + state.isOpen); onSave: (v, n) => log.push(v + "=" + n) }
            LiveNameSpeakerButton { id: b; x: 220; y: 300; naming: state; voiceId: "v2"; passageId: "00000002-0000-0000-0000-000000000000" }
            LiveNameSpeakerButton { id: c; x: 420; y: 300; naming: state; voiceId: "v1"; passageId: "00000003-0000-0000-0000-000000000000" }
        }
    }

    TestCase {
        name: "Transcript"
        when: windowShown

        function bubble(props) {
            const b = createTemporaryObject(bubbleComponent, stage, props)
            verify(b)
            waitForRendering(b)
            return b
        }

        function test_bubble_data() {
            const rows = []
            for (const dark of [false, true])
                for (const notebook of [false, true])
                    for (const isMe of [false, true])
                        for (const pos of [[true, true], [true, false], [false, false], [false, true]])
                            rows.push({ tag: (dark ? "dark" : "light") + (notebook ? " notebook" : " chat") + (isMe ? " me" : " others")
                                             + " starts " + pos[0] + " ends " + pos[1],
                                        dark: dark, notebook: notebook, isMe: isMe, starts: pos[0], ends: pos[1] })
            return rows
        }
        function test_bubble(data) {
            const b = bubble({ palette: VeltoTheme.palette(data.dark), notebook: data.notebook, isMe: data.isMe,
                               startsTurn: data.starts, endsTurn: data.ends })
            compare(findChild(b, "bubbleHeader").visible, data.starts)
            compare(findChild(b, "bubbleTime").visible, data.ends && !data.notebook)
            compare(findChild(b, "bubbleAvatar").width, data.notebook ? 24 : 23)
            const shape = findChild(b, "bubbleShape")
            const want = TranscriptLayout.radii(data.notebook, data.isMe, data.starts, data.ends)
            compare([shape.topLeft, shape.topRight, shape.bottomRight, shape.bottomLeft],
                    [want.topLeft, want.topRight, want.bottomRight, want.bottomLeft])
            if (data.starts && data.ends && !data.notebook)
                compare([shape.topLeft, shape.topRight, shape.bottomRight, shape.bottomLeft], [14, 14, 14, 14])
            compare(shape.fill, data.isMe ? b.palette.accentSoft : (data.notebook ? b.palette.bubbleFill : b.palette.bubbleStroke))
            const body = findChild(b, "bubble")
            if (data.isMe) compare(body.x + body.width, b.width)
            else compare(body.x, 0)
            verify(body.width <= 500 * 0.88)
            compare(shape.outlined, false)
        }

        function test_actions_sit_beside_the_bubble_data() {
            return [{ tag: "others", isMe: false }, { tag: "me", isMe: true }]
        }
        function test_actions_sit_beside_the_bubble(data) {
            const b = bubble({ isMe: data.isMe, actions: actionsComponent,
                               text: "A long passage that wraps onto several lines because it is longer than the limit of the bubble in this row." })
            const body = findChild(b, "bubble")
            const actions = findChild(b, "bubbleActions")
            compare(body.width, 370)
            if (data.isMe) compare(actions.x, body.x - 10 - 60)
            else compare(actions.x, body.width + 10)
        }

        function test_increased_contrast_adds_the_outline() {
            const b = bubble({})
            AccessibilitySettings.increasedContrast = true
            compare(findChild(b, "bubbleShape").outlined, true)
            compare(findChild(b, "bubbleShape").outline, b.palette.hairlineStrong)
            AccessibilitySettings.increasedContrast = false
            compare(findChild(b, "bubbleShape").outlined, false)
        }

        function test_right_to_left_keeps_the_user_on_the_right() {
            const m = createTemporaryObject(mirrored, stage)
            waitForRendering(m)
            const body = findChild(m.bubble, "bubble")
            compare(body.x + body.width, 500)
            const header = findChild(m.bubble, "bubbleHeader")
            compare(header.x + header.width, 500)
        }

        function test_form_saves_a_name_once_and_cancel_stays_enabled() {
            const f = createTemporaryObject(formComponent, stage, { x: 10, y: 10 })
            waitForRendering(f)
            const field = findChild(f, "nameField")
            const save = findChild(f, "nameSave")
            tryVerify(() => field.activeFocus, 1000, "the field takes the focus")
            const saves = []
            f.saveRequested.connect(n => saves.push(n))
            compare(save.isEnabled, false)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(saves, [])
            keyClick(Qt.Key_P)
            compare(save.isEnabled, true)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            mouseClick(save)
            compare(saves, [" p"])
            compare(findChild(f, "nameSaving").visible, true)
            compare(findChild(f, "nameCancel").isEnabled, true)
            f.finishSave("The name couldn't be saved.")
            compare(findChild(f, "nameFailure").visible, true)
            verify(VeltoTest.accessibilityProblems(f).length === 0)
        }

        function test_escape_and_cancel_close_without_saving_data() {
            return [{ tag: "escape" }, { tag: "cancel" }]
        }
        function test_escape_and_cancel_close_without_saving(data) {
            const button = createTemporaryObject(buttonComponent, stage)
            const saves = []
            button.saveRequested.connect((n, form) => { saves.push(n); form.finishSave("offline") })
            mouseClick(button)
            tryVerify(() => button.popover.opened)
            const form = button.popover.form
            tryVerify(() => findChild(form, "nameField").activeFocus)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            compare(saves, ["a"])
            compare(findChild(form, "nameFailure").visible, true)
            if (data.tag === "escape") keyClick(Qt.Key_Escape)
            else mouseClick(findChild(form, "nameCancel"))
            tryVerify(() => !button.popover.visible)
            compare(button.naming, false)
            compare(saves, ["a"])
            mouseClick(button)
            tryVerify(() => button.popover.opened)
            compare(findChild(button.popover.form, "nameFailure").visible, false, "a fresh form")
            compare(findChild(button.popover.form, "nameField").text, "")
        }

        function test_live_buttons_share_one_open_form() {
            const live = createTemporaryObject(liveComponent, stage)
            waitForRendering(live)
            mouseClick(live.first)
            compare(live.log, ["willOpen:false"])
            tryVerify(() => live.first.popover.opened)
            live.second.activated()
            tryVerify(() => live.second.popover.opened)
            tryVerify(() => !live.first.popover.visible)
            verify(live.naming.names("v2", live.second.passageId), "closing the first left the second named")
            compare(live.sameVoice.popover.visible, false)
            live.first.activated()
            tryVerify(() => live.first.popover.opened)
            const form = live.first.popover.form
            tryVerify(() => findChild(form, "nameField").activeFocus)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_Return)
            compare(live.log[live.log.length - 1], "v1=b")
            tryVerify(() => !live.first.popover.visible)
            compare(live.naming.isOpen, false)
        }

        function test_views_have_no_unnamed_controls() {
            const b = createTemporaryObject(buttonComponent, stage)
            waitForRendering(b)
            compare(VeltoTest.accessibilityProblems(b).length, 0)
        }
    }
}
