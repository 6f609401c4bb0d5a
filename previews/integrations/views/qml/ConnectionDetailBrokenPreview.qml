import QtQuick
import Velto.Integrations

ConnectionDetailPreviewFrame { setup: "broken" }
