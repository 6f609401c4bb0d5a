import QtQuick

RemotePickerPreviewFrame { pickerState: "failed" }
