#include "export/MeetingExporter.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "notes/templates/TemplateStore.h"
#include "platform/files/FileLocations.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "store/notebook/MeetingNotebooks.h"
#include "store/pdf/MeetingPDF.h"

#include <QPointer>
#include <QSaveFile>

VELTO_LOGGING_CATEGORY(lcExport, "velto.export")

namespace velto::exporting {

using store::model::MeetingTranscript;
using store::model::StoredMeeting;

QString MeetingExporter::rawValue(Format format) {
    switch (format) {
    case Format::markdown: return QStringLiteral("markdown");
    case Format::plainText: return QStringLiteral("plainText");
    case Format::pdf: return QStringLiteral("pdf");
    }
    return {};
}

std::optional<MeetingExporter::Format> MeetingExporter::formatFromRaw(QStringView text) {
    for (Format format : allFormats)
        if (text == rawValue(format)) return format;
    return std::nullopt;
}

QString MeetingExporter::title(Format format) {
    switch (format) {
    case Format::markdown: return core::strings::appText("mac.export.format.markdown");
    case Format::plainText: return core::strings::appText("mac.export.format.plain_text");
    case Format::pdf: return core::strings::appText("mac.export.format.pdf");
    }
    return {};
}

QString MeetingExporter::fileExtension(Format format) {
    switch (format) {
    case Format::markdown: return QStringLiteral("md");
    case Format::plainText: return QStringLiteral("txt");
    case Format::pdf: return QStringLiteral("pdf");
    }
    return {};
}

QStringList MeetingExporter::filterPatterns(Format format) {
    if (format == Format::markdown) return {QStringLiteral("*.md"), QStringLiteral("*.markdown")};
    return {QStringLiteral("*.") + fileExtension(format)};
}

QString MeetingExporter::filterName(Format format) {
    const char* key = format == Format::markdown    ? "mac.export.filter.markdown"
                      : format == Format::plainText ? "mac.export.filter.plain_text"
                                                    : "mac.export.filter.pdf";
    return core::strings::appText(key) + QStringLiteral(" (") + filterPatterns(format).join(u' ') + u')';
}

MeetingExporter::MeetingExporter(store::MeetingLibrary& library, notes::templates::TemplateStore& templates,
                                 platform::files::FileLocations& files, QObject* parent)
    : QObject(parent), library_(library), templates_(templates), files_(files) {}

void MeetingExporter::setFailure(std::optional<QString> failure) {
    if (failure == failure_) return;
    failure_ = std::move(failure);
    emit failureChanged();
}

ExportMeeting MeetingExporter::exportMeetingOf(const StoredMeeting& meeting) {
    ExportMeeting head;
    head.title = meeting.displayTitle(core::strings::appText("mac.home.detail.untitled"));
    head.startedAt = meeting.startedAt;
    head.duration = meeting.startedAt.isValid() && meeting.endedAt.isValid()
                        ? double(meeting.startedAt.msecsTo(meeting.endedAt)) / 1000.0
                        : 0;
    return head;
}

ExportInput MeetingExporter::gather(const store::MeetingLibrary& library, const notes::templates::TemplateStore* templates,
                                    const StoredMeeting& meeting) {
    ExportInput input;
    const QUuid id = meeting.id;
    try {
        input.note = library.note(id);
    } catch (const std::exception& error) {
        qCWarning(lcExport) << "Exporting a meeting without its note, which could not be read:" << error.what();
    }
    input.meeting = exportMeetingOf(meeting);
    MeetingTranscript transcript = library.transcript(id);
    input.transcript = {std::move(transcript.segments), std::move(transcript.speakers)};
    auto& queue = library.database().queue();
    try {
        for (const auto& note : queue.read([&](store::Database& db) { return store::annotations::AnnotationQueue::personalNotes(db, id); }))
            input.personalNotes.push_back({note.at, note.text});
    } catch (const std::exception& error) {
        qCWarning(lcExport) << "Exporting a meeting without its personal notes, which could not be read:" << error.what();
    }
    try {
        input.notebookText = queue.read([&](store::Database& db) { return store::notebook::MeetingNotebooks::notebookText(db, id); });
    } catch (const std::exception& error) {
        qCWarning(lcExport) << "Exporting a meeting without its notebook, which could not be read:" << error.what();
    }
    if (templates && input.note && input.note->templateSummary) {
        if (const auto found = templates->templateWithId(input.note->templateSummary->id))
            for (const auto& section : found->sections) input.templateSections.push_back(section.title);
    }
    return input;
}

ExportScope MeetingExporter::fullScope(const ExportInput& input) {
    return input.note || input.notebookText || !input.personalNotes.empty() ? ExportScope::both : ExportScope::transcript;
}

bool MeetingExporter::holdsNotes(const StoredMeeting& meeting) const {
    return fullScope(gather(library_, &templates_, meeting)) == ExportScope::both;
}

QString MeetingExporter::markdownText(const StoredMeeting& meeting, ExportScope scope) const {
    const ExportInput in = gather(library_, &templates_, meeting);
    return MeetingExport::markdown(in.meeting, in.note, in.transcript, scope, in.personalNotes, in.notebookText,
                                   in.templateSections, QLocale());
}

namespace {

// Where the user chose to save, or why there is no place: none without a failure when cancelled.
struct ChosenPlace {
    std::optional<QString> path;
    std::optional<QString> failure;
};

QCoro::Task<ChosenPlace> choosePlace(platform::files::FileLocations& files, platform::files::SaveRequest request) {
    ChosenPlace chosen;
    try {
        auto choosing = files.chooseSaveFile(std::move(request));
        chosen.path = co_await choosing;
    } catch (const platform::files::NoSaveDialog&) {
        chosen.failure = core::strings::appText("mac.export.no_save_dialog");
    } catch (const std::exception& error) {
        chosen.failure = QString::fromUtf8(error.what());
    }
    co_return chosen;
}

}  // namespace

QCoro::Task<> MeetingExporter::exportMeeting(StoredMeeting meeting, Format format, ExportScope scope, bool namedForPart) {
    QPointer<MeetingExporter> self(this);
    setFailure(std::nullopt);
    platform::files::SaveRequest request;
    request.title = core::strings::appText("mac.export.save_title");
    const ExportMeeting named = exportMeetingOf(meeting);
    request.suggestedName = namedForPart ? MeetingExport::fileName(named, fileExtension(format), scope)
                                         : MeetingExport::fileName(named, fileExtension(format));
    request.filterName = filterName(format);
    request.patterns = filterPatterns(format);
    auto choosing = choosePlace(files_, std::move(request));
    const ChosenPlace place = co_await choosing;
    if (!self) co_return;
    if (place.failure) {
        setFailure(place.failure);
        co_return;
    }
    if (!place.path || place.path->isEmpty()) co_return;
    const QString path = *place.path;

    const ExportInput in = gather(library_, &templates_, meeting);
    QByteArray bytes;
    if (format == Format::plainText) {
        bytes = MeetingExport::plainText(in.meeting, in.note, in.transcript, scope, in.personalNotes, in.notebookText,
                                         in.templateSections, QLocale())
                    .toUtf8();
    } else {
        const QString text = MeetingExport::markdown(in.meeting, in.note, in.transcript, scope, in.personalNotes,
                                                     in.notebookText, in.templateSections, QLocale());
        if (format == Format::pdf) {
            const auto pdf = store::pdf::render(text, in.meeting.title);
            if (!pdf) {
                setFailure(core::strings::appText("mac.export.pdf_layout_failed"));
                co_return;
            }
            bytes = *pdf;
        } else {
            bytes = text.toUtf8();
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcExport) << "Could not write an export:" << file.errorString();
        setFailure(file.errorString());
        co_return;
    }
    diagnostics::analytics::trackNotesExported(diagnostics::analytics::NotesExportDestination::file);
    emit written(path);
}

}  // namespace velto::exporting
