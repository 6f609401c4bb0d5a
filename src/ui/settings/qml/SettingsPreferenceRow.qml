import QtQuick
import Velto.Kit
import Velto.Settings

// A switch row over one Boolean of the device's preferences, declared where the page places it by
// the preference's key (and its value while absent), and written at once when flipped.
SettingsSwitchRow {
    id: root
    required property string preferenceKey
    property bool defaultValue: false

    isOn: preference.isOn
    onFlipped: on => preference.isOn = on

    DevicePreference {
        id: preference
        key: root.preferenceKey
        defaultValue: root.defaultValue
    }
}
