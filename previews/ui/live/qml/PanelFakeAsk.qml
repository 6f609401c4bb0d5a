import QtQuick
import Velto.Live

// An Ask surface model stand-in for the previews.
QtObject {
    property int content: 0
    property string text
    property bool showsAssistButton: false
    property string problem
    property int assistForm: 2
    property string assistTitle
    property string assistTooltip
    property bool confirming: false
    property bool turningOn: false
    property var inPersonChange: ({})
    function requestTurnOn() {}
    function confirmTurnOn() {}
    function cancelTurnOn() {}
}
