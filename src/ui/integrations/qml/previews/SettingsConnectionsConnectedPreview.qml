import QtQuick

SettingsConnectionsPreviewFrame { setup: "connected" }
