import QtQuick

ConnectionDetailPreviewFrame { setup: "unmanaged" }
