import QtQuick
import Velto.Kit

// A rectangle with its own radius at each corner, filled, with an optional 1-pt outline drawn
// just inside its edge (topLeft, topRight, bottomRight, bottomLeft, fill, outline, outlined).
VeltoRoundedBox {}
