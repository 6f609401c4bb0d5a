import QtQuick

SendToIntegrationPreviewFrame { setup: "ready" }
