import QtQuick
import Velto.Kit
import Velto.Meeting

Item {
    id: root
}
