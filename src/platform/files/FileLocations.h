#pragma once
// The desktop's file locations: showing files selected in the file manager, opening a file with
// the user's default application, and the save dialog in which the user names a file to write.
//
// Files are shown by the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems); without
// one on the session bus, or when it refuses, the first file's folder opens with the desktop's
// handler.
// Its save dialog is the one the application installs (setSaveDialog): the views' file dialog,
// which is the desktop's own chooser where the desktop has one and Qt's drawn dialog otherwise. A
// process that installed none (a test, a program without views) has no save dialog (NoSaveDialog).

#include <QString>
#include <QStringList>
#include <functional>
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

// The save dialog of the process: the path the user chose, or none when cancelled.
using SaveDialog = std::function<QCoro::Task<std::optional<QString>>(SaveRequest)>;
// Installs the dialog DesktopFileLocations shows (an empty one removes it).
void setSaveDialog(SaveDialog dialog);

// Shows the files selected in the file manager; false when nothing could be asked to open them.
bool showInFileManager(const QStringList& paths);
// The same, awaited: true once the file manager showed the files or the desktop's opener took
// their folder; false when neither did (no file manager, and the opener found nothing to open a
// folder with, or is missing).
QCoro::Task<bool> revealInFileManager(QStringList paths);
// Opens the file with the desktop's default application; false when it is not there or nothing
// opened it.
bool openWithDefaultApplication(const QString& path);

class FileLocations {
public:
    virtual ~FileLocations() = default;
    // Shows the files selected in the file manager; false when nothing could be opened.
    virtual bool showItems(const QStringList& paths) = 0;
    // Shows them and says whether anything did (see revealInFileManager).
    virtual QCoro::Task<bool> revealItems(QStringList paths) { co_return showItems(paths); }
    // The path the user chose, or none when the dialog was cancelled. Throws NoSaveDialog.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(SaveRequest request) = 0;
};

class DesktopFileLocations final : public FileLocations {
public:
    bool showItems(const QStringList& paths) override;
    QCoro::Task<bool> revealItems(QStringList paths) override;
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveRequest request) override;
};

// Files for tests: records what was shown and answers the save dialog with a set path.
class FakeFileLocations final : public FileLocations {
public:
    bool showItems(const QStringList& paths) override {
        shown.push_back(paths);
        return shows;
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
    bool shows = true;  // whether anything showed the files
};

}  // namespace velto::platform::files
