#pragma once
// Files handed to the desktop: opened with the user's default application, or shown selected in
// the file manager (org.freedesktop.FileManager1.ShowItems on the session bus; without a file
// manager that answers, the folder that holds the file is opened instead).
#include <QString>

namespace velto::platform {

// False when the file is not there or nothing opened it.
bool openWithDefaultApplication(const QString& path);
// Shows the file selected in its folder; false when neither the file manager nor the folder opened.
bool revealInFileManager(const QString& path);

}  // namespace velto::platform
