import QtQuick

PermissionsReviewPreview { permissionState: "microphone" }
