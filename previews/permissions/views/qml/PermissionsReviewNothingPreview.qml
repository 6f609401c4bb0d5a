import QtQuick
import Velto.Permissions

PermissionsReviewPreview { permissionState: "nothing" }
