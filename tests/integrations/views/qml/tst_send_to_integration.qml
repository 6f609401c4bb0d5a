import QtQuick
import QtTest
import Velto.Kit
import Velto.Integrations
import Velto.Meeting
import Velto.Integrations.Previews
import Velto.Meeting.Previews

Item {
    id: stage
    width: 760
    height: 900
    visible: true

    Component { id: sampleComponent; SendToIntegrationSample { } }
    Component { id: sheetComponent; SendToIntegrationView { } }
    Component { id: choiceSampleComponent; ChoiceMenuSample { } }
    Component { id: menuComponent; ChoiceMenu { } }
    MeetingSamples { id: samples }
    SendToIntegrationSample { id: hosted; setup: "ready" }
    Component {
        id: shareComponent
        ShareControl {
            recapSheet: Component { SendToIntegrationView { model: hosted.model } }
        }
    }

    TestCase {
        name: "SendToIntegrationView"
        when: windowShown

        property var sample: null
        function makeSheet(props) {
            sample = createTemporaryObject(sampleComponent, stage, props || {})
            const sheet = createTemporaryObject(sheetComponent, stage, { model: sample.model })
            waitForRendering(sheet)
            return sheet
        }
        function press(item) { mouseClick(item, item.width / 2, item.height / 2) }

        function test_aSendGoesOutAndComesBackSentWithItsLink() {
            const sheet = makeSheet({ setup: "ready" })
            verify(findChild(sheet, "sendThrough").visible)
            const send = findChild(sheet, "sendButton")
            verify(send.isEnabled)
            press(send)
            compare(sample.posts, 1)
            tryCompare(findChild(sheet, "sendStatusText"), "text", VeltoStrings.text("mac.integrations.send.sending_to").replace("%1", "#product-weekly"))
            verify(!send.isEnabled)
            tryVerify(() => sample.model.isSent, 4000)
            verify(!send.visible)
            compare(findChild(sheet, "sendClose").text, VeltoStrings.text("common.done"))
            const openIn = findChild(sheet, "sendOpenIn")
            tryVerify(() => openIn.visible)
            press(openIn)
            compare(sample.opened, 1)
            let dismissed = 0
            sheet.dismissed.connect(() => ++dismissed)
            press(findChild(sheet, "sendClose"))
            compare(dismissed, 1)
        }

        function test_theShareControlOpensTheSheetAndItSends() {
            const control = createTemporaryObject(shareComponent, stage, { model: samples.shareControl("cloud-note") })
            const popup = findChild(control, "recapSheet")
            control.model.sendRecap()
            tryVerify(() => popup.opened)
            const sheet = popup.contentItem.item
            verify(sheet)
            compare(sheet.objectName, "sendToIntegration")
            waitForRendering(sheet)
            press(findChild(sheet, "sendButton"))
            tryVerify(() => hosted.model.isSent, 4000)
            press(findChild(sheet, "sendClose"))
            tryVerify(() => !popup.visible)
            verify(!control.model.sendingRecap)
        }

        function test_nothingConnectedOffersTheSettings() {
            const sheet = makeSheet({ setup: "nothing" })
            verify(findChild(sheet, "sendNothingConnected").visible)
            verify(!findChild(sheet, "sendChannelRow").visible)
            verify(!findChild(sheet, "sendButton").isEnabled)
            let dismissed = 0
            sheet.dismissed.connect(() => ++dismissed)
            press(findChild(sheet, "sendOpenSettings"))
            compare(dismissed, 1)
            compare(sample.settingsOpened, 1)
        }

        function test_aFailureIsOrangeAndOffersTryAgain() {
            const sheet = makeSheet({ setup: "failed" })
            const status = findChild(sheet, "sendStatusText")
            verify(status.text !== "")
            compare(status.color, sheet.palette.warningInk)
            compare(findChild(sheet, "sendButton").text, VeltoStrings.text("common.try_again"))
        }

        function test_choiceShapes() {
            const choices = createTemporaryObject(choiceSampleComponent, stage, { setup: "none" })
            const menu = createTemporaryObject(menuComponent, stage, { model: choices.model })
            verify(!menu.visible)
            choices.disabled = true
            verify(!menu.visible)
            choices.setup = "single"
            choices.disabled = false
            waitForRendering(menu)
            verify(!findChild(menu, "choiceAct").visible)
            press(findChild(menu, "choicePick"))
            compare(choices.picked, "notion:team")
            choices.setup = "menu"
            choices.disabled = true
            const dropdown = findChild(menu, "choiceDropdown")
            press(dropdown)
            verify(!dropdown.isPresented)
        }
    }
}
