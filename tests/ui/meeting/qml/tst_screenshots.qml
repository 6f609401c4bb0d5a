import QtQuick
import QtTest
import Velto.Kit
import Velto.Meeting
import Velto.Testing
import Velto.Meeting.Previews

Item {
    id: stage
    width: 900
    height: 700

    MeetingSamples { id: samples }
    Component {
        id: sectionComponent
        ScreenshotsSection { width: 860 }
    }
    Component {
        id: rowComponent
        TranscriptScreenshotRow { width: 600 }
    }

    TestCase {
        name: "Screenshots"
        when: windowShown

        function test_sectionColumnsAndCards() {
            const shots = samples.screenshots()
            const section = createTemporaryObject(sectionComponent, stage, { screenshots: shots })
            compare(section.columns, 4)  // (860 + 12) / (180 + 12)
            compare(section.columnWidth, 206)  // (860 - 3 × 12) / 4, within 180 to 260
            const card = findChild(section, "screenshotCard0")
            verify(card)
            verify(findChild(card, "transcriptButton").visible)
            verify(findChild(card, "showInFolderButton").visible)
            tryVerify(() => findChild(card, "thumbnailImage").status === ScreenshotThumbnailImage.Ready)
            verify(findChild(card, "thumbnailImage").imageSize.width <= 640)
            VeltoTest.verifyAccessible(section)
        }

        // Each card keeps to its column: its picture and its buttons stay inside the column's
        // width, the buttons going onto a second line rather than widening the card.
        function test_cardsKeepToTheirColumns() {
            const shots = samples.screenshots()
            const section = createTemporaryObject(sectionComponent, stage, { screenshots: shots })
            for (let i = 0; i < shots.count; ++i) {
                const card = findChild(section, "screenshotCard" + i)
                tryCompare(card, "width", section.columnWidth)
                compare(findChild(card, "thumbnailButton").width, section.columnWidth)
                const buttons = findChild(card, "cardButtons")
                verify(buttons.mapToItem(card, buttons.width, 0).x <= card.width + 0.5)
                const next = findChild(section, "screenshotCard" + (i + 1))
                if (next && next.y === card.y) verify(card.x + card.width < next.x)
            }
        }

        function test_aDeletedFileDisablesTheCard() {
            const shots = samples.screenshots()
            const section = createTemporaryObject(sectionComponent, stage, { screenshots: shots })
            const card = findChild(section, "screenshotCard0")
            const button = findChild(card, "thumbnailButton")
            verify(button.isEnabled)
            compare(card.menuItemCount, 3)
            compare(findChild(card, "thumbnailTooltip").title, VeltoStrings.text("mac.screenshots.card.open_help"))
            verify(samples.removeFile(card.path))
            shots.refresh()  // the page shows again
            verify(!button.isEnabled)
            verify(!findChild(card, "showInFolderButton").visible)
            compare(card.menuItemCount, 0)
            compare(findChild(card, "thumbnailTooltip").title, VeltoStrings.text("mac.screenshots.card.missing_help"))
        }

        function test_aCorruptFileShowsMissingButKeepsItsButtons() {
            const row = createTemporaryObject(rowComponent, stage, { path: samples.writeFile("not a png"), timeLabel: "1:15" })
            const card = findChild(row, "rowCard")
            verify(!findChild(card, "transcriptButton").visible)
            const image = findChild(card, "thumbnailImage")
            tryVerify(() => image.status === ScreenshotThumbnailImage.Missing, 5000, "status " + image.status + " path " + image.path)
            verify(findChild(card, "thumbnailMissing").visible)
            verify(findChild(card, "showInFolderButton").visible)
            verify(findChild(card, "thumbnailButton").isEnabled)
            VeltoTest.verifyAccessible(row)
        }
    }
}
