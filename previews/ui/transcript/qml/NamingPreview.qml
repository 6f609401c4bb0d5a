import QtQuick
import Velto.Kit
import Velto.Transcript

// The naming form empty and after a failed save, with the link that opens it.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 640
    implicitHeight: 420

    component Card: Rectangle {
        default property alias body: holder.data
        width: 280
        height: holder.childrenRect.height
        radius: 10
        color: VeltoTheme.current.surface
        border.width: 1
        border.color: VeltoTheme.current.hairline
        Item { id: holder; anchors.fill: parent }
    }

    Row {
        x: 24; y: 24
        spacing: 32
        Card {
            NameSpeakerForm { }
        }
        Card {
            NameSpeakerForm {
                id: failed
                Component.onCompleted: {
                    failed.model.name = "Speaker 2 "
                    failed.submit()
                    failed.finishSave("The name couldn't be saved: the meeting is no longer on this device.")
                }
            }
        }
    }
    Row {
        x: 24; y: 330
        spacing: 24
        VeltoText { text: "Voice 3"; color: VeltoTheme.current.inkSecondary; font: VeltoType.style("caption", VeltoType.Medium) }
        NameSpeakerButton { }
        LiveNameSpeakerButton { voiceId: "room-3"; passageId: "6f1c4d1e-0b9a-4a8e-8a57-0a1d2b3c4d5e" }
    }
}
