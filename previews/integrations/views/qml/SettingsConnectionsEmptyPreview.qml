import QtQuick
import Velto.Integrations

SettingsConnectionsPreviewFrame { setup: "empty" }
