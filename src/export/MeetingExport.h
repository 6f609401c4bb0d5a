#pragma once
// A stored meeting as text: the Markdown and plain-text documents of its note, personal notes,
// notebook text and transcript, and the name of its export file. Pure functions of their
// arguments and the string catalog; safe on any thread.
//
// Nothing in the documents is escaped: titles, notes and transcript lines go in as they are. Only
// the head's title has its line breaks written as spaces, so that a title never splits the
// document's first line (or the plain title and its underline) in two.

#include "store/model/MeetingNote.h"
#include "store/model/MeetingSpeaker.h"
#include "store/model/Transcript.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velto::exporting {

// What a document covers: "note", "transcript", "both".
enum class ExportScope { note, transcript, both };
inline constexpr ExportScope allExportScopes[] = {ExportScope::note, ExportScope::transcript, ExportScope::both};
QString rawValue(ExportScope scope);
std::optional<ExportScope> exportScopeFromRaw(QStringView text);

// The head of a document.
struct ExportMeeting {
    QString title;
    QDateTime startedAt;
    double duration = 0;  // seconds
};

struct ExportTranscript {
    std::vector<store::model::TranscriptSegment> segments;  // by start time
    std::vector<store::model::MeetingSpeaker> speakers;
};

// One timestamped note of the user, seconds from the meeting's start.
struct ExportPersonalNote {
    double at = 0;
    QString text;
    friend bool operator==(const ExportPersonalNote&, const ExportPersonalNote&) = default;
};

namespace MeetingExport {

// A line of the transcript part: a transcript line or a personal note.
using TimelineEntry = std::variant<store::model::TranscriptSegment, ExportPersonalNote>;
// A titled group of note items.
using NoteGroup = std::pair<QString, std::vector<store::model::MeetingNote::Item>>;

// "mm:ss" of the seconds rounded half away from zero (negative counts as 0); minutes do not wrap.
QString clockText(double seconds);
// Sorted by time, equal times in the order given.
std::vector<ExportPersonalNote> sortedNotes(std::vector<ExportPersonalNote> notes);
// The start ("dMMMMyHHmm" in the locale), " · ", and the length.
QString dateLine(const ExportMeeting& meeting, const QLocale& locale);
QString lengthText(double duration);
// Who wrote the note, when, and when it was reviewed ("dMMMy" dates).
QString standingLine(const store::model::MeetingNote& note, const QLocale& locale);
// The note's items in titled groups: by the template's sections when the note uses them, else by kind.
std::vector<NoteGroup> noteGroups(const store::model::MeetingNote& note, const std::vector<QString>& templateSections);
// The item's text with its owner (action items), due date and evidence times.
QString itemLine(const store::model::MeetingNote::Item& item, const ExportTranscript* transcript, const QLocale& locale);
// Transcript lines in the given order, each preceded by the notes written strictly before it.
std::vector<TimelineEntry> timeline(const std::vector<store::model::TranscriptSegment>& segments,
                                    const std::vector<ExportPersonalNote>& sortedNotes);

QString markdown(const ExportMeeting& meeting, const std::optional<store::model::MeetingNote>& note,
                 const std::optional<ExportTranscript>& transcript, ExportScope scope,
                 const std::vector<ExportPersonalNote>& personalNotes, const std::optional<QString>& notebookText,
                 const std::vector<QString>& templateSections, const QLocale& locale);
QString plainText(const ExportMeeting& meeting, const std::optional<store::model::MeetingNote>& note,
                  const std::optional<ExportTranscript>& transcript, ExportScope scope,
                  const std::vector<ExportPersonalNote>& personalNotes, const std::optional<QString>& notebookText,
                  const std::vector<QString>& templateSections, const QLocale& locale);

// "<title's words> <yyyy-MM-dd>.<extension>": punctuation and symbols act as spaces, runs of
// spaces collapse; a title without words gives the fallback text.
QString fileName(const ExportMeeting& meeting, const QString& extension);
// The name of a document of that scope: the meeting's file name for both parts; for the summary
// or the transcript alone, the part's name after the date ("… 2026-12-30 Summary.md"), so that
// saving one does not offer the other's file.
QString fileName(const ExportMeeting& meeting, const QString& extension, ExportScope scope);

}  // namespace MeetingExport

}  // namespace velto::exporting
