import QtQuick
import QtTest
import Velto.Kit
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 500

TestCase {
    name: "ListPieces"
    when: windowShown

    Component { id: filtersComponent; VeltoConversationFilters {} }
    Component { id: badgeComponent; VeltoConversationBadge {} }
    Component { id: emptyComponent; VeltoEmptyState { width: 320 } }
    Component { id: textureComponent; VeltoDotTexture {} }

    function cleanup() { AccessibilitySettings.reduceMotion = false }

    function test_filterValues() {
        compare(VeltoConversationFilter.allCases, [VeltoConversationFilter.All, VeltoConversationFilter.Meetings,
                                                   VeltoConversationFilter.VoiceNotes])
        compare(VeltoConversationFilter.fromRawValue("voiceNotes"), VeltoConversationFilter.VoiceNotes)
        compare(VeltoConversationFilter.fromRawValue("voicenotes"), -1)
        compare(VeltoConversationFilter.rawValue(VeltoConversationFilter.Meetings), "meetings")
        compare(VeltoConversationFilter.title(VeltoConversationFilter.Meetings), "Meetings")
    }

    function pill(control, raw) { return findChild(control, "filterPill_" + raw) }

    function test_pillsInOrderAndNamed() {
        const control = createTemporaryObject(filtersComponent, stage)
        const all = pill(control, "all"), meetings = pill(control, "meetings"), voice = pill(control, "voiceNotes")
        verify(all.x < meetings.x && meetings.x < voice.x)
        compare(meetings.x - (all.x + all.width), 3)
        compare(all.mapToItem(control, 0, 0).x, 3.5)
        compare(all.mapToItem(control, 0, 0).y, 3.5)
        compare(control.height, all.height + 7)
        verify(all.width >= 44 && all.height >= 28)
        compare(control.Accessible.name, "Conversation filter")
        // The group's radio buttons, the current one checked.
        compare(all.VeltoAccessible.role, Accessible.RadioButton)
        compare(all.VeltoAccessible.checked, true)
        compare(meetings.VeltoAccessible.checked, false)
        compare(control.radius, 11)
        verify(VeltoTest.verifyAccessible(control))
    }

    function test_choosingAPillGlides() {
        const control = createTemporaryObject(filtersComponent, stage)
        const indicator = control.indicator
        const voice = pill(control, "voiceNotes")
        waitForRendering(control)
        const startX = indicator.x
        mouseClick(voice)
        compare(control.selection, VeltoConversationFilter.VoiceNotes)
        verify(indicator.x < voice.x + 3.5)  // on its way
        tryCompare(indicator, "x", voice.x + 3.5, 2000)
        compare(indicator.width, voice.width)
        verify(startX < indicator.x)
        compare(voice.VeltoAccessible.checked, true)
    }

    function test_reduceMotionAndOutsideChangesJump() {
        const control = createTemporaryObject(filtersComponent, stage)
        const meetings = pill(control, "meetings")
        AccessibilitySettings.reduceMotion = true
        mouseClick(meetings)
        compare(control.indicator.x, meetings.x + 3.5)
        AccessibilitySettings.reduceMotion = false
        control.selection = VeltoConversationFilter.All
        compare(control.indicator.x, pill(control, "all").x + 3.5)
    }

    function test_hoverTintsOnlyUnselectedPills() {
        const control = createTemporaryObject(filtersComponent, stage)
        const all = pill(control, "all"), meetings = pill(control, "meetings")
        mouseMove(meetings, meetings.width / 2, meetings.height / 2)
        tryCompare(meetings.background, "opacity", 0.045)
        mouseMove(all, all.width / 2, all.height / 2)
        tryCompare(all, "hovered", true)
        compare(all.background.opacity, 0)
    }

    function test_badges_data() {
        return [
            { tag: "meeting", voice: false, symbol: "calendar", ink: VeltoTheme.current.accentInk, fill: VeltoTheme.current.accentSoft },
            { tag: "voice note", voice: true, symbol: "waveform", ink: VeltoTheme.current.coral, fill: VeltoTheme.current.coralSoft },
        ]
    }
    function test_badges(data) {
        const badge = createTemporaryObject(badgeComponent, stage, { isVoiceNote: data.voice })
        compare(badge.width, 36)
        compare(badge.height, 36)
        compare(badge.radius, 10)
        compare(badge.color, data.fill)
        const icon = findChild(badge, "badgeIcon")
        compare(icon.systemName, data.symbol)
        compare(icon.color, data.ink)
        compare(icon.size, 17)
        fuzzyCompare(badge.border.color.a, data.ink.a * 0.16, 0.01)
        compare(badge.Accessible.ignored, true)
    }

    function test_emptyStateWrapsLongMessages() {
        const brief = createTemporaryObject(emptyComponent, stage, { symbol: "doc.text", title: "Nothing", message: "Short." })
        const wrapped = createTemporaryObject(emptyComponent, stage, {
            symbol: "doc.text", title: "Nothing",
            message: "A message long enough to need several lines in a block of this width, so that it wraps and the block grows."
        })
        verify(wrapped.implicitHeight > brief.implicitHeight + 20)
        const tile = findChild(wrapped, "emptyStateTile")
        compare(tile.width, 48)
        compare(tile.height, 48)
        compare(findChild(wrapped, "emptyStateMessage").horizontalAlignment, Text.AlignHCenter)
        compare(findChild(wrapped, "emptyStateMessage").truncated, false)
        compare(findChild(wrapped, "emptyStateTitle").text, "Nothing")
    }

    function test_dotTexture_data() {
        return [
            { tag: "6 × 6", w: 6, h: 6, dots: 1 },
            { tag: "5 wide", w: 5, h: 100, dots: 0 },
            { tag: "5 tall", w: 100, h: 5, dots: 0 },
            { tag: "200 × 21", w: 200, h: 21, dots: 50 },
        ]
    }
    function test_dotTexture(data) {
        const texture = createTemporaryObject(textureComponent, stage, { width: data.w, height: data.h })
        compare(texture.dotCount, data.dots)
        if (data.w === 6) fuzzyCompare(texture.columnOpacity(5), 0.084, 0.001)
    }
}
}
