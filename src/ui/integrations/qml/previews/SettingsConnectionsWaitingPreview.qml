import QtQuick

SettingsConnectionsPreviewFrame { setup: "waiting" }
