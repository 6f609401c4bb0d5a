import QtQuick
import Velto.Integrations

RemotePickerPreviewFrame { pickerState: "closed" }
