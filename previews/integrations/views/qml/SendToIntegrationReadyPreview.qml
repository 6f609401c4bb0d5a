import QtQuick
import Velto.Integrations

SendToIntegrationPreviewFrame { setup: "ready" }
