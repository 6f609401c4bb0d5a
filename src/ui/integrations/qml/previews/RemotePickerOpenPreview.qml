import QtQuick

RemotePickerPreviewFrame { pickerState: "open" }
