import QtQuick

ConnectionSettingsPreviewFrame { setup: "clean" }
