import QtQuick

SendToIntegrationPreviewFrame { setup: "sent" }
