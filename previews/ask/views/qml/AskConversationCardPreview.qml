import QtQuick
import Velto.Ask

AskConversationPreviewFrame { phase: "answered"; opensSources: true; opensCard: true }
