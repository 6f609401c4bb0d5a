import QtQuick

SettingsConnectionsPreviewFrame { setup: "problem" }
