import QtQuick
import Velto.Integrations

ConnectionSettingsPreviewFrame { setup: "clean" }
