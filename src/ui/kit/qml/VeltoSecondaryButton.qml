import QtQuick
import Velto.Kit

// The kit button of kind secondary.
VeltoButton {
    kind: VeltoButtons.Secondary
    circular: false
}
