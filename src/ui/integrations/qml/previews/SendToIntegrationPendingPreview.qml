import QtQuick

SendToIntegrationPreviewFrame { setup: "pending" }
