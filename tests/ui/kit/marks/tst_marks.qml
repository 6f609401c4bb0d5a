import QtQuick
import QtTest
import Velto.Kit
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 500

TestCase {
    name: "Marks"
    when: windowShown

    Component { id: iconComponent; VeltoAssistantIcon { width: 36; height: 36 } }
    Component { id: lineComponent; AnimatedListeningLine { width: 120; height: 24 } }
    Component { id: dotComponent; VeltoListeningDot {} }
    Component { id: activityComponent; VeltoActivityMark { width: 28; height: 28 } }
    Component { id: statusComponent; VeltoProcessingStatus { width: 360 } }
    Component {
        id: auroraComponent
        VeltoAurora { width: 200; height: 44 }
    }

    function cleanup() {
        AccessibilitySettings.reduceMotion = false
        AccessibilitySettings.reduceTransparency = false
    }

    function flat() { return [4, 18, 11, 18, 18, 18, 25, 18, 32, 18, 1] }

    function compareStroke(actual, expected, what) {
        compare(actual.length, 11, what)
        for (let i = 0; i < 11; ++i)
            fuzzyCompare(actual[i], expected[i], 1e-6, what + " value " + i)
    }

    // ---- Assistant icon

    function test_iconTicksOnlyWhileSeenAndMoving() {
        const icon = createTemporaryObject(iconComponent, stage, { state: VeltoAssistantIcon.Thinking })
        tryCompare(icon, "ticking", true)
        verify(icon.running)
        icon.visible = false
        compare(icon.ticking, false)
        compare(icon.running, false)
        icon.visible = true
        compare(icon.ticking, true)
        icon.width = 0
        compare(icon.ticking, false)
    }

    function test_firstFigureIsTheStillFigureOfTheInitialState() {
        const icon = createTemporaryObject(iconComponent, stage, { state: VeltoAssistantIcon.Listening, level: 0.5 })
        for (let s = 0; s < 3; ++s)
            compareStroke(icon.shownStroke(s), icon.stillStroke(VeltoAssistantIcon.Listening, s, 0.5), "stroke " + s)
        verify(icon.ticking)  // and the spring then carries it into the moving figure
    }

    function test_notListeningFlattensAndStopsTheTimer() {
        const icon = createTemporaryObject(iconComponent, stage, { state: VeltoAssistantIcon.Listening, level: 1 })
        tryCompare(icon, "ticking", true)
        wait(150)
        icon.state = VeltoAssistantIcon.NotListening
        compare(icon.ticking, true)
        tryCompare(icon, "ticking", false, 3000)
        for (let s = 0; s < 3; ++s) compareStroke(icon.shownStroke(s), flat(), "stroke " + s)
        icon.state = VeltoAssistantIcon.Listening
        compare(icon.ticking, true)
    }

    function test_reduceMotionShowsTheNewFigureAtOnce_data() {
        return [
            { tag: "idle", state: VeltoAssistantIcon.Idle },
            { tag: "listening", state: VeltoAssistantIcon.Listening },
            { tag: "thinking", state: VeltoAssistantIcon.Thinking },
            { tag: "writing", state: VeltoAssistantIcon.Writing },
            { tag: "not listening", state: VeltoAssistantIcon.NotListening },
        ]
    }
    function test_reduceMotionShowsTheNewFigureAtOnce(data) {
        AccessibilitySettings.reduceMotion = true
        const icon = createTemporaryObject(iconComponent, stage, { state: VeltoAssistantIcon.Idle, level: 0.64 })
        compare(icon.reduceMotion, true)
        icon.state = data.state
        compare(icon.ticking, false)
        compare(icon.writingAnimating, false)
        for (let s = 0; s < 3; ++s)
            compareStroke(icon.shownStroke(s), icon.stillStroke(data.state, s, 0.64), data.tag)
    }

    function test_writingPlaysWithoutTheTimer() {
        const icon = createTemporaryObject(iconComponent, stage, { state: VeltoAssistantIcon.Idle })
        tryCompare(icon, "ticking", true)
        icon.state = VeltoAssistantIcon.Writing
        compare(icon.ticking, false)
        compare(icon.writingAnimating, true)
        icon.width = 60
        compare(icon.writingAnimating, true)
        icon.state = VeltoAssistantIcon.Idle
        compare(icon.writingAnimating, false)
        compare(icon.ticking, true)
    }

    function test_iconOpacityFloor() {
        const icon = createTemporaryObject(iconComponent, stage, { state: VeltoAssistantIcon.Writing })
        tryCompare(icon, "writingAnimating", true)
        icon.state = VeltoAssistantIcon.Listening
        for (let i = 0; i < 5; ++i) {
            for (let s = 0; s < 3; ++s) verify(icon.shownOpacity(s) >= 0.12)
            wait(40)
        }
    }

    function test_activityMarkSwitchesBetweenIdleAndThinking() {
        const mark = createTemporaryObject(activityComponent, stage, { processing: false })
        compare(mark.state, VeltoAssistantIcon.Idle)
        compare(mark.level, 0)
        mark.processing = true
        compare(mark.state, VeltoAssistantIcon.Thinking)
        compare(mark.Accessible.ignored, true)
    }

    function test_processingStatusLaysOutIconAndLabel() {
        const card = createTemporaryObject(statusComponent, stage,
                                          { label: "A very long label that keeps going well past the end of the card", iconState: VeltoAssistantIcon.Writing })
        const icon = findChild(card, "processingIcon")
        const label = findChild(card, "processingLabel")
        compare(icon.width, 32)
        compare(icon.height, 32)
        compare(icon.state, VeltoAssistantIcon.Writing)
        compare(icon.mapToItem(card, 0, 0).x, 16)
        compare(label.mapToItem(card, 0, 0).x, 16 + 32 + 12)
        verify(label.mapToItem(card, label.width, 0).x <= card.width - 16)
        compare(card.Accessible.name, card.label)
        compare(card.height, 32 + 32)
    }

    Component {
        id: clickThroughComponent
        Item {
            width: 300
            height: 120
            property int clicks: 0
            MouseArea { anchors.fill: parent; onClicked: parent.clicks += 1 }
            VeltoAurora { objectName: "mark"; x: 20; y: 20; width: 200; height: 44 }
            VeltoListeningDot { objectName: "dot"; x: 240; y: 20; active: true }
            VeltoAssistantIcon { objectName: "icon"; x: 240; y: 60; width: 36; height: 36 }
            AnimatedListeningLine { objectName: "line"; x: 20; y: 80; width: 120; height: 24; active: true }
        }
    }

    function test_marksLetClicksThrough() {
        const host = createTemporaryObject(clickThroughComponent, stage)
        waitForRendering(host)
        for (const name of ["mark", "dot", "icon", "line"]) {
            const mark = findChild(host, name)
            const before = host.clicks
            mouseClick(mark, mark.width / 2, mark.height / 2)
            compare(host.clicks, before + 1, name)
        }
    }

    // ---- Listening line and dot

    function test_lineStrokes_data() {
        return [
            { tag: "silent", level: 0, strokes: 1 },
            { tag: "below the threshold", level: 0.00002, strokes: 1 },
            { tag: "speaking", level: 0.0001, strokes: 3 },
            { tag: "loud", level: 2, strokes: 3 },
        ]
    }
    function test_lineStrokes(data) {
        const line = createTemporaryObject(lineComponent, stage, { active: true, level: data.level })
        compare(line.strokeCount, data.strokes)
        verify(line.running)
        const redraws = line.redraws
        tryVerify(() => line.redraws > redraws + 1, 2000)  // keeps redrawing, also when flat
        verify(line.swing() <= 9.375 + 1e-9)
    }

    function test_linePausesWhenInactiveOrReduced() {
        const line = createTemporaryObject(lineComponent, stage, { active: false, level: 0.8 })
        compare(line.running, false)
        compare(line.strokeCount, 1)
        compare(line.swing(), 0)
        line.active = true
        verify(line.running)
        line.reduceMotion = true
        compare(line.running, false)
        compare(line.strokeCount, 1)
        verify(line.swing() > 1)  // one still wave that follows the level
        const redraws = line.redraws
        wait(150)
        compare(line.redraws, redraws)
    }

    function test_dotGates() {
        const dot = createTemporaryObject(dotComponent, stage, { active: true, applicationActive: true })
        tryCompare(dot, "animating", true)
        const halo = findChild(dot, "listeningDotHalo")
        const beats = dot.beats
        tryVerify(() => dot.beats > beats + 1, 2000)
        verify(halo.opacity >= 0.12 && halo.opacity <= 0.24)
        dot.applicationActive = false
        compare(dot.animating, false)
        compare(halo.opacity, 0)
        dot.applicationActive = true
        AccessibilitySettings.reduceMotion = true
        compare(dot.animating, false)
        compare(halo.opacity, 0)
        compare(findChild(dot, "listeningDotCore").opacity, 1)
        const still = dot.beats
        wait(150)
        compare(dot.beats, still)
        compare(dot.width, 8)
        compare(dot.Accessible.ignored, true)
    }

    // ---- Aurora

    function test_auroraBreathesWhileRunning() {
        const aurora = createTemporaryObject(auroraComponent, stage, { placement: VeltoAurora.Composer })
        const layer = aurora.glowLayer
        tryCompare(layer, "breathing", true)
        compare(layer.blurRadius, 16)
        compare(layer.outset, 4)
        tryVerify(() => layer.phase > 0, 2000)
        aurora.visible = false
        compare(layer.breathing, false)
        aurora.visible = true
        compare(layer.breathing, true)
    }

    function test_reduceTransparencyHidesTheGlow() {
        const aurora = createTemporaryObject(auroraComponent, stage, { placement: VeltoAurora.Composer })
        tryCompare(aurora.glowLayer, "breathing", true)
        AccessibilitySettings.reduceTransparency = true
        compare(aurora.glowLayer.glowVisible, false)
        compare(aurora.glowLayer.breathing, false)
        compare(findChild(aurora, "auroraGlow").visible, false)
        AccessibilitySettings.reduceTransparency = false
        compare(aurora.glowLayer.breathing, true)
        AccessibilitySettings.reduceMotion = true
        compare(aurora.glowLayer.breathing, false)
        compare(aurora.glowLayer.glowVisible, true)
        compare(aurora.glowLayer.poseOpacity, 0.13)
    }

    function test_zeroHeightOrNoWindowRunsNone() {
        const aurora = createTemporaryObject(auroraComponent, stage, { placement: VeltoAurora.Composer })
        const layer = aurora.glowLayer
        tryCompare(layer, "breathing", true)
        aurora.height = 0
        compare(layer.breathing, false)
        aurora.height = 30
        compare(layer.breathing, true)
        aurora.parent = null
        compare(layer.breathing, false)
    }

    function test_equalUpdatesKeepOneLoopAndActiveRestartsIt() {
        const aurora = createTemporaryObject(auroraComponent, stage,
                                            { placement: VeltoAurora.Capture, applicationActive: true })
        const layer = aurora.glowLayer
        tryCompare(layer, "breathing", true)
        compare(layer.blurRadius, 11)
        compare(layer.baseOpacity, 0.14)
        const generation = layer.breathGeneration
        for (let i = 0; i < 3; ++i) layer.configure(false, false, 11, true, false)
        aurora.cornerRadius = 14  // the radius alone keeps the loop
        compare(layer.breathGeneration, generation)
        tryVerify(() => layer.phase > 0, 2000)
        aurora.active = true
        compare(layer.blurRadius, 14)
        compare(layer.baseOpacity, 0.24)
        compare(layer.breathGeneration, generation + 1)
        verify(layer.phase < 0.5)
        // The capture glow stands still while the application is not active.
        aurora.applicationActive = false
        compare(layer.breathing, false)
        compare(aurora.enabled, false)
        compare(aurora.Accessible.ignored, true)
    }
}
}
