import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 700
    height: 600
    visible: true

    Component { id: sampleComponent; AskSample { installs: true } }
    Component { id: toolsComponent; AskComposerTools { x: 20; y: 300; width: 420 } }
    Component { id: turnComponent; AskTurnFiles { x: 20; y: 20; width: 406 } }
    Component { id: noticeComponent; AskModelNotice { x: 20; y: 20; width: 300 } }
    Component { id: pickerComponent; AskModelPicker { x: 400; y: 560 } }

    TestCase {
        name: "AskComposerFiles"
        when: windowShown

        function chips(tools) {
            const flow = findChild(tools, "askComposerChips")
            const found = []
            for (let i = 0; i < flow.children.length; ++i)
                if (String(flow.children[i].objectName).startsWith("askComposerChip.")) found.push(flow.children[i])
            return found
        }
        function failures(tools) {
            const found = []
            const column = findChild(tools, "askComposerFiles")
            for (let i = 0; i < column.children.length; ++i)
                if (column.children[i].objectName === "askComposerFailure" && column.children[i].visible) found.push(column.children[i])
            return found
        }

        // The picker loads its menu, again for each ready file: no request is left open when a test ends.
        function settle(tools) {
            const picker = findChild(tools, "askModelPicker")
            tryVerify(() => !picker.model.busy)
        }

        function test_noFilesTakeNoSpace() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const tools = createTemporaryObject(toolsComponent, stage, { session: sample.session })
            const files = findChild(tools, "askComposerFiles")
            verify(!files.visible)
            compare(files.height, 0)
            settle(tools)
        }

        function test_chipsInTheirThreeStatesAndEveryOneRemovable() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const tools = createTemporaryObject(toolsComponent, stage, { session: sample.session })
            sample.attach("slow-upload.pdf")
            sample.attach("A board report with a very long name that cannot fit in a chip.pdf")
            sample.attachUnreadable("Scan.png")
            sample.attachUnreadable("Other scan.png")
            tryVerify(() => tools.model.files.length === 4 && tools.model.files[1].state === "ready"
                            && tools.model.files[2].state === "failed" && tools.model.files[3].state === "failed")
            compare(tools.model.files[0].state, "uploading")
            const shown = chips(tools)
            compare(shown.length, 4)
            verify(findChild(shown[0], "askComposerChipProgress").visible)
            verify(!findChild(shown[1], "askComposerChipProgress").visible)
            for (const chip of shown) verify(chip.width <= 220)
            const longName = findChild(shown[1], "askComposerChipName")
            compare(longName.elide, Text.ElideMiddle)
            verify(longName.truncated)
            verify(shown[2].color !== shown[1].color, "a failed chip takes the warning fill")
            compare(failures(tools).length, 2)
            VeltoTest.verifyAccessible(tools)

            // The remove button acts in every state: uploading, ready, failed.
            for (const name of ["slow-upload.pdf", "A board report with a very long name that cannot fit in a chip.pdf", "Scan.png"]) {
                const chip = chips(tools).find(c => c.objectName === "askComposerChip." + name)
                mouseClick(findChild(chip, "askComposerChipRemove"))
                tryVerify(() => !tools.model.files.some(f => f.name === name))
            }
            compare(tools.model.files.length, 1)
            tryCompare(failures(tools), "length", 1)
            settle(tools)
        }

        function test_fiveFilesWrapAndLockTheAttachButton() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const tools = createTemporaryObject(toolsComponent, stage, { session: sample.session })
            for (let i = 1; i <= 5; ++i) sample.attach("Notes " + i + ".txt")
            tryVerify(() => tools.model.files.length === 5 && tools.model.files.every(f => f.state === "ready"))
            const shown = chips(tools)
            verify(shown.some(c => c.y > 0), "the chips wrap onto a second row")
            verify(!findChild(tools, "askAttachButton").isEnabled)
            settle(tools)
        }

        function test_theMenuButtonKeepsTheScreenToggleAtFiveFiles() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const tools = createTemporaryObject(toolsComponent, stage, { session: sample.session, screenContext: true })
            let toggled = []
            tools.includesScreenToggled.connect(on => toggled.push(on))
            for (let i = 1; i <= 5; ++i) sample.attach("Notes " + i + ".txt")
            tryVerify(() => tools.model.files.length === 5 && tools.model.files.every(f => f.state === "ready"))
            const button = findChild(tools, "askAttachMenuButton")
            verify(button.visible)
            verify(button.isEnabled)
            mouseClick(button)
            tryVerify(() => tools.attachMenu.opened)
            const content = tools.attachMenu.contentItem
            verify(!findChild(content, "askAttachMenuFile").isEnabled)
            verify(!findChild(content, "askAttachMenuImage").isEnabled)
            mouseClick(findChild(content, "askAttachMenuScreen"))
            compare(toggled, [true])
            keyClick(Qt.Key_Escape)
            tryVerify(() => !tools.attachMenu.opened)
            settle(tools)
        }

        function test_aTurnsChipsEndAtTheTrailingEdge() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const turn = createTemporaryObject(turnComponent, stage, { attachments: sample.turnAttachments(), session: sample.session,
                                                                       offersUseAgain: true })
            tryVerify(() => turn.model.chips.length === 5)
            const flow = findChild(turn, "askTurnChips")
            waitForItemPolished(flow)
            let rightmost = 0
            for (let i = 0; i < flow.children.length; ++i) {
                const chip = flow.children[i]
                if (!String(chip.objectName).startsWith("askTurnChip.")) continue
                verify(chip.width <= 260)
                rightmost = Math.max(rightmost, chip.x + chip.width)
            }
            compare(Math.round(rightmost), 406)
            const removed = findChild(turn, "askTurnChip.Old notes.txt")
            verify(findChild(removed, "askTurnChipRemoved").visible)
            verify(findChild(removed, "askTurnChipOpen").isEnabled, "a removed file with a preview still opens")
            verify(!findChild(removed, "askTurnChipUseAgain").visible)
            VeltoTest.verifyAccessible(turn)
        }

        function test_theNoticeShowsOnlyAnUnavailableModelsMessage() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const notice = createTemporaryObject(noticeComponent, stage, { session: sample.chatSession("gemini-pro") })
            verify(!notice.visible)
            // The chat session loads its own menu through a picker.
            createTemporaryObject(pickerComponent, stage, { session: notice.session })
            tryCompare(notice, "text", "This model cannot read one of the attached files.")
            verify(notice.visible)
            const available = createTemporaryObject(noticeComponent, stage, { session: sample.chatSession("gpt-4o") })
            createTemporaryObject(pickerComponent, stage, { session: available.session })
            wait(200)
            verify(!available.visible, "an available model's message is not a notice")
        }
    }
}
