import QtQuick

ConnectionDetailPreviewFrame { setup: "working" }
