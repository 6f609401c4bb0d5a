import QtQuick

ConnectionDetailPreviewFrame { setup: "unavailable" }
