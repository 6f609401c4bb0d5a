import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

// The sample's stand-alone multiple picker in one of its states, on a settings card.
Rectangle {
    id: root
    property string pickerState: "open"
    color: VeltoTheme.current.background
    ConnectionSettingsSample {
        id: sample
        pickerState: root.pickerState
    }
    Rectangle {
        x: 24
        y: 24
        width: root.width - 48
        height: picker.implicitHeight + 36
        radius: 12
        color: VeltoTheme.current.surface
        border.color: VeltoTheme.current.hairline
        RemotePickerView {
            id: picker
            x: 18
            y: 18
            width: parent.width - 36
            model: sample.picker
        }
    }
}
