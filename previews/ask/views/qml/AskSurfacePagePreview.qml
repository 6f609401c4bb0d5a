import QtQuick
import Velto.Ask

AskSurfacePreviewFrame { presentation: "page"; conversation: false; opensHistory: false }
