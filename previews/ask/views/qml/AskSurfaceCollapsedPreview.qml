import QtQuick
import Velto.Ask

AskSurfacePreviewFrame { presentation: "collapsed"; conversation: false; opensHistory: false }
