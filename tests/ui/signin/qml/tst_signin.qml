import QtQuick
import QtQuick.Layouts
import QtTest
import Velto.Kit
import Velto.SignIn
import Velto.Testing

Item {
    id: stage
    width: 1100
    height: 800
    property int focusRequests: 0

TestCase {
    name: "SignIn"
    when: windowShown

    Component {
        id: plainField
        AuthField {
            width: 320
            title: "E-mail"
            AuthTextField { objectName: "input" }
        }
    }
    Component {
        id: focusingField
        AuthField {
            width: 320
            title: "E-mail"
            requestFocus: function () { ++stage.focusRequests }
            AuthTextField { objectName: "input" }
        }
    }
    Component {
        id: titleComponent
        AuthTitle { width: 300 }
    }
    Component {
        id: presentationComponent
        AuthPresentation {
            anchors.fill: parent
            AuthTitle { title: "Sign in" }
            AuthField {
                title: "Work e-mail"
                AuthTextField { objectName: "password" }
            }
        }
    }

    function init() { stage.focusRequests = 0 }
    function cleanup() { AccessibilitySettings.followDesktop() }

    function test_fieldBackgroundClicks_data() {
        return [
            { tag: "without requestFocus", component: plainField, requests: 0 },
            { tag: "with requestFocus", component: focusingField, requests: 1 },
        ]
    }
    function test_fieldBackgroundClicks(data) {
        const field = createTemporaryObject(data.component, stage)
        const box = findChild(field, "authFieldBox")
        verify(box.height >= 44)
        // The padding beside the input, and the far edge.
        mouseClick(box, 5, box.height / 2)
        mouseClick(box, box.width - 4, box.height - 3)
        compare(stage.focusRequests, data.requests * 2)
    }

    function test_fieldLooksAndNames() {
        const field = createTemporaryObject(plainField, stage, { focused: false })
        const ring = findChild(field, "authFieldRing")
        const input = findChild(field, "input")
        compare(input.accessibleTitle, "E-mail")
        compare(input.Accessible.name, "E-mail")
        compare(input.mapToItem(field, 0, 0).x, 12)
        compare(input.width, field.width - 24)
        compare(ring.border.width, 1)
        compare(ring.border.color, VeltoTheme.current.hairline)
        field.focused = true
        compare(ring.border.width, 2)
        compare(ring.border.color, VeltoTheme.current.accentInk)
        field.title = "Work e-mail"
        compare(input.Accessible.name, "Work e-mail")
    }

    function test_longTitleWraps() {
        const title = createTemporaryObject(titleComponent, stage, { title: "Sign in" })
        const text = findChild(title, "authTitleText")
        compare(text.lineCount, 1)
        const oneLine = title.height
        title.title = "Welcome back to the meeting notes of your whole workspace"
        tryVerify(() => text.lineCount >= 2)
        tryVerify(() => title.height > oneLine)
        verify(!text.truncated)
        compare(text.font.pixelSize, 28)
    }

    function test_presentationFollowsTheWidth_data() {
        return [
            { tag: "wide", width: 1000, height: 700, artwork: true, cardWidth: 456, cardHeight: 652 },
            { tag: "at 800", width: 800, height: 600, artwork: true, cardWidth: 384, cardHeight: 552 },
            { tag: "at 799", width: 799, height: 600, artwork: false, cardWidth: 456, cardHeight: 568 },
            { tag: "narrow", width: 640, height: 560, artwork: false, cardWidth: 456, cardHeight: 528 },
        ]
    }
    function test_presentationFollowsTheWidth(data) {
        stage.width = data.width
        stage.height = data.height
        const p = createTemporaryObject(presentationComponent, stage)
        const card = findChild(p, "authCard")
        const art = findChild(p, "authArtwork")
        compare(card.width, data.cardWidth)
        compare(card.height, data.cardHeight)
        compare(art.active, data.artwork)
        const cardPos = card.mapToItem(p, 0, 0)
        fuzzyCompare(cardPos.y, (data.height - data.cardHeight) / 2, 0.5)
        if (data.artwork) {
            const artPos = art.mapToItem(p, 0, 0)
            fuzzyCompare(artPos.x, (data.width - Math.min(data.width, 1090)) / 2 + 24, 0.5)
            fuzzyCompare(cardPos.x - (artPos.x + art.width), 42, 1e-6)
        } else {
            fuzzyCompare(cardPos.x, (data.width - data.cardWidth) / 2, 0.5)
        }
        const content = findChild(p, "authContent")
        compare(content.width, Math.min(400, data.cardWidth - 2 * p.layout.innerPadding))
        VeltoTest.verifyAccessible(p)
        stage.width = 1100
        stage.height = 800
    }

    function test_widthChangeSwitchesTheArtworkAndReplaysTheEntrance() {
        stage.width = 1000
        stage.height = 700
        const p = createTemporaryObject(presentationComponent, stage)
        const art = findChild(p, "authArtwork")
        tryVerify(() => art.item && art.item.arrived)
        stage.width = 700
        compare(art.active, false)
        stage.width = 1000
        verify(art.item)
        compare(art.item.arrived, false)  // a new artwork enters again
        compare(findChild(art.item, "authStudioIcon_ask").opacity, 0)
        tryVerify(() => art.item.arrived)
        tryCompare(findChild(art.item, "authStudioIcon_ask"), "opacity", 1, 3000)
        stage.width = 1100
        stage.height = 800
    }

    function test_reduceMotionShowsTheIconsAtOnce() {
        AccessibilitySettings.reduceMotion = true
        stage.width = 1000
        stage.height = 700
        const p = createTemporaryObject(presentationComponent, stage)
        const art = findChild(p, "authArtwork")
        verify(art.item.arrived)
        for (const name of ["transcript", "notes", "ask", "folders", "voice"]) {
            const icon = findChild(art.item, "authStudioIcon_" + name)
            compare(icon.opacity, 1, name)
            compare(icon.scale, 1, name)
            fuzzyCompare(icon.width, art.item.iconSize, 1e-9)
        }
        verify(!findChild(art.item, "authStudioInk").running)
        stage.width = 1100
        stage.height = 800
    }

    function test_studioPlacesTheIconsOnItsSquare() {
        stage.width = 1000
        stage.height = 700
        const p = createTemporaryObject(presentationComponent, stage)
        const artwork = findChild(p, "authArtwork").item
        const studio = findChild(artwork, "authStudio")
        compare(studio.width, artwork.side)
        fuzzyCompare(studio.x + studio.width / 2, artwork.width / 2, 1e-9)
        fuzzyCompare(studio.y + studio.height / 2, artwork.height * 0.53, 1e-9)
        const notes = findChild(artwork, "authStudioIcon_notes")
        fuzzyCompare(notes.x + notes.width / 2, 0.87 * artwork.side, 1e-9)
        fuzzyCompare(notes.y + notes.height / 2, 0.37 * artwork.side, 1e-9)
        stage.width = 1100
        stage.height = 800
    }

    // The studio's note and the card cast the ink's soft shadow at their own radius, not a
    // narrower one.
    function test_theStudioAndTheCardCastTheirShadows() {
        stage.width = 1000
        stage.height = 700
        const p = createTemporaryObject(presentationComponent, stage)
        const cases = [
            { shadow: findChild(findChild(p, "authArtwork").item, "authStudioShadow"), blur: 12, down: 5, alpha: 0.07, corner: 15 },
            { shadow: findChild(p, "authCardShadow"), blur: 18, down: 7, alpha: 0.06, corner: 24 },
        ]
        for (const c of cases) {
            verify(c.shadow !== null)
            compare([c.shadow.blurRadius, c.shadow.offsetY, c.shadow.cornerRadius], [c.blur, c.down, c.corner], c.shadow.objectName)
            fuzzyCompare(c.shadow.color.a, c.alpha, 0.005, c.shadow.objectName)
        }
        stage.width = 1100
        stage.height = 800
    }
}
}
