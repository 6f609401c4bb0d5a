import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Testing

// TestCase itself is invisible: what the tests show goes into the visible stage around it.
Item {
    id: stage
    width: 960
    height: 800

TestCase {
    id: testCase
    name: "Gallery"
    when: windowShown

    Component {
        id: galleryComponent
        Loader { source: "qrc:/Velto/Kit/Previews/Gallery.qml"; width: 960; height: 800 }
    }
    Component {
        id: iconComponent
        PhIcon { size: 24; color: "#244ee0" }
    }
    Component {
        id: dialogComponent
        VeltoDialog {
            property VeltoPalette palette: VeltoTheme.current
            parent: Overlay.overlay
            title: "Title"
            Label { objectName: "dialogBody"; text: "Body" }
            footer: DialogButtonBox {
                Button { objectName: "dialogButton"; text: "OK"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
                Button { objectName: "dialogOwnButton"; text: "Delete"; palette.buttonText: "#ff4400"; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole }
            }
        }
    }
    Component {
        id: textComponent
        VeltoText {}
    }

    function cleanup() {
        VeltoTheme.appearance = "system"
        VeltoTheme.setSystemColorScheme(0)
    }

    function test_galleryLoadsAndEveryControlIsNamed() {
        const loader = createTemporaryObject(galleryComponent, stage)
        tryCompare(loader, "status", Loader.Ready)
        const gallery = loader.item
        verify(VeltoTest.accessibilityActive())
        compare(VeltoTest.accessibilityProblems(gallery), [])
        verify(VeltoTest.verifyAccessible(gallery))
        const button = findChild(gallery, "galleryButton")
        verify(button)
        compare(button.Accessible.name, "Switch appearance")
    }

    function test_unnamedControlsAreFound() {
        const loader = createTemporaryObject(galleryComponent, stage)
        tryCompare(loader, "status", Loader.Ready)
        const button = findChild(loader.item, "galleryButton")
        button.Accessible.name = ""
        button.text = ""
        const problems = VeltoTest.accessibilityProblems(loader.item)
        compare(problems.length, 1)
        verify(problems[0].indexOf("galleryButton") === 0, problems[0])
        button.Accessible.ignored = true
        compare(VeltoTest.accessibilityProblems(loader.item), [])
    }

    function test_buttonSwitchesTheAppearance() {
        const loader = createTemporaryObject(galleryComponent, stage)
        tryCompare(loader, "status", Loader.Ready)
        VeltoTheme.appearance = "light"
        compare(loader.item.color, VeltoTheme.light.background)
        waitForRendering(loader.item)
        mouseClick(findChild(loader.item, "galleryButton"))
        compare(VeltoTheme.appearance, "dark")
        verify(VeltoTheme.current.isDark)
        compare(loader.item.color, VeltoTheme.dark.canvas)
    }

    // A popup's header and footer do not inherit their window's palette: the dialog's title, body,
    // footer and buttons follow the appearance, with a view's own `palette` property declared over it.
    function test_dialogControlsFollowTheAppearance() {
        VeltoTheme.appearance = "light"
        const dialog = createTemporaryObject(dialogComponent, stage)
        dialog.open()
        tryCompare(dialog, "opened", true)
        const body = findChild(dialog.contentItem, "dialogBody")
        const button = findChild(dialog.footer, "dialogButton")
        const lightTitle = dialog.header.color
        const lightWindow = dialog.footer.palette.window
        verify(!Qt.colorEqual(lightTitle, VeltoTheme.light.ink) || !Qt.colorEqual(lightWindow, VeltoTheme.light.surface))

        VeltoTheme.appearance = "dark"
        for (const [item, role, token] of [[dialog.header, "windowText", "ink"], [body, "windowText", "ink"],
                                           [dialog.footer, "window", "surface"], [button, "button", "surfaceSecondary"],
                                           [button, "buttonText", "ink"]])
            verify(Qt.colorEqual(item.palette[role], VeltoTheme.dark[token]), role + " of " + item + " is " + item.palette[role])
        verify(Qt.colorEqual(dialog.header.color, VeltoTheme.dark.ink))
        // A colour a control sets itself stays, in both appearances.
        const own = findChild(dialog.footer, "dialogOwnButton")
        verify(Qt.colorEqual(own.palette.buttonText, "#ff4400"))
        verify(Qt.colorEqual(own.palette.button, VeltoTheme.dark.surfaceSecondary))

        // One made while dark goes to the light colours too.
        const later = createTemporaryObject(dialogComponent, stage)
        later.open()
        tryCompare(later, "opened", true)
        verify(Qt.colorEqual(later.header.color, VeltoTheme.dark.ink))

        VeltoTheme.appearance = "light"
        for (const d of [dialog, later]) {
            verify(Qt.colorEqual(d.header.color, lightTitle))
            verify(Qt.colorEqual(d.footer.palette.window, lightWindow))
            verify(Qt.colorEqual(findChild(d.footer, "dialogOwnButton").palette.buttonText, "#ff4400"))
        }
        later.close()
        dialog.close()
    }

    function test_appearanceFollowsTheDesktopScheme_data() {
        return [
            { tag: "no preference", scheme: 0, dark: false },
            { tag: "dark", scheme: 1, dark: true },
            { tag: "light", scheme: 2, dark: false },
            { tag: "unknown", scheme: 9, dark: false },
        ]
    }
    function test_appearanceFollowsTheDesktopScheme(data) {
        VeltoTheme.appearance = "system"
        VeltoTheme.setSystemColorScheme(data.scheme)
        compare(VeltoTheme.isDark, data.dark)
        compare(VeltoTheme.current.ink, data.dark ? VeltoTheme.dark.ink : VeltoTheme.light.ink)
    }

    function test_forcedPaletteReachesTheSubtree() {
        VeltoTheme.appearance = "light"
        const text = createTemporaryObject(textComponent, stage, { text: "x", palette: VeltoTheme.dark })
        compare(text.color, VeltoTheme.dark.ink)
        const plain = createTemporaryObject(textComponent, stage, { text: "y" })
        compare(plain.color, VeltoTheme.light.ink)
    }

    function test_textIsPlain() {
        const text = createTemporaryObject(textComponent, stage,
                                           { text: "<b>50%2 off</b> <img src=\"https://example.invalid/a.png\">" })
        compare(text.textFormat, Text.PlainText)
        verify(text.text.indexOf("<b>") === 0)
        compare(text.Accessible.name, text.text)
    }

    // Pixels in the icon's tint (#244ee0), give or take antialiasing.
    function tintedPixels(item) {
        const image = grabImage(item)
        let count = 0
        for (let y = 0; y < image.height; ++y)
            for (let x = 0; x < image.width; ++x) {
                const c = image.pixel(x, y)
                if (Math.abs(c.r - 0x24 / 255) < 0.1 && Math.abs(c.g - 0x4e / 255) < 0.1 && Math.abs(c.b - 0xe0 / 255) < 0.1)
                    ++count
            }
        return count
    }

    function test_icons_data() {
        return [
            { tag: "magnifyingglass", name: "magnifyingglass", drawn: true },
            { tag: "gear", name: "gear", drawn: true },
            { tag: "gearshape", name: "gearshape", drawn: true },
            { tag: "xmark", name: "xmark", drawn: true },
            { tag: "empty", name: "", drawn: false },
            { tag: "capitalised", name: "Magnifyingglass", drawn: false },
        ]
    }
    function test_icons(data) {
        const icon = createTemporaryObject(iconComponent, stage, { systemName: data.name })
        compare(icon.width, 24)
        compare(icon.height, 24)
        compare(icon.Accessible.ignored, true)
        waitForRendering(icon)
        compare(tintedPixels(icon) > 20, data.drawn)
    }
}
}
