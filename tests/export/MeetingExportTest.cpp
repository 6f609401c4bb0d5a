// The Markdown and plain-text documents and the file name of a meeting, on one fixture meeting
// (a template with sections, personal notes at 12.5 s and 65 s, evidence at 125 s and 61 s),
// against golden files, and the rules of each step in tables. Dates are in UTC (TZ=UTC).
#include "export/MeetingExport.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::exporting;
namespace ME = velto::exporting::MeetingExport;

namespace velto {
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
}  // namespace velto

namespace {

const QLocale kLocale(QStringLiteral("en_US"));

QUuid uuid(int n) { return QUuid(QStringLiteral("6f1c2a3b-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
QString evidence(int n) { return uuid(n).toString(QUuid::WithoutBraces).toUpper(); }

TranscriptSegment segment(int n, double start, const char* speaker, const char* text) {
    TranscriptSegment s;
    s.id = uuid(n);
    s.start = start;
    s.end = start + 2;
    s.text = QString::fromUtf8(text);
    s.speaker = SpeakerID{QString::fromLatin1(speaker)};
    s.channel = s.speaker == SpeakerID::me() ? AudioChannel::microphone : AudioChannel::system;
    return s;
}

MeetingNote::Item item(MeetingNote::Kind kind, const char* text, std::optional<QString> section = std::nullopt) {
    MeetingNote::Item i;
    i.id = QString::fromUtf8(text);
    i.kind = kind;
    i.text = QString::fromUtf8(text);
    i.section = std::move(section);
    return i;
}

struct Fixture {
    ExportMeeting meeting{QStringLiteral("Quarterly review: Q3 / budget"),
                          QDateTime(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC), 4503};
    MeetingNote note;
    ExportTranscript transcript;
    std::vector<ExportPersonalNote> personal{{65, QStringLiteral("Ask about\nthe hiring plan")},
                                             {12.5, QStringLiteral("Budget is tight")}};
    std::optional<QString> notebook = QStringLiteral("Agenda:\n- numbers\n- hiring");
    std::vector<QString> sections{QStringLiteral("Goals"), QStringLiteral("Risks ahead")};

    Fixture() {
        transcript.speakers = {{QStringLiteral("spk_ana"), QStringLiteral("Ana Ruiz"), std::nullopt},
                               {QStringLiteral("s1"), QStringLiteral("Speaker 2"), std::nullopt}};
        transcript.segments = {segment(1, 0, "me", "Let's start with the numbers."),
                               segment(2, 61, "others", "Revenue grew by a tenth."),
                               segment(3, 65, "s1", "Costs grew faster."),
                               segment(4, 125, "spk_ana", "We keep hiring on hold."),
                               segment(5, 4503, "me", "Thanks, everyone.")};
        note.overview = QStringLiteral("Revenue grew, costs grew faster, hiring waits.");
        note.followUpMessage = QStringLiteral("Thanks all: numbers attached.");
        note.modelId = QStringLiteral("velto-notes-2");
        note.generatedAt = QDateTime(QDate(2026, 3, 4), QTime(11, 0), Qt::UTC);
        note.reviewedAt = QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC);
        note.templateSummary = NoteTemplateSummary{QStringLiteral("tpl_review"), QStringLiteral("Review"), {}, {},
                                                   QStringLiteral("quarterly_review"), false};
        auto growth = item(MeetingNote::Kind::keyPoint, "Revenue grew by a tenth", QStringLiteral("Goals"));
        growth.evidenceIds = {evidence(4), evidence(2), QStringLiteral("NOT-A-SEGMENT"), evidence(2).toLower()};
        auto hold = item(MeetingNote::Kind::decision, "Hiring waits", QStringLiteral("Goals"));
        hold.dueAt = QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::UTC);
        auto owner = item(MeetingNote::Kind::actionItem, "Send the numbers", QStringLiteral("Next steps"));
        owner.ownerName = QStringLiteral("Me");
        auto nobody = item(MeetingNote::Kind::actionItem, "Book the offsite", QStringLiteral("Next steps"));
        note.items = {growth,
                      item(MeetingNote::Kind::moment, "Everyone laughed"),
                      hold,
                      item(MeetingNote::Kind::risk, "Costs outrun revenue"),
                      owner,
                      nobody,
                      item(MeetingNote::Kind::openQuestion, "Which team grows first?", QStringLiteral("Risks ahead"))};
    }

    [[nodiscard]] QString markdown(ExportScope scope = ExportScope::both) const {
        return ME::markdown(meeting, note, transcript, scope, personal, notebook, sections, kLocale);
    }
    [[nodiscard]] QString plain(ExportScope scope = ExportScope::both) const {
        return ME::plainText(meeting, note, transcript, scope, personal, notebook, sections, kLocale);
    }
};

QString golden(const char* name) {
    QFile file(QStringLiteral(VELTO_EXPORT_GOLDEN) + u'/' + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing golden file>");
    return QString::fromUtf8(file.readAll());
}

TEST(MeetingExportDocuments, MarkdownAndPlainTextOfTheFixtureMeetingEqualTheirGoldenFiles) {
    const Fixture f;
    if (qEnvironmentVariableIsSet("VELTO_WRITE_GOLDEN")) {
        for (const auto& [name, text] : {std::pair{"meeting.md", f.markdown()}, std::pair{"meeting.txt", f.plain()}}) {
            QFile out(QStringLiteral(VELTO_EXPORT_GOLDEN) + u'/' + QString::fromLatin1(name));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(text.toUtf8());
        }
    }
    EXPECT_EQ(f.markdown(), golden("meeting.md"));
    EXPECT_EQ(f.plain(), golden("meeting.txt"));
}

TEST(MeetingExportDocuments, TheFixtureMeetingShowsEachRuleWhereItApplies) {
    const Fixture f;
    const QString md = f.markdown();
    // The timeline: a note at the same second as a line follows it; minutes do not wrap.
    EXPECT_TRUE(md.contains(QStringLiteral("**01:05 Speaker 2:** Costs grew faster.\n**01:05 Your note:** _Ask about the hiring plan_\n")));
    EXPECT_TRUE(md.contains(QStringLiteral("**75:03 Me:** Thanks, everyone.\n")));
    EXPECT_TRUE(md.contains(QStringLiteral("- **00:13** Budget is tight\n")));
    // Evidence sorted by time, ids compared exactly as upper-case text.
    EXPECT_TRUE(md.contains(QStringLiteral("- Revenue grew by a tenth [01:01, 02:05]\n")));
    // Template mode: the section-less moment is nowhere; the section-less risk is last, under Other.
    EXPECT_FALSE(md.contains(QStringLiteral("Everyone laughed")));
    const qsizetype other = md.indexOf(QStringLiteral("## ") + strings::coreText("core.export.section.other"));
    ASSERT_GT(other, 0);
    EXPECT_GT(other, md.indexOf(QStringLiteral("## Next steps")));
    EXPECT_GT(md.indexOf(QStringLiteral("- Costs outrun revenue")), other);
    EXPECT_LT(md.indexOf(QStringLiteral("## Goals")), md.indexOf(QStringLiteral("## Risks ahead")));
    EXPECT_LT(md.indexOf(QStringLiteral("## Risks ahead")), md.indexOf(QStringLiteral("## Next steps")));
}

TEST(MeetingExportDocuments, ScopesLeaveOutWhatTheyDoNotCover) {
    Fixture f;
    // The transcript alone: the head, then the transcript; personal notes only in the timeline.
    const QString transcriptOnly = f.markdown(ExportScope::transcript);
    EXPECT_FALSE(transcriptOnly.contains(QStringLiteral("## Summary")));
    EXPECT_FALSE(transcriptOnly.contains(QStringLiteral("- **00:13**")));
    EXPECT_TRUE(transcriptOnly.contains(QStringLiteral("**00:13 Your note:** _Budget is tight_")));
    EXPECT_FALSE(f.markdown(ExportScope::note).contains(QStringLiteral("## Transcript")));

    // A transcript without lines gives only the head, whatever notes exist.
    f.transcript.segments.clear();
    const QString head = ME::markdown(f.meeting, f.note, f.transcript, ExportScope::transcript, f.personal, f.notebook,
                                      f.sections, kLocale);
    EXPECT_EQ(head.count(u'\n'), 3);
    // Nothing to show under the note scope: only the head.
    EXPECT_EQ(ME::markdown(f.meeting, std::nullopt, std::nullopt, ExportScope::note, {}, QStringLiteral(" \n\t"), {}, kLocale)
                  .count(u'\n'),
              3);
}

TEST(MeetingExportDocuments, ATitleWithALineBreakKeepsOneHeadLine) {
    Fixture f;
    f.meeting.title = QStringLiteral("Plan\nnext\r\nweek");
    const QStringList md = f.markdown().split(u'\n');
    EXPECT_EQ(md[0], QStringLiteral("# Plan next week"));
    EXPECT_EQ(md[1], QString());
    const QStringList plain = f.plain().split(u'\n');
    EXPECT_EQ(plain[0], QStringLiteral("Plan next week"));
    EXPECT_EQ(plain[1], QString(14, u'='));
    // An empty title: "# " and an empty underline.
    f.meeting.title.clear();
    EXPECT_TRUE(f.markdown().startsWith(QStringLiteral("# \n\n_")));
    EXPECT_TRUE(f.plain().startsWith(QStringLiteral("\n\n")));
    // The underline counts user-perceived characters: a family emoji and "é" written as two code points.
    f.meeting.title = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467e\u0301");
    EXPECT_EQ(f.plain().split(u'\n')[1], QStringLiteral("=="));
}

TEST(MeetingExportDocuments, WithoutATemplateItemsGoByKindInTheFixedOrder) {
    Fixture f;
    f.note.templateSummary->slug = QStringLiteral("general");
    std::vector<QString> titles;
    for (const auto& [title, items] : ME::noteGroups(f.note, f.sections)) titles.push_back(title);
    const std::vector<QString> expected{strings::coreText("core.export.section.key_points"),
                                        strings::coreText("core.export.section.decisions"),
                                        strings::coreText("core.export.section.action_items"),
                                        strings::coreText("core.export.section.open_questions"),
                                        strings::coreText("core.export.section.risks"),
                                        strings::coreText("core.export.section.moments")};
    EXPECT_EQ(titles, expected);
}

TEST(MeetingExportSteps, ClockAndLengthTexts) {
    struct Case {
        double seconds;
        const char* clock;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{12.5, "00:13"}, Case{12.49, "00:12"}, Case{-3, "00:00"},
                          Case{59.5, "01:00"}, Case{4503, "75:03"}, Case{36000, "600:00"}})
        EXPECT_EQ(ME::clockText(c.seconds), QString::fromLatin1(c.clock)) << c.seconds;
    EXPECT_EQ(ME::lengthText(59.4), CoreStrings::exportLengthSeconds(59));
    EXPECT_EQ(ME::lengthText(-2), CoreStrings::exportLengthSeconds(0));
    EXPECT_EQ(ME::lengthText(59.5), CoreStrings::exportLengthMinutes(1));
    EXPECT_EQ(ME::lengthText(3599), CoreStrings::exportLengthMinutes(59));
    EXPECT_EQ(ME::lengthText(3600), CoreStrings::exportLengthHoursMinutes(1, 0));
    EXPECT_EQ(ME::lengthText(4503), CoreStrings::exportLengthHoursMinutes(1, 15));
}

TEST(MeetingExportSteps, ItemLines) {
    const Fixture f;
    auto unowned = item(MeetingNote::Kind::actionItem, "Call back");
    EXPECT_EQ(ME::itemLine(unowned, nullptr, kLocale),
              QStringLiteral("Call back — ") + strings::coreText("core.export.item.unassigned"));
    auto decision = item(MeetingNote::Kind::decision, "Ship");
    decision.ownerName = QStringLiteral("Ana");
    decision.dueAt = QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(ME::itemLine(decision, nullptr, kLocale), QStringLiteral("Ship ") + CoreStrings::exportItemDue("Apr 1, 2026"));
    auto cited = item(MeetingNote::Kind::keyPoint, "Seen");
    cited.evidenceIds = {evidence(4), evidence(2), evidence(4)};
    EXPECT_EQ(ME::itemLine(cited, &f.transcript, kLocale), QStringLiteral("Seen [01:01, 02:05, 02:05]"));
    EXPECT_EQ(ME::itemLine(cited, nullptr, kLocale), QStringLiteral("Seen"));
}

TEST(MeetingExportSteps, FileNames) {
    struct Case {
        const char* title;
        const char* stem;  // none: the fallback
    };
    for (const Case& c : {Case{"Plan: next / week", "Plan next week"}, Case{"  a\t\tb  ", "a b"},
                          Case{"Café-Plan №5", "Café Plan 5"}, Case{"\U0001F389\U0001F680!", nullptr}, Case{"", nullptr},
                          Case{"a\nb", "a b"}}) {
        ExportMeeting m{QString::fromUtf8(c.title), QDateTime(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC), 0};
        const QString stem = c.stem ? QString::fromUtf8(c.stem) : strings::coreText("core.export.filename.fallback");
        EXPECT_EQ(ME::fileName(m, QStringLiteral("md")), stem + QStringLiteral(" 2026-03-04.md")) << c.title;
    }
}

TEST(MeetingExportSteps, ScopesByRawValue) {
    for (ExportScope scope : allExportScopes) EXPECT_EQ(exportScopeFromRaw(rawValue(scope)), scope);
    EXPECT_EQ(exportScopeFromRaw(u"Both"), std::nullopt);
}

}  // namespace
