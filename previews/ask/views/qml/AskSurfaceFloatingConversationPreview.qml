import QtQuick
import Velto.Ask

AskSurfacePreviewFrame { presentation: "floating"; conversation: true; opensHistory: false }
