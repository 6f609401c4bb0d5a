#pragma once
// What the workspace meeting page's two tabs show, worked out from the page's fields alone: the
// notes tab as a list of blocks (the notebook warning, the notebook, the preview of notes being
// written, the note's summary, added notes, template chip and sections, or the no-notes text),
// and the transcript tab as passages of one speaker with their turn flags, times and names.
// Pure functions; the page's model turns the answers into what QML reads.
#include "api/NoteRecords.h"
#include "api/WorkspaceRecords.h"
#include "notes/review/NoteLayout.h"
#include "notes/views/NoteTextStyle.h"
#include "store/model/MeetingNote.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace velto::ui::workspace {

// The five kind sections of the page, titled with the workspace page's own texts (no moments).
std::vector<notes::review::KindSection> workspaceKindSections();

// One item row: its text (struck through when completed) and the owner · due line (empty: none).
struct NoteItemRow {
    QString id;
    QString text;
    bool completed = false;
    QString detail;
    friend bool operator==(const NoteItemRow&, const NoteItemRow&) = default;
};

struct WorkspaceNoteBlock {
    enum class Kind { notebookWarning, notebook, preview, summary, addedNotes, templateChip, section, actionItems, noNotes };
    Kind kind = Kind::summary;
    QString title;                               // headings; the warning's and the notebook's text
    QString text;                                // the summary's overview; the no-notes text
    std::vector<NoteItemRow> rows;               // the item blocks
    std::optional<store::model::NoteTemplateSummary> chip;     // the template chip
    std::optional<api::NotePreview> preview;     // the preview block
    friend bool operator==(const WorkspaceNoteBlock&, const WorkspaceNoteBlock&) = default;
};

// Where the due dates are written: the current locale and zone unless a test fixes them.
struct RowLocale {
    QLocale locale;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// The owner label and "Due <date>" (abbreviated date, no time), the present ones joined by " · ".
QString ownerDueLine(const store::model::MeetingNote::Item& item, const RowLocale& where = {});

// The note's blocks: summary, added notes, the template chip, then the sections by the template's
// titles (none: the store lacks the template) when the note uses them, with the loose action items
// last; else by kind.
std::vector<WorkspaceNoteBlock> noteSections(const store::model::MeetingNote& note, const std::optional<std::vector<QString>>& templateTitles,
                                             const std::vector<notes::review::KindSection>& sections = workspaceKindSections(),
                                             const RowLocale& where = {});

struct NotesTabState {
    std::optional<store::model::MeetingNote> note;
    std::optional<QString> notebook;
    std::optional<QString> notebookProblem;
    std::optional<api::NotePreview> preview;
    bool writingNotes = false;
    bool checkingNotes = false;
    std::optional<std::vector<QString>> templateTitles;
    std::vector<notes::review::KindSection> sections = workspaceKindSections();
};

// The notes tab: the warning, the notebook, the preview, then the note or the no-notes text.
std::vector<WorkspaceNoteBlock> notesTabBlocks(const NotesTabState& state, const RowLocale& where = {});

// ---- The transcript tab

// The line's speaker, else "Me" for the microphone and "Others" for the other channels.
QString lineSpeakerKey(const api::WorkspaceTranscriptLine& line);
// Seconds rounded to the whole second as total minutes and two-digit seconds (4530 → "75:30").
QString passageTime(double seconds);

struct TranscriptPassageRow {
    QString speaker;
    QString time;
    QString text;
    bool isMe = false;
    bool startsTurn = true;
    bool endsTurn = true;
    int topInset = 0;  // 16 above a turn's start
    friend bool operator==(const TranscriptPassageRow&, const TranscriptPassageRow&) = default;
};

// The passage of transcriptPassages that holds the line of that identifier, if a line has it.
std::optional<size_t> passageHolding(const std::vector<api::WorkspaceTranscriptLine>& lines, const QString& lineId);

// The passages of the lines (each line ending where the next starts), named for the page's meeting.
std::vector<TranscriptPassageRow> transcriptPassages(const std::vector<api::WorkspaceTranscriptLine>& lines, bool isOwnMeeting,
                                                     const std::optional<QString>& ownerName);

// The note text's letter-spacing test (U+0600–U+0DFF, U+FB50–U+FDFF, U+FE70–U+FEFF).
using velto::notes::views::containsArabicScript;

}  // namespace velto::ui::workspace
