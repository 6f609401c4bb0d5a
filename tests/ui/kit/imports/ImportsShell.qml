import QtQuick
import Velto.Kit
import Velto.Shell 1.0

Item {}
