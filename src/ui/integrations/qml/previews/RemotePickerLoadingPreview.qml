import QtQuick

RemotePickerPreviewFrame { pickerState: "loading" }
