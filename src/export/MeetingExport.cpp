#include "export/MeetingExport.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace velto::exporting {

using store::model::MeetingNote;
using store::model::TranscriptSegment;

QString rawValue(ExportScope scope) {
    switch (scope) {
    case ExportScope::note: return QStringLiteral("note");
    case ExportScope::transcript: return QStringLiteral("transcript");
    case ExportScope::both: return QStringLiteral("both");
    }
    return {};
}

std::optional<ExportScope> exportScopeFromRaw(QStringView text) {
    for (ExportScope scope : allExportScopes)
        if (text == rawValue(scope)) return scope;
    return std::nullopt;
}

namespace MeetingExport {

namespace {

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Formatters of the locale's best pattern for a skeleton, in the current time zone, made once per
// thread for each locale and skeleton (ICU formatters are not shared between threads).
QString formatSkeleton(const QDateTime& at, const char* skeleton, const QLocale& locale) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> formats;
    const auto key = std::make_pair(locale.name().toStdString(), std::string(skeleton));
    auto found = formats.find(key);
    if (found == formats.end()) {
        const icu::Locale where(key.first.c_str());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
        icu::UnicodeString pattern(skeleton);
        if (U_SUCCESS(status)) {
            const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(skeleton), status);
            if (U_SUCCESS(status)) pattern = best;
        }
        status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
        if (U_FAILURE(status)) format.reset();
        found = formats.emplace(key, std::move(format)).first;
    }
    if (!found->second) return at.toString(Qt::ISODate);
    icu::UnicodeString out;
    found->second->format(UDate(at.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

long long wholeSeconds(double seconds) {
    const double rounded = std::round(seconds);  // halves away from zero
    if (!(rounded > 0)) return 0;
    return rounded >= 9.0e15 ? 9'000'000'000'000'000LL : static_cast<long long>(rounded);
}

// The head's title on one line: every line break (CR LF counts as one) written as a space.
QString headTitle(const QString& title) {
    QString out;
    out.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (c == u'\r') {
            if (i + 1 < title.size() && title.at(i + 1) == u'\n') ++i;
            out += u' ';
        } else if (c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

QString replaced(QString text, const QString& lineBreakWith) {
    return text.replace(QLatin1Char('\n'), lineBreakWith);
}

QString speakerName(const TranscriptSegment& segment, const ExportTranscript& transcript) {
    return segment.localizedSpeakerName(transcript.speakers);
}

// The first start of each segment id, as upper-case UUID text.
QHash<QString, double> segmentStarts(const ExportTranscript* transcript) {
    QHash<QString, double> starts;
    if (!transcript) return starts;
    starts.reserve(qsizetype(transcript->segments.size()));
    for (const auto& segment : transcript->segments) {
        const QString id = segment.id.toString(QUuid::WithoutBraces).toUpper();
        if (!starts.contains(id)) starts.insert(id, segment.start);
    }
    return starts;
}

QString itemLineWith(const MeetingNote::Item& item, const QHash<QString, double>& starts, const QLocale& locale) {
    QString line = item.text;
    if (item.kind == MeetingNote::Kind::actionItem) {
        line += QStringLiteral(" — ");
        line += item.ownerName && !item.ownerName->isEmpty() ? store::model::SpeakerLabel::localizedName(*item.ownerName)
                                                             : core::strings::coreText("core.export.item.unassigned");
    }
    if (item.dueAt) {
        line += u' ';
        line += core::CoreStrings::exportItemDue(formatSkeleton(*item.dueAt, "dMMMy", locale));
    }
    std::vector<double> times;
    for (const QString& id : item.evidenceIds) {
        const auto found = starts.constFind(id);
        if (found != starts.constEnd()) times.push_back(found.value());
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        QStringList clocks;
        for (double t : times) clocks << clockText(t);
        line += QStringLiteral(" [") + clocks.join(QStringLiteral(", ")) + u']';
    }
    return line;
}

// The lines of one document; `plain` picks the plain-text forms.
QString render(bool plain, const ExportMeeting& meeting, const std::optional<MeetingNote>& note,
               const std::optional<ExportTranscript>& transcript, ExportScope scope,
               const std::vector<ExportPersonalNote>& personalNotes, const std::optional<QString>& notebookText,
               const std::vector<QString>& templateSections, const QLocale& locale) {
    QStringList lines;
    const QString title = headTitle(meeting.title);
    const QString date = dateLine(meeting, locale);
    if (plain) {
        lines << title << QString(graphemeCount(title), u'=') << date;
    } else {
        lines << QStringLiteral("# ") + title << QString() << u'_' + date + u'_';
    }
    auto heading = [&](const char* markdownKey, const char* plainKey) {
        lines << QString();
        lines << (plain ? core::strings::coreText(plainKey) : QStringLiteral("## ") + core::strings::coreText(markdownKey));
        lines << QString();
    };

    const std::vector<ExportPersonalNote> notes = sortedNotes(personalNotes);
    if (scope != ExportScope::transcript) {
        if (!isBlank(notebookText)) {
            heading("core.export.heading.your_notes", "core.export.plain.your_notes");
            lines << *notebookText;
        }
        if (!notes.empty()) {
            heading("core.export.heading.your_notes", "core.export.plain.your_notes");
            for (const auto& n : notes) {
                if (plain)
                    lines << QStringLiteral("  - ") + clockText(n.at) + u' ' + replaced(n.text, QStringLiteral("\n    "));
                else
                    lines << QStringLiteral("- **") + clockText(n.at) + QStringLiteral("** ") +
                                 replaced(n.text, QStringLiteral("\n  "));
            }
        }
        if (note) {
            heading("core.export.heading.summary", "core.export.plain.summary");
            lines << note->overview;
            const QHash<QString, double> starts = segmentStarts(transcript ? &*transcript : nullptr);
            for (const auto& [groupTitle, items] : noteGroups(*note, templateSections)) {
                lines << QString() << (plain ? groupTitle.toUpper() : QStringLiteral("## ") + groupTitle) << QString();
                for (const auto& item : items)
                    lines << (plain ? QStringLiteral("  - ") : QStringLiteral("- ")) + itemLineWith(item, starts, locale);
            }
            if (note->followUpMessage && !note->followUpMessage->isEmpty()) {
                heading("core.export.heading.follow_up", "core.export.plain.follow_up");
                lines << *note->followUpMessage;
            }
            lines << QString();
            lines << (plain ? standingLine(*note, locale) : u'_' + standingLine(*note, locale) + u'_');
        }
    }
    if (scope != ExportScope::note && transcript && !transcript->segments.empty()) {
        heading("core.export.heading.transcript", "core.export.plain.transcript");
        const QString yourNote = core::strings::coreText("core.export.your_note");
        for (const auto& entry : timeline(transcript->segments, notes)) {
            if (const auto* segment = std::get_if<TranscriptSegment>(&entry)) {
                const QString clock = clockText(segment->start);
                const QString who = speakerName(*segment, *transcript);
                lines << (plain ? clock + u' ' + who + QStringLiteral(": ") + segment->text
                                : QStringLiteral("**") + clock + u' ' + who + QStringLiteral(":** ") + segment->text);
            } else {
                const auto& n = std::get<ExportPersonalNote>(entry);
                const QString text = replaced(n.text, QStringLiteral(" "));
                lines << (plain ? clockText(n.at) + QStringLiteral(" [") + yourNote + QStringLiteral("] ") + text
                                : QStringLiteral("**") + clockText(n.at) + u' ' + yourNote + QStringLiteral(":** _") +
                                      text + u'_');
            }
        }
    }
    return lines.join(u'\n') + u'\n';
}

bool isWordCharacter(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other: return true;
    default: return false;
    }
}

}  // namespace

QString clockText(double seconds) {
    const long long s = wholeSeconds(seconds);
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}

std::vector<ExportPersonalNote> sortedNotes(std::vector<ExportPersonalNote> notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    return notes;
}

QString dateLine(const ExportMeeting& meeting, const QLocale& locale) {
    return formatSkeleton(meeting.startedAt, "dMMMMyHHmm", locale) + QStringLiteral(" · ") + lengthText(meeting.duration);
}

QString lengthText(double duration) {
    const long long s = wholeSeconds(duration);
    if (s <= 59) return core::CoreStrings::exportLengthSeconds(s);
    if (s <= 3599) return core::CoreStrings::exportLengthMinutes(s / 60);
    return core::CoreStrings::exportLengthHoursMinutes(s / 3600, (s / 60) % 60);
}

QString standingLine(const MeetingNote& note, const QLocale& locale) {
    const QString generated = formatSkeleton(note.generatedAt, "dMMMy", locale);
    if (!note.reviewedAt) return core::CoreStrings::exportStandingDraft(note.modelId, generated);
    return core::CoreStrings::exportStandingReviewed(note.modelId, generated, formatSkeleton(*note.reviewedAt, "dMMMy", locale));
}

std::vector<NoteGroup> noteGroups(const MeetingNote& note, const std::vector<QString>& templateSections) {
    std::vector<NoteGroup> groups;
    if (note.usesTemplateSections()) {
        for (auto& [title, items] : note.orderedSections(templateSections))
            groups.emplace_back(title ? *title : core::strings::coreText("core.export.section.other"), std::move(items));
        return groups;
    }
    static constexpr std::pair<MeetingNote::Kind, const char*> kinds[] = {
        {MeetingNote::Kind::keyPoint, "core.export.section.key_points"},
        {MeetingNote::Kind::decision, "core.export.section.decisions"},
        {MeetingNote::Kind::actionItem, "core.export.section.action_items"},
        {MeetingNote::Kind::openQuestion, "core.export.section.open_questions"},
        {MeetingNote::Kind::risk, "core.export.section.risks"},
        {MeetingNote::Kind::moment, "core.export.section.moments"},
    };
    for (const auto& [kind, key] : kinds) {
        auto items = note.itemsOf(kind);
        if (!items.empty()) groups.emplace_back(core::strings::coreText(key), std::move(items));
    }
    return groups;
}

QString itemLine(const MeetingNote::Item& item, const ExportTranscript* transcript, const QLocale& locale) {
    return itemLineWith(item, segmentStarts(transcript), locale);
}

std::vector<TimelineEntry> timeline(const std::vector<TranscriptSegment>& segments,
                                    const std::vector<ExportPersonalNote>& sortedNotes) {
    std::vector<TimelineEntry> entries;
    entries.reserve(segments.size() + sortedNotes.size());
    size_t next = 0;
    for (const auto& segment : segments) {
        while (next < sortedNotes.size() && sortedNotes[next].at < segment.start) entries.emplace_back(sortedNotes[next++]);
        entries.emplace_back(segment);
    }
    while (next < sortedNotes.size()) entries.emplace_back(sortedNotes[next++]);
    return entries;
}

QString markdown(const ExportMeeting& meeting, const std::optional<MeetingNote>& note,
                 const std::optional<ExportTranscript>& transcript, ExportScope scope,
                 const std::vector<ExportPersonalNote>& personalNotes, const std::optional<QString>& notebookText,
                 const std::vector<QString>& templateSections, const QLocale& locale) {
    return render(false, meeting, note, transcript, scope, personalNotes, notebookText, templateSections, locale);
}

QString plainText(const ExportMeeting& meeting, const std::optional<MeetingNote>& note,
                  const std::optional<ExportTranscript>& transcript, ExportScope scope,
                  const std::vector<ExportPersonalNote>& personalNotes, const std::optional<QString>& notebookText,
                  const std::vector<QString>& templateSections, const QLocale& locale) {
    return render(true, meeting, note, transcript, scope, personalNotes, notebookText, templateSections, locale);
}

QString fileName(const ExportMeeting& meeting, const QString& extension) {
    // Everything but letters, marks, numbers, space separators and tabs separates; then the
    // words between white space are joined by single spaces.
    QStringList words;
    QString word;
    const auto codePoints = meeting.title.toUcs4();
    for (char32_t c : codePoints) {
        if (isWordCharacter(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty()) words << word;
    const QString stem = words.isEmpty() ? core::strings::coreText("core.export.filename.fallback") : words.join(u' ');

    // One formatter for the process: "yyyy-MM-dd", POSIX English, Gregorian, the current zone.
    static std::mutex lock;
    static std::unique_ptr<icu::SimpleDateFormat> format;
    QString date;
    {
        std::lock_guard guard(lock);
        if (!format) {
            UErrorCode status = U_ZERO_ERROR;
            const icu::Locale posix("en_US_POSIX");
            format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyy-MM-dd"), posix, status);
            if (U_SUCCESS(status)) {
                format->adoptCalendar(new icu::GregorianCalendar(posix, status));
            }
            if (U_FAILURE(status)) format.reset();
        }
        if (format) {
            icu::UnicodeString out;
            format->format(UDate(meeting.startedAt.toMSecsSinceEpoch()), out);
            date = fromIcu(out);
        } else {
            date = meeting.startedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    return stem + u' ' + date + u'.' + extension;
}

QString fileName(const ExportMeeting& meeting, const QString& extension, ExportScope scope) {
    if (scope == ExportScope::both) return fileName(meeting, extension);
    const QString part = core::strings::coreText(scope == ExportScope::note ? "core.export.filename.summary"
                                                                      : "core.export.filename.transcript");
    const QString whole = fileName(meeting, extension);
    return whole.left(whole.size() - extension.size() - 1) + u' ' + part + u'.' + extension;
}

}  // namespace MeetingExport

}  // namespace velto::exporting
