import QtQuick

SendToIntegrationPreviewFrame { setup: "nothing" }
