import QtQuick
import Velto.Kit

// The attachment chips' flow: the kit's chip flow with the chips' spacing of 6; rows flush with the
// leading edge, or with `trailing` each with the trailing edge.
VeltoChipFlow {
    spacing: 6
}
