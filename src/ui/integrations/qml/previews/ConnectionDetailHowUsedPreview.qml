import QtQuick

ConnectionDetailPreviewFrame { setup: "working"; tab: "how-used" }
