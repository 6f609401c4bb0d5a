import QtQuick
import Velto.Ask

AskConversationPreviewFrame { phase: "stopped"; opensSources: false }
