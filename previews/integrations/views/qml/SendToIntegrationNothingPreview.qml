import QtQuick
import Velto.Integrations

SendToIntegrationPreviewFrame { setup: "nothing" }
