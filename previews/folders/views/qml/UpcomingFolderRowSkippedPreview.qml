import QtQuick
import Velto.Folders

UpcomingFolderRowPreview { skipped: true }
