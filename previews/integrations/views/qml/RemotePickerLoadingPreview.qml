import QtQuick
import Velto.Integrations

RemotePickerPreviewFrame { pickerState: "loading" }
