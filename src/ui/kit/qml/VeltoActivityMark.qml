import QtQuick
import Velto.Kit

// The assistant icon at rest, or thinking while `processing`. The caller sizes it.
VeltoAssistantIcon {
    property bool processing: false
    state: processing ? VeltoAssistantIcon.Thinking : VeltoAssistantIcon.Idle
    level: 0
    Accessible.ignored: true
}
