import QtQuick
import Velto.Ask

AskSurfacePreviewFrame { presentation: "floating"; conversation: false; opensHistory: false }
