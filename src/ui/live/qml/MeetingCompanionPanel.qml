import QtQuick
import QtQuick.Window
import Velto.Kit
import Velto.Live
import Velto.Ask

// The live panel's window: transparent, frameless and without a shadow of its own (the
// controller sets its flags and places it); it hosts the root view and tells the controller
// about drags, the drawn parts that take input, and when the note wants the keyboard. The
// capsule's controls, the surfaces, the pill and the toast fill the root view's slots.
Window {
    id: window
    required property QtObject controller
    property alias view: companion
    readonly property alias capsuleModel: capsuleModel
    readonly property alias askModel: askModel
    color: "transparent"
    title: "Velto"

    CapsuleModel {
        id: capsuleModel
        workspace: window.controller.workspace
        layout: window.controller.layout
    }
    AskSurfaceModel {
        id: askModel
        workspace: window.controller.workspace
        assist: window.controller.assist
    }

    MeetingCompanionView {
        id: companion
        anchors.fill: parent
        layout: window.controller.layout
        recorder: window.controller.workspace.recorder
        screenshotFeedback: capsuleModel.screenshotFeedback
        onCapsuleDragChanged: window.controller.capsuleDragChanged()
        onCapsuleDragEnded: window.controller.capsuleDragEnded()
        onNoteFocusRequested: window.controller.takeKeyboard()
        onInputRectsChanged: window.controller.setInputRegion(inputRects)
        Component.onCompleted: window.controller.setInputRegion(inputRects)
        capsuleControls: Component {
            CapsuleControls { view: companion; model: capsuleModel }
        }
        surfaceCard: Component {
            LivePanelSurfaceCard {
                workspace: window.controller.workspace
                ask: askModel
                askSection: Component {
                    AskVeltoSection {
                        recorder: window.controller.workspace.recorder
                        layout: window.controller.layout
                        assist: window.controller.assist
                        store: window.controller.asks
                        focusOnAppear: true
                        onWantsKeyboard: window.controller.takeKeyboard()
                    }
                }
                onNoteFocused: {
                    companion.focusedSurface = companion.surfaceNote
                    window.controller.takeKeyboard()
                }
            }
        }
        listeningOffPill: Component { ListeningOffPill {} }
        screenshotToast: Component {
            ScreenshotToast {
                feedback: capsuleModel.screenshotFeedback
                thumbnail: capsuleModel.screenshotThumbnail
            }
        }
    }
}
