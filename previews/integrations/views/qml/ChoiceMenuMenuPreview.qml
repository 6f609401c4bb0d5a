import QtQuick
import Velto.Integrations

ChoiceMenuPreviewFrame { setup: "menu" }
