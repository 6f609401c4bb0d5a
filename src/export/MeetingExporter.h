#pragma once
// The application's one exporter: saves a stored meeting as a Markdown, plain-text or PDF file
// where the user chooses in the desktop's save dialog, and gives its Markdown for copying. It reads
// the meeting's note, transcript, personal notes and notebook text from the local store (a part
// that cannot be read is left out) and the note template's section titles from the template store.
// A failed export leaves its message in `failure` until the next export starts. Main thread.

#include "export/MeetingExport.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::store::model {
struct StoredMeeting;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::notes::templates {
class TemplateStore;
}
namespace velto::platform::files {
class FileLocations;
}

namespace velto::exporting {

// Everything a document of one meeting is made from.
struct ExportInput {
    ExportMeeting meeting;
    std::optional<store::model::MeetingNote> note;
    ExportTranscript transcript;
    std::vector<ExportPersonalNote> personalNotes;
    std::optional<QString> notebookText;
    std::vector<QString> templateSections;
};

class MeetingExporter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)

public:
    // "markdown", "plainText", "pdf".
    enum class Format { markdown, plainText, pdf };
    static constexpr Format allFormats[] = {Format::markdown, Format::plainText, Format::pdf};
    static QString rawValue(Format format);
    static std::optional<Format> formatFromRaw(QStringView text);
    // "mac.export.format.markdown", "….plain_text", "….pdf".
    static QString title(Format format);
    // "md", "txt", "pdf".
    static QString fileExtension(Format format);
    // The save dialog's filter: its name ("Markdown (*.md)") and patterns.
    static QString filterName(Format format);
    static QStringList filterPatterns(Format format);

    MeetingExporter(store::MeetingLibrary& library, notes::templates::TemplateStore& templates,
                    platform::files::FileLocations& files, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    void clearFailure() { setFailure(std::nullopt); }

    // Asks where to save, renders and writes the file atomically (a file there is replaced), and
    // records the export. Cancelling the dialog does nothing. The dialog offers the meeting's file
    // name, or with `namedForPart` the part's (MeetingExport::fileName of the scope).
    QCoro::Task<> exportMeeting(store::model::StoredMeeting meeting, Format format, ExportScope scope, bool namedForPart = false);
    [[nodiscard]] QString markdownText(const store::model::StoredMeeting& meeting, ExportScope scope) const;
    // Whether the store holds notes of the meeting: its written note, notebook text or personal notes.
    [[nodiscard]] bool holdsNotes(const store::model::StoredMeeting& meeting) const;

    // The meeting's parts as the store holds them.
    [[nodiscard]] static ExportInput gather(const store::MeetingLibrary& library, const notes::templates::TemplateStore* templates,
                                            const store::model::StoredMeeting& meeting);
    // Both parts when the input holds any notes (a note, notebook text, personal notes), else the transcript.
    [[nodiscard]] static ExportScope fullScope(const ExportInput& input);
    // Title and length of the head: the display title ("mac.home.detail.untitled" as fallback).
    [[nodiscard]] static ExportMeeting exportMeetingOf(const store::model::StoredMeeting& meeting);

signals:
    void failureChanged();
    // An export was written there.
    void written(QString path);

private:
    void setFailure(std::optional<QString> failure);

    store::MeetingLibrary& library_;
    notes::templates::TemplateStore& templates_;
    platform::files::FileLocations& files_;
    std::optional<QString> failure_;
};

}  // namespace velto::exporting
