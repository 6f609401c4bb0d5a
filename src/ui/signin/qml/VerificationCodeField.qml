import QtQuick
import Velto.Kit
import Velto.SignIn

// The six-digit code field: keeps only ASCII digits, at most six, whether typed or pasted; shows
// them large, spaced and centred over a placeholder of six zeros; keeps the keyboard focus in step
// with `focused` both ways; Return runs `submitted` whatever the number of digits.
Item {
    id: root
    property string text
    property bool focused: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias input: input
    // 28 bold, 14 apart: the same look for the digits and the placeholder.
    readonly property font codeFont: {
        const f = VeltoType.fixed(28, VeltoType.Bold)
        f.letterSpacing = 14
        return f
    }
    signal edited(string text)
    signal focusChange(bool focused)
    signal submitted()

    implicitWidth: 240
    implicitHeight: input.implicitHeight
    Accessible.ignored: true

    // A request for the focus is honoured on the next turn of the event loop, only while enabled
    // and not already editing.
    function requestFocus() {
        if (root.focused && root.enabled && !input.activeFocus)
            Qt.callLater(() => { if (root.enabled && root.focused && !input.activeFocus) input.forceActiveFocus() })
    }
    onFocusedChanged: requestFocus()
    onEnabledChanged: requestFocus()
    // The field's text follows `text` (the caller's code) without a binding, since edits write it.
    onTextChanged: if (input.text !== root.text) input.text = root.text
    Component.onCompleted: {
        input.text = root.text
        requestFocus()
    }

    TextInput {
        id: input
        objectName: "verificationCodeInput"
        anchors.fill: parent
        enabled: root.enabled
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        color: root.palette.ink
        selectionColor: root.palette.accentSoft
        selectedTextColor: root.palette.ink
        font: root.codeFont
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        Accessible.role: Accessible.EditableText
        Accessible.name: VeltoStrings.text("mac.account.verify.code_label")
        onTextEdited: {
            const digits = VerificationCode.digits(input.text)
            if (digits !== input.text) {
                const cursor = Math.min(input.cursorPosition, digits.length)
                input.text = digits
                input.cursorPosition = cursor
            }
            root.edited(digits)
        }
        onActiveFocusChanged: root.focusChange(input.activeFocus)
        Keys.onReturnPressed: root.submitted()
        Keys.onEnterPressed: root.submitted()
    }
    Text {
        objectName: "verificationCodePlaceholder"
        anchors.fill: parent
        visible: input.text.length === 0
        text: "000000"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: root.palette.inkTertiary
        font: root.codeFont
        Accessible.ignored: true
    }
}
