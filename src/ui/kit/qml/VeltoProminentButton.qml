import QtQuick
import Velto.Kit

// The kit button of kind primary.
VeltoButton {
    kind: VeltoButtons.Primary
    circular: false
}
