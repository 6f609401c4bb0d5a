import QtQuick

SendToIntegrationPreviewFrame { setup: "failed" }
