import QtQuick

RemotePickerPreviewFrame { pickerState: "more" }
