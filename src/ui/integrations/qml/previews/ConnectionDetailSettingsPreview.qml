import QtQuick

ConnectionDetailPreviewFrame { setup: "working"; tab: "recaps" }
