import QtQuick

PermissionsReviewPreview { permissionState: "ready" }
