import QtQuick

ConnectionSettingsPreviewFrame { setup: "edited" }
