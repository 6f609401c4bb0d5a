import QtQuick
import Velto.Ask

AskConversationPreviewFrame { phase: "failed"; opensSources: false }
