import QtQuick

SettingsPrivacyPermissionsPreview { permissionState: "ready" }
