#include "ui/workspace/WorkspaceMeetingLayout.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "store/model/Transcript.h"
#include "transcription/TranscriptPassages.h"
#include "ui/kit/DateFormats.h"
#include "ui/meeting/HomeCard.h"

#include <QStringList>
#include <algorithm>

namespace velto::ui::workspace {

using store::model::AudioChannel;
using store::model::MeetingNote;

namespace {

using Kind = MeetingNote::Kind;
using BlockKind = WorkspaceNoteBlock::Kind;

std::vector<NoteItemRow> rowsOf(const std::vector<MeetingNote::Item>& items, const RowLocale& where) {
    std::vector<NoteItemRow> rows;
    rows.reserve(items.size());
    for (const auto& item : items) rows.push_back({item.id, item.text, item.isCompleted(), ownerDueLine(item, where)});
    return rows;
}

}  // namespace

std::vector<notes::review::KindSection> workspaceKindSections() {
    return {
        {Kind::keyPoint, core::strings::text("mac.workspace.detail.section.key_points")},
        {Kind::decision, core::strings::text("mac.workspace.detail.section.decisions")},
        {Kind::actionItem, core::strings::text("mac.workspace.detail.section.action_items")},
        {Kind::openQuestion, core::strings::text("mac.workspace.detail.section.open_questions")},
        {Kind::risk, core::strings::text("mac.workspace.detail.section.risks")},
    };
}

QString ownerDueLine(const MeetingNote::Item& item, const RowLocale& where) {
    QStringList parts;
    if (const auto owner = item.ownerLabel()) parts << *owner;
    if (item.dueAt) parts << core::AppStrings::workspaceDetailDue(ui::kit::formats::abbreviatedDate(*item.dueAt, where.locale, where.zone));
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::vector<WorkspaceNoteBlock> noteSections(const MeetingNote& note, const std::optional<std::vector<QString>>& templateTitles,
                                             const std::vector<notes::review::KindSection>& sections, const RowLocale& where) {
    // The generated note's own layout decides the item blocks (added notes, sections by template
    // or by kind, loose action items); this page draws no tags, bar, forms or review around them.
    notes::review::NoteLayoutInput input;
    input.isDraft = true;
    input.templateTitles = templateTitles;
    input.sections = sections;
    const notes::review::NoteLayout layout = notes::review::layOut(note, input);

    std::vector<WorkspaceNoteBlock> out;
    WorkspaceNoteBlock summary;
    summary.kind = BlockKind::summary;
    summary.title = core::strings::text("mac.workspace.detail.summary");
    summary.text = note.overview;
    out.push_back(std::move(summary));
    const auto items = layout.itemBlocks();
    for (const auto& block : items) {
        if (block.kind != notes::review::NoteBlock::Kind::addedNotes) continue;
        WorkspaceNoteBlock added;
        added.kind = BlockKind::addedNotes;
        added.title = block.title;
        added.rows = rowsOf(block.items, where);
        out.push_back(std::move(added));
    }
    if (note.templateSummary) {
        WorkspaceNoteBlock chip;
        chip.kind = BlockKind::templateChip;
        chip.chip = note.templateSummary;
        out.push_back(std::move(chip));
    }
    for (const auto& block : items) {
        if (block.kind == notes::review::NoteBlock::Kind::addedNotes) continue;
        WorkspaceNoteBlock shown;
        shown.kind = block.kind == notes::review::NoteBlock::Kind::actionItems ? BlockKind::actionItems : BlockKind::section;
        shown.title = block.title;
        shown.rows = rowsOf(block.items, where);
        out.push_back(std::move(shown));
    }
    return out;
}

std::vector<WorkspaceNoteBlock> notesTabBlocks(const NotesTabState& state, const RowLocale& where) {
    std::vector<WorkspaceNoteBlock> out;
    if (state.notebookProblem) {
        WorkspaceNoteBlock warning;
        warning.kind = BlockKind::notebookWarning;
        warning.title = core::AppStrings::meetingNotebookLoadFailed(*state.notebookProblem);
        out.push_back(std::move(warning));
    }
    const bool hasNotebook = state.notebook && !state.notebook->isEmpty();
    if (hasNotebook) {
        WorkspaceNoteBlock notebook;
        notebook.kind = BlockKind::notebook;
        notebook.title = *state.notebook;
        out.push_back(std::move(notebook));
    }
    if (state.preview && state.writingNotes && !state.checkingNotes) {
        WorkspaceNoteBlock preview;
        preview.kind = BlockKind::preview;
        preview.preview = state.preview;
        out.push_back(std::move(preview));
    }
    if (state.note) {
        auto blocks = noteSections(*state.note, state.templateTitles, state.sections, where);
        out.insert(out.end(), std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    } else if (!state.writingNotes && !hasNotebook) {
        WorkspaceNoteBlock none;
        none.kind = BlockKind::noNotes;
        none.text = core::strings::text("mac.workspace.detail.no_notes");
        out.push_back(std::move(none));
    }
    return out;
}

QString lineSpeakerKey(const api::WorkspaceTranscriptLine& line) {
    if (line.speaker) return *line.speaker;
    return line.channel == AudioChannel::microphone ? store::model::SpeakerLabel::meDefault : store::model::SpeakerLabel::othersDefault;
}

QString passageTime(double seconds) {
    const qint64 s = std::max<qint64>(0, ui::meeting::roundedSeconds(seconds));
    return QString::number(s / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

namespace {
// The lines' speaker keys and the passages they make, as first and past-the-end line indexes.
auto passageRanges(const std::vector<api::WorkspaceTranscriptLine>& lines, const std::vector<QString>& keys) {
    const size_t count = lines.size();
    return transcription::TranscriptPassages::ranges(
        count, [&](size_t i) -> const QString& { return keys[i]; }, [&](size_t i) { return lines[i].start; },
        [&](size_t i) { return i + 1 < count ? lines[i + 1].start : lines[i].start; });
}
std::vector<QString> speakerKeys(const std::vector<api::WorkspaceTranscriptLine>& lines) {
    std::vector<QString> keys;
    keys.reserve(lines.size());
    for (const auto& line : lines) keys.push_back(lineSpeakerKey(line));
    return keys;
}
}  // namespace

std::optional<size_t> passageHolding(const std::vector<api::WorkspaceTranscriptLine>& lines, const QString& lineId) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.id == lineId; });
    if (line == lines.end()) return std::nullopt;
    const auto at = size_t(line - lines.begin());
    const auto keys = speakerKeys(lines);
    const auto ranges = passageRanges(lines, keys);
    for (size_t p = 0; p < ranges.size(); ++p)
        if (at >= ranges[p].first && at < ranges[p].second) return p;
    return std::nullopt;
}

std::vector<TranscriptPassageRow> transcriptPassages(const std::vector<api::WorkspaceTranscriptLine>& lines, bool isOwnMeeting,
                                                     const std::optional<QString>& ownerName) {
    std::vector<TranscriptPassageRow> out;
    if (lines.empty()) return out;
    const std::vector<QString> keys = speakerKeys(lines);
    const auto ranges = passageRanges(lines, keys);

    const QString meText = core::strings::text("mac.workspace.detail.speaker.me");
    const QString othersText = core::strings::text("mac.workspace.detail.speaker.others");
    const QString me = isOwnMeeting ? meText : (ownerName && !ownerName->isEmpty() ? *ownerName : meText);
    out.reserve(ranges.size());
    QStringList texts;
    for (size_t p = 0; p < ranges.size(); ++p) {
        const auto [first, end] = ranges[p];
        const QString& key = keys[first];
        TranscriptPassageRow row;
        row.startsTurn = p == 0 || keys[ranges[p - 1].first] != key;
        row.endsTurn = p + 1 == ranges.size() || keys[ranges[p + 1].first] != key;
        row.time = passageTime(lines[first].start);
        texts.clear();
        for (size_t i = first; i < end; ++i) texts << lines[i].text;
        row.text = transcription::TranscriptPassages::joinedText(texts);
        const bool isMeKey = key == store::model::SpeakerLabel::meDefault;
        row.isMe = isOwnMeeting && isMeKey;
        if (isMeKey) row.speaker = me;
        else {
            const auto& speaker = lines[first].speaker;
            row.speaker = speaker && *speaker != store::model::SpeakerLabel::othersDefault ? *speaker : othersText;
        }
        row.topInset = row.startsTurn ? 16 : 0;
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace velto::ui::workspace
