#pragma once
// The export menu of a stored meeting: the three formats (the note and transcript, or the
// transcript alone without a note), the summary and transcript as Markdown, and copying the
// Markdown. A failed export shows in the failure alert until it is dismissed.

#include "ui/meeting/ShareServices.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

namespace velto::ui {

class ExportMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    Q_PROPERTY(bool hasNote READ hasNote WRITE setHasNote NOTIFY hasNoteChanged)
    Q_PROPERTY(QStringList formatTitles READ formatTitles CONSTANT)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)

public:
    explicit ExportMenuModel(QObject* parent = nullptr);

    void setExporter(MeetingExporterPort* exporter);
    void setClipboard(TextClipboard* clipboard) { clipboard_ = clipboard; }
    void setMeeting(const StoredMeeting& meeting) { meeting_ = meeting; }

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

signals:
    void hasNoteChanged();
    void failureChanged();

private:
    QPointer<MeetingExporterPort> exporter_;
    QMetaObject::Connection exporterConnection_;
    TextClipboard* clipboard_ = &SystemClipboard::shared();
    StoredMeeting meeting_;
    bool hasNote_ = false;
};

}  // namespace velto::ui
