import QtQuick
import Velto.Kit
import Velto.Transcript
import Velto.Transcript.Previews

// The people picker: calendar attendees and workspace people, then a typed name with the offline
// failure.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 920
    implicitHeight: 620

    CorrectionSample { id: lists }
    CorrectionSample { id: typed }

    component Sheet: Rectangle {
        default property alias body: holder.data
        width: 420
        height: holder.childrenRect.height
        radius: 12
        color: VeltoTheme.current.surface
        border.width: 1
        border.color: VeltoTheme.current.hairline
        Item { id: holder; anchors.fill: parent }
    }

    Row {
        x: 24; y: 24
        spacing: 32
        Sheet {
            PeoplePicker {
                model: lists.picker
                Component.onCompleted: lists.fillPicker(false)
            }
        }
        Sheet {
            PeoplePicker {
                model: typed.picker
                Component.onCompleted: { typed.fillPicker(true); typed.picker.query = "Ola" }
            }
        }
    }
}
