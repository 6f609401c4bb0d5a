import QtQuick

RemotePickerPreviewFrame { pickerState: "closed" }
