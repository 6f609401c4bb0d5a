#pragma once
// Share controls, export menus, screenshot lists and delete dialogs over stand-in models, for the
// previews and the view tests. Everything made here belongs to the samples object.

#include "ui/meeting/DeleteMeetingModel.h"
#include "ui/meeting/ExportMenuModel.h"
#include "ui/meeting/ScreenshotViews.h"
#include "ui/meeting/ShareControlModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>

namespace velto::ui::meeting {

class MeetingSamples : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MeetingSamples(QObject* parent = nullptr);

    // "local", "cloud", "cloud-note" (with a note, a posting target and two active links),
    // "unpublished", "limited" (a policy that refuses sharing with a message), "copied", "busy".
    Q_INVOKABLE velto::ui::meeting::ShareControlModel* shareControl(const QString& kind);
    Q_INVOKABLE void failSharing(velto::ui::meeting::ShareControlModel* control, const QString& text);
    Q_INVOKABLE int fileShares(velto::ui::meeting::ShareControlModel* control) const;
    // The control's file shares write to the path, which nothing on the desktop can show.
    Q_INVOKABLE void shareFilesUnshown(velto::ui::meeting::ShareControlModel* control, const QString& path);

    Q_INVOKABLE velto::ui::meeting::ExportMenuModel* exportMenu(bool hasNote);
    // The next exports of the menu fail with the text.
    Q_INVOKABLE void failExports(velto::ui::meeting::ExportMenuModel* menu, const QString& text);
    // The menu's exports write there (the notice then tells of it); nothing folders can show.
    Q_INVOKABLE void writeExports(velto::ui::meeting::ExportMenuModel* menu, const QString& path);
    Q_INVOKABLE int exportCount(velto::ui::meeting::ExportMenuModel* menu) const;

    // A PNG file of the given size in the samples' folder.
    Q_INVOKABLE QString writePicture(int width, int height, const QString& color);
    Q_INVOKABLE QString writeFile(const QByteArray& bytes);
    Q_INVOKABLE bool removeFile(const QString& path);
    // Three screenshots: a local one, one waiting for its upload, one whose upload was refused.
    Q_INVOKABLE velto::ui::meeting::ScreenshotListModel* screenshots();

    // A delete dialog's model for a local or cloud meeting whose summary is given.
    Q_INVOKABLE velto::ui::meeting::DeleteMeetingModel* deleteDialog(bool cloud, bool serverCopy, int screenshots,
                                                            bool recording);

private:
    QTemporaryDir folder_;
    int files_ = 0;
};

}  // namespace velto::ui::meeting
