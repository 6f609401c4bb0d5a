import QtQuick
import Velto.Permissions

SettingsPrivacyPermissionsPreview { permissionState: "ready" }
