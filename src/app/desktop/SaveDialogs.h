#pragma once
// The save dialog of the application: the main window's Qt Quick Dialogs FileDialog, which is the
// desktop's own chooser where the desktop offers one (through Qt's platform theme) and Qt's drawn
// dialog inside the window otherwise, so that a place to save can always be chosen. It is the
// process's save dialog (platform::files::setSaveDialog) while it lives and a window's dialog has
// attached to it. One question at a time: a new one answers an open one as cancelled. Main thread.
//
// What the dialog confirms is read as a person means it: the chooser's file: address, or the plain
// text Qt's drawn dialog hands back for a typed name (an absolute path, a path under "~", or a name
// in the folder the dialog shows, given the filter's extension when it has none). A file that is
// there already is replaced only once the person says so (`replacing`); declining opens the dialog
// again on that name. A choice that names no usable place ends the question with its reason
// (UnusableSaveChoice).
#include "platform/files/FileLocations.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace velto::app::desktop {

// Why the place chosen cannot be written: its message is the localized reason.
class UnusableSaveChoice : public std::runtime_error {
public:
    explicit UnusableSaveChoice(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

class SaveDialogs : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY requested)
    Q_PROPERTY(QUrl folder READ folder NOTIFY requested)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY requested)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requested)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix NOTIFY requested)
    Q_PROPERTY(int request READ request NOTIFY requested)
    // The file that is there already and would be replaced, while the person is asked; else empty.
    Q_PROPERTY(QString replacing READ replacing NOTIFY replacingChanged)
    Q_PROPERTY(QString replaceTitle READ replaceTitle NOTIFY replacingChanged)
    Q_PROPERTY(QString replaceMessage READ replaceMessage NOTIFY replacingChanged)

public:
    explicit SaveDialogs(QObject* parent = nullptr);
    ~SaveDialogs() override;

    // The path chosen, or none when cancelled. Throws NoSaveDialog while no window's dialog is
    // attached, UnusableSaveChoice when the dialog confirmed a place that cannot be written.
    QCoro::Task<std::optional<QString>> choose(platform::files::SaveRequest request);

    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] const QUrl& folder() const { return folder_; }
    [[nodiscard]] const QUrl& suggestedFile() const { return suggestedFile_; }
    [[nodiscard]] const QStringList& nameFilters() const { return nameFilters_; }
    [[nodiscard]] const QString& defaultSuffix() const { return defaultSuffix_; }
    [[nodiscard]] int request() const { return request_; }
    [[nodiscard]] bool attached() const { return attached_ > 0; }
    [[nodiscard]] const QString& replacing() const { return replacing_; }
    [[nodiscard]] QString replaceTitle() const;
    [[nodiscard]] QString replaceMessage() const;

    // The window's dialog is there to be shown (and gone again).
    Q_INVOKABLE void attach();
    Q_INVOKABLE void detach();
    // The dialog of the question `request` was confirmed with the file (in the folder it showed),
    // or cancelled.
    Q_INVOKABLE void accept(int request, const QUrl& file, const QUrl& shownFolder = {});
    Q_INVOKABLE void reject(int request);
    // The answer to `replacing`: replace the file, or choose again.
    Q_INVOKABLE void confirmReplace(int request);
    Q_INVOKABLE void declineReplace(int request);

    // The folder a dialog opens in: the documents folder where it exists, else the home folder.
    static QString startFolder();

    // The path a confirmed dialog names, or why it names none (`problem`, localized).
    struct Choice {
        QString path;
        QString problem;
    };
    static Choice resolve(const QUrl& file, const QUrl& shownFolder, const QString& defaultSuffix);

signals:
    // A question to show (the properties above describe it).
    void requested();
    // The answer: a path, or an empty path (cancelled, or `problem` says why it cannot be used).
    void answered(int request, QString path, QString problem);
    void replacingChanged();

private:
    void setReplacing(const QString& path);

    QString title_;
    QUrl folder_;
    QUrl suggestedFile_;
    QStringList nameFilters_;
    QString defaultSuffix_;
    QString replacing_;
    int request_ = 0;
    bool open_ = false;
    int attached_ = 0;
};

}  // namespace velto::app::desktop
