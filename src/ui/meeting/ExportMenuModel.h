#pragma once
// The export menu of a stored meeting: the three formats (the note and transcript, or the
// transcript alone without a note), the summary and transcript as Markdown, and copying the
// Markdown. A failed export shows in the failure alert until it is dismissed. A written file or a
// copy is told for a while on the page (the notice): where the file went, with its folder to show
// and its path to copy; where nothing on the desktop could show the folder, the notice says so.

#include "ui/meeting/ShareServices.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace velto::ui::meeting {

class ExportMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    Q_PROPERTY(bool hasNote READ hasNote WRITE setHasNote NOTIFY hasNoteChanged)
    Q_PROPERTY(QStringList formatTitles READ formatTitles CONSTANT)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    // What the last export or copy did, while it is told; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The file the notice tells of; empty for a copy.
    Q_PROPERTY(QString noticePath READ noticePath NOTIFY noticeChanged)

public:
    explicit ExportMenuModel(QObject* parent = nullptr);

    void setExporter(MeetingExporterPort* exporter);
    void setClipboard(kit::TextClipboard* clipboard) { clipboard_ = clipboard; }
    void setMeeting(const store::model::StoredMeeting& meeting) { meeting_ = meeting; }

    [[nodiscard]] bool hasNote() const { return hasNote_; }
    void setHasNote(bool hasNote);
    [[nodiscard]] QStringList formatTitles() const;
    [[nodiscard]] QString failure() const;
    [[nodiscard]] bool hasFailure() const;
    // Both parts when the page holds a note or the store holds any notes of the meeting as the
    // rendering is made (a note written since the page loaded, its notebook, personal notes);
    // else the transcript.
    [[nodiscard]] ExportScope fullScope() const;

    // 0 Markdown, 1 plain text, 2 PDF.
    Q_INVOKABLE void exportFormat(int format);
    Q_INVOKABLE void exportSummaryMarkdown();
    Q_INVOKABLE void exportTranscriptMarkdown();
    // True when the clipboard took the Markdown; only then is the export recorded.
    Q_INVOKABLE bool copy();
    Q_INVOKABLE void dismissFailure();

    [[nodiscard]] const QString& notice() const { return notice_; }
    [[nodiscard]] const QString& noticePath() const { return noticePath_; }
    // Shows the written file in its folder; where nothing could, the notice says so.
    Q_INVOKABLE void showNoticeFolder();
    // True when the clipboard took the written file's path.
    Q_INVOKABLE bool copyNoticePath();
    Q_INVOKABLE void dismissNotice();
    // How long a notice is told (ms), and what shows a folder's files (the file manager's).
    void setNoticeTime(int ms) { noticeTimer_.setInterval(ms); }
    void setShowFiles(std::function<bool(const QStringList&)> show) { showFiles_ = std::move(show); }

signals:
    void hasNoteChanged();
    void failureChanged();
    void noticeChanged();

private:
    void setNotice(const QString& notice, const QString& path);

    QPointer<MeetingExporterPort> exporter_;
    QMetaObject::Connection exporterConnection_;
    QMetaObject::Connection writtenConnection_;
    QString notice_;
    QString noticePath_;
    QTimer noticeTimer_;
    std::function<bool(const QStringList&)> showFiles_;
    kit::TextClipboard* clipboard_ = &kit::SystemClipboard::shared();
    store::model::StoredMeeting meeting_;
    bool hasNote_ = false;
    // An export of this page's is under way (its written file is told here).
    bool exporting_ = false;
};

}  // namespace velto::ui::meeting
