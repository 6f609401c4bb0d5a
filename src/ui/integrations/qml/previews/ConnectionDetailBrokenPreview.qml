import QtQuick

ConnectionDetailPreviewFrame { setup: "broken" }
