import QtQuick
import Velto.Kit

// The kit button of kind quiet.
VeltoButton {
    kind: VeltoButtons.Quiet
    circular: false
    fillsWidth: false
}
