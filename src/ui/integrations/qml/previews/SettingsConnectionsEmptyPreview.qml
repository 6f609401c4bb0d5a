import QtQuick

SettingsConnectionsPreviewFrame { setup: "empty" }
