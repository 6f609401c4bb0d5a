import QtQuick

PermissionsReviewPreview { permissionState: "nothing" }
