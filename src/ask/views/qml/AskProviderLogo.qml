import QtQuick
import Velto.Ask

// The logo of an answering model's provider, `size` square, for "anthropic", "openai" and "google"
// exactly; for any other provider nothing, taking no space. Never read out.
Image {
    id: root
    objectName: "askProviderLogo"
    property string provider
    property real size: 16
    readonly property string logo: AskEnvironment.providerLogo(root.provider)
    visible: root.logo !== ""
    width: root.visible ? root.size : 0
    height: root.visible ? root.size : 0
    sourceSize: Qt.size(Math.ceil(root.size * 2), Math.ceil(root.size * 2))
    fillMode: Image.PreserveAspectFit
    source: root.logo
    Accessible.ignored: true
}
