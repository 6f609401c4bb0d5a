#pragma once
// The desktop's file locations: showing files selected in the file manager, opening a file with
// the user's default application, and the save dialog in which the user names a file to write.
//
// Files are shown by the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems); without
// one on the session bus, or when it refuses, the first file's folder opens with the desktop's
// handler.
// Its save dialog is the desktop portal's file chooser (org.freedesktop.portal.FileChooser
// SaveFile), which also confirms replacing an existing file; a session without the portal has no
// save dialog (NoSaveDialog).

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace velto::platform::files {

class NoSaveDialog : public std::runtime_error {
public:
    NoSaveDialog() : std::runtime_error("the desktop offers no save dialog") {}
};

struct SaveRequest {
    QString title;
    QString suggestedName;
    QString filterName;     // "MPEG-4 audio (*.m4a)"
    QStringList patterns;   // "*.m4a"
};

// Shows the files selected in the file manager; false when nothing could be asked to open them.
bool showInFileManager(const QStringList& paths);
// Opens the file with the desktop's default application; false when it is not there or nothing
// opened it.
bool openWithDefaultApplication(const QString& path);

class FileLocations {
public:
    virtual ~FileLocations() = default;
    // Shows the files selected in the file manager; false when nothing could be opened.
    virtual bool showItems(const QStringList& paths) = 0;
    // The path the user chose, or none when the dialog was cancelled. Throws NoSaveDialog.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(SaveRequest request) = 0;
};

class DesktopFileLocations final : public FileLocations {
public:
    bool showItems(const QStringList& paths) override;
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveRequest request) override;
};

// Files for tests: records what was shown and answers the save dialog with a set path.
class FakeFileLocations final : public FileLocations {
public:
    bool showItems(const QStringList& paths) override {
        shown.push_back(paths);
        return true;
    }
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveRequest request) override {
        requests.push_back(request);
        // A copy: g++ 12 moves a named member out in a co_return, which emptied the answer after
        // the first dialog.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
    std::vector<QStringList> shown;
    std::vector<SaveRequest> requests;
    std::optional<QString> answer;
};

}  // namespace velto::platform::files
