#pragma once
// The save dialog of the application: the main window's Qt Quick Dialogs FileDialog, which is the
// desktop's own chooser where the desktop offers one (through Qt's platform theme) and Qt's drawn
// dialog inside the window otherwise, so that a place to save can always be chosen. It is the
// process's save dialog (platform::files::setSaveDialog) while it lives and a window's dialog has
// attached to it. One question at a time: a new one answers an open one as cancelled. Main thread.
#include "platform/files/FileLocations.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::app {

class SaveDialogs : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY requested)
    Q_PROPERTY(QUrl folder READ folder NOTIFY requested)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY requested)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requested)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix NOTIFY requested)
    Q_PROPERTY(int request READ request NOTIFY requested)

public:
    explicit SaveDialogs(QObject* parent = nullptr);
    ~SaveDialogs() override;

    // The path chosen, or none when cancelled. Throws NoSaveDialog while no window's dialog is attached.
    QCoro::Task<std::optional<QString>> choose(platform::files::SaveRequest request);

    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] const QUrl& folder() const { return folder_; }
    [[nodiscard]] const QUrl& suggestedFile() const { return suggestedFile_; }
    [[nodiscard]] const QStringList& nameFilters() const { return nameFilters_; }
    [[nodiscard]] const QString& defaultSuffix() const { return defaultSuffix_; }
    [[nodiscard]] int request() const { return request_; }
    [[nodiscard]] bool attached() const { return attached_ > 0; }

    // The window's dialog is there to be shown (and gone again).
    Q_INVOKABLE void attach();
    Q_INVOKABLE void detach();
    // The dialog of the question `request` was confirmed with the file, or cancelled.
    Q_INVOKABLE void accept(int request, const QUrl& file);
    Q_INVOKABLE void reject(int request);

    // The folder a dialog opens in: the documents folder where it exists, else the home folder.
    static QString startFolder();

signals:
    // A question to show (the properties above describe it).
    void requested();
    void answered(int request, QString path);

private:
    QString title_;
    QUrl folder_;
    QUrl suggestedFile_;
    QStringList nameFilters_;
    QString defaultSuffix_;
    int request_ = 0;
    bool open_ = false;
    int attached_ = 0;
};

}  // namespace velto::app
