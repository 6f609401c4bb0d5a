import QtQuick
import Velto.Ask

AskConversationPreviewFrame { phase: "streaming"; opensSources: false }
