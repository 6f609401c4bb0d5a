import QtQuick
import Velto.Kit

// A pull-down menu drawn as the kit's secondary button: ink, at least 44 wide, regular size, not
// filling the width, title and icon, always a button of its own even inside another dropdown.
VeltoDropdownMenu {
    id: root
    kind: VeltoButtons.Secondary
    size: VeltoButtons.Regular
    color: root.palette.ink
    minWidth: 44
    insideDropdown: false
    onInsideDropdownChanged: if (root.insideDropdown) root.insideDropdown = false
}
