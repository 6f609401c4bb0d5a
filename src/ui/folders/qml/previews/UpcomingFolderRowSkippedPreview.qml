import QtQuick

UpcomingFolderRowPreview { skipped: true }
