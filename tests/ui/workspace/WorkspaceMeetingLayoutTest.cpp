// The workspace meeting page's tabs as pure layouts: the notes tab's blocks and the note's
// sections, an item's owner and due line, and the transcript's passages, turns, times and names.
#include "ui/workspace/WorkspaceMeetingLayout.h"

#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::ui::workspace;
using Kind = MeetingNote::Kind;
using Block = WorkspaceNoteBlock::Kind;

namespace {

MeetingNote::Item item(const char* id, Kind kind, const char* text, std::optional<QString> section = std::nullopt,
                       bool evidence = true) {
    MeetingNote::Item out;
    out.id = QString::fromUtf8(id);
    out.kind = kind;
    out.text = QString::fromUtf8(text);
    out.section = std::move(section);
    if (evidence) out.evidenceIds = {QStringLiteral("seg")};
    return out;
}

MeetingNote note(std::vector<MeetingNote::Item> items, std::optional<QString> slug = std::nullopt, bool withTemplate = false) {
    MeetingNote n;
    n.overview = QStringLiteral("Overview");
    n.items = std::move(items);
    if (withTemplate || slug) n.templateSummary = NoteTemplateSummary{QStringLiteral("tpl"), QStringLiteral("Sales"), {}, {}, slug};
    return n;
}

// "kind:title" per block, items listed after "=".
QStringList shape(const std::vector<WorkspaceNoteBlock>& blocks) {
    QStringList out;
    for (const auto& b : blocks) {
        QString s;
        switch (b.kind) {
        case Block::notebookWarning: s = QStringLiteral("warning"); break;
        case Block::notebook: s = QStringLiteral("notebook"); break;
        case Block::preview: s = QStringLiteral("preview"); break;
        case Block::summary: s = QStringLiteral("summary"); break;
        case Block::addedNotes: s = QStringLiteral("added"); break;
        case Block::templateChip: s = QStringLiteral("chip"); break;
        case Block::section: s = QStringLiteral("section:") + b.title; break;
        case Block::actionItems: s = QStringLiteral("actions"); break;
        case Block::noNotes: s = QStringLiteral("none"); break;
        }
        if (!b.rows.empty()) {
            QStringList ids;
            for (const auto& r : b.rows) ids << r.id;
            s += QStringLiteral("=") + ids.join(QLatin1Char(','));
        }
        out << s;
    }
    return out;
}

QString title(const char* key) { return strings::text(key); }

TEST(WorkspaceNoteSections, LayoutsByKindAndByTemplate) {
    const QString keyPoints = title("mac.workspace.detail.section.key_points");
    const QString decisions = title("mac.workspace.detail.section.decisions");
    const QString other = title("mac.templates.note.other_section");
    struct Case {
        const char* name;
        MeetingNote note;
        std::optional<std::vector<QString>> templateTitles;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"only added notes", note({item("a", Kind::keyPoint, "Mine", std::nullopt, false)}), std::nullopt,
         {QStringLiteral("summary"), QStringLiteral("added=a")}},
        {"a general template with sectioned items lays out by kind",
         note({item("k", Kind::keyPoint, "Point", QStringLiteral("Pricing")), item("d", Kind::decision, "Go", QStringLiteral("Pricing"))},
              QStringLiteral("general")),
         std::vector<QString>{QStringLiteral("Pricing")},
         {QStringLiteral("summary"), QStringLiteral("chip"), QStringLiteral("section:") + keyPoints + QStringLiteral("=k"),
          QStringLiteral("section:") + decisions + QStringLiteral("=d")}},
        {"a template without sectioned items lays out by kind",
         note({item("d", Kind::decision, "Go")}, QStringLiteral("sales")), std::vector<QString>{QStringLiteral("Pricing")},
         {QStringLiteral("summary"), QStringLiteral("chip"), QStringLiteral("section:") + decisions + QStringLiteral("=d")}},
        {"a section the template lacks follows its groups; unused titles give none",
         note({item("x", Kind::decision, "Extra", QStringLiteral("Extra")), item("p", Kind::keyPoint, "Price", QStringLiteral("Pricing"))},
              QStringLiteral("sales")),
         std::vector<QString>{QStringLiteral("Intro"), QStringLiteral("Pricing")},
         {QStringLiteral("summary"), QStringLiteral("chip"), QStringLiteral("section:Pricing=p"), QStringLiteral("section:Extra=x")}},
        {"template not held: order of first use, then the untitled group",
         note({item("x", Kind::risk, "Risk", QStringLiteral("B")), item("y", Kind::decision, "Dec", QStringLiteral("A")),
               item("z", Kind::openQuestion, "Q")},
              QStringLiteral("sales")),
         std::nullopt,
         {QStringLiteral("summary"), QStringLiteral("chip"), QStringLiteral("section:B=x"), QStringLiteral("section:A=y"),
          QStringLiteral("section:") + other + QStringLiteral("=z")}},
        {"loose action items after the groups; the untitled group shows nothing",
         note({item("s", Kind::decision, "Dec", QStringLiteral("Plan")), item("a1", Kind::actionItem, "Do"),
               item("a", Kind::keyPoint, "Mine", std::nullopt, false)},
              QStringLiteral("sales")),
         std::vector<QString>{QStringLiteral("Plan")},
         {QStringLiteral("summary"), QStringLiteral("added=a"), QStringLiteral("chip"), QStringLiteral("section:Plan=s"),
          QStringLiteral("actions=a1")}},
        {"moments only with a section, only in the template layout",
         note({item("m1", Kind::moment, "Cheer", QStringLiteral("Plan")), item("m2", Kind::moment, "Laugh"),
               item("s", Kind::decision, "Dec", QStringLiteral("Plan"))},
              QStringLiteral("sales")),
         std::vector<QString>{QStringLiteral("Plan")},
         {QStringLiteral("summary"), QStringLiteral("chip"), QStringLiteral("section:Plan=m1,s")}},
        {"moments never in the kind layout", note({item("m", Kind::moment, "Cheer"), item("k", Kind::keyPoint, "Point")}), std::nullopt,
         {QStringLiteral("summary"), QStringLiteral("section:") + keyPoints + QStringLiteral("=k")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(noteSections(c.note, c.templateTitles)), c.expected);
    }
}

TEST(WorkspaceNoteSections, CompletedItemsStayInPlaceStruckThrough) {
    auto done = item("d", Kind::decision, "Done");
    done.completedAt = QDateTime::fromString(QStringLiteral("2026-12-01T10:00:00Z"), Qt::ISODate);
    const auto blocks = noteSections(note({done, item("e", Kind::decision, "Open")}), std::nullopt);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[1].rows.size(), 2u);
    EXPECT_TRUE(blocks[1].rows[0].completed);
    EXPECT_FALSE(blocks[1].rows[1].completed);
    EXPECT_EQ(blocks[0].title, title("mac.workspace.detail.summary"));
}

TEST(WorkspaceNoteSections, OwnerAndDueLine) {
    const RowLocale where{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
    const QDateTime due = QDateTime::fromString(QStringLiteral("2026-12-18T00:00:00Z"), Qt::ISODate);
    struct Case {
        std::optional<QString> owner;
        std::optional<QDateTime> due;
        QString expected;
    };
    for (const auto& c : std::vector<Case>{{QStringLiteral("Sam Lee"), due, QStringLiteral("Sam Lee \u00B7 Due Dec 18, 2026")},
                                           {QStringLiteral("Sam Lee"), std::nullopt, QStringLiteral("Sam Lee")},
                                           {std::nullopt, due, QStringLiteral("Due Dec 18, 2026")},
                                           {QString(), std::nullopt, QString()},
                                           {std::nullopt, std::nullopt, QString()}}) {
        auto i = item("a", Kind::actionItem, "Do");
        i.ownerName = c.owner;
        i.dueAt = c.due;
        EXPECT_EQ(ownerDueLine(i, where), c.expected);
    }
}

TEST(WorkspaceNotesTab, PartsInOrderAndTheNoNotesRule) {
    api::NotePreview preview{QStringLiteral("So far"), {}};
    struct Case {
        const char* name;
        NotesTabState state;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"nothing at all", {}, {QStringLiteral("none")}},
        {"an empty notebook counts as none", {std::nullopt, QString()}, {QStringLiteral("none")}},
        {"the notebook only", {std::nullopt, QStringLiteral("Agenda")}, {QStringLiteral("notebook")}},
        {"writing: the preview, never the no-notes text",
         {std::nullopt, std::nullopt, std::nullopt, preview, true, false},
         {QStringLiteral("preview")}},
        {"checking hides the preview", {std::nullopt, std::nullopt, std::nullopt, preview, true, true}, {}},
        {"a preview while not writing is not shown", {std::nullopt, std::nullopt, std::nullopt, preview, false, false},
         {QStringLiteral("none")}},
        {"warning first, then the note", {note({}), std::nullopt, QStringLiteral("down")},
         {QStringLiteral("warning"), QStringLiteral("summary")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(notesTabBlocks(c.state)), c.expected);
    }
}

api::WorkspaceTranscriptLine line(double start, const char* text, std::optional<QString> speaker = std::nullopt,
                                  AudioChannel channel = AudioChannel::system) {
    return {QStringLiteral("l%1").arg(start), start, QString::fromUtf8(text), std::move(speaker), channel};
}

TEST(WorkspaceTranscriptTab, PassagesAndTurns) {
    std::vector<api::WorkspaceTranscriptLine> lines;
    for (int i = 0; i <= 10; ++i) lines.push_back(line(i * 5.0, "Word.", QStringLiteral("Sam")));
    const auto rows = transcriptPassages(lines, false, std::nullopt);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].time, QStringLiteral("0:00"));
    EXPECT_EQ(rows[1].time, QStringLiteral("0:20"));
    EXPECT_EQ(rows[2].time, QStringLiteral("0:40"));
    EXPECT_EQ(rows[0].text, QStringLiteral("Word. Word. Word. Word."));
    EXPECT_EQ(rows[2].text, QStringLiteral("Word. Word. Word."));
    EXPECT_TRUE(rows[0].startsTurn);
    EXPECT_FALSE(rows[1].startsTurn);
    EXPECT_FALSE(rows[2].startsTurn);
    EXPECT_FALSE(rows[0].endsTurn);
    EXPECT_TRUE(rows[2].endsTurn);
    EXPECT_EQ(rows[0].topInset, 16);
    EXPECT_EQ(rows[1].topInset, 0);

    // One line: a whole turn. A silence alone never splits; a new speaker does.
    const auto one = transcriptPassages({line(3, "Hi.")}, false, std::nullopt);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].startsTurn && one[0].endsTurn);
    EXPECT_EQ(one[0].topInset, 16);
    const auto gap = transcriptPassages({line(0, "One."), line(4, "Two."), line(5, "Three.", QStringLiteral("Ann"))}, false, std::nullopt);
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_EQ(gap[0].text, QStringLiteral("One. Two."));
    EXPECT_TRUE(gap[0].endsTurn);
    EXPECT_TRUE(gap[1].startsTurn);

    // Texts are trimmed and joined by one space, CJK without one; blank texts add nothing.
    const auto joined = transcriptPassages({line(0, "A"), line(1, "  B  "), line(2, " "), line(3, "中文"), line(4, "文字")}, false, std::nullopt);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, QStringLiteral("A B 中文文字"));
    EXPECT_TRUE(transcriptPassages({}, true, std::nullopt).empty());
}

TEST(WorkspaceTranscriptTab, TimesRoundToTheSecondAsTotalMinutes) {
    for (const auto& [seconds, text] : std::vector<std::pair<double, const char*>>{
             {0, "0:00"}, {65.4, "1:05"}, {59.5, "1:00"}, {3930, "65:30"}, {4530, "75:30"}, {4530.4, "75:30"}})
        EXPECT_EQ(passageTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(WorkspaceTranscriptTab, SpeakerNames) {
    const QString me = title("mac.workspace.detail.speaker.me");
    const QString others = title("mac.workspace.detail.speaker.others");
    struct Case {
        const char* name;
        api::WorkspaceTranscriptLine line;
        bool own;
        std::optional<QString> owner;
        QString speaker;
        bool isMe;
    };
    const std::vector<Case> cases = {
        {"own microphone", line(0, "x", std::nullopt, AudioChannel::microphone), true, QStringLiteral("Dana"), me, true},
        {"a colleague's microphone", line(0, "x", std::nullopt, AudioChannel::microphone), false, QStringLiteral("Sam Lee"),
         QStringLiteral("Sam Lee"), false},
        {"a colleague's microphone without an owner name", line(0, "x", std::nullopt, AudioChannel::microphone), false, std::nullopt,
         me, false},
        {"a speaker literally Me", line(0, "x", QStringLiteral("Me")), true, std::nullopt, me, true},
        {"a speaker literally Others", line(0, "x", QStringLiteral("Others")), true, std::nullopt, others, false},
        {"room without a speaker", line(0, "x", std::nullopt, AudioChannel::room), true, std::nullopt, others, false},
        {"a named speaker", line(0, "x", QStringLiteral("Priya")), true, std::nullopt, QStringLiteral("Priya"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = transcriptPassages({c.line}, c.own, c.owner);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].speaker, c.speaker);
        EXPECT_EQ(rows[0].isMe, c.isMe);
    }
    EXPECT_EQ(lineSpeakerKey(line(0, "x", std::nullopt, AudioChannel::microphone)), QStringLiteral("Me"));
    EXPECT_EQ(lineSpeakerKey(line(0, "x", std::nullopt, AudioChannel::system)), QStringLiteral("Others"));
}

TEST(WorkspaceMeetingText, ArabicScriptTest) {
    EXPECT_TRUE(containsArabicScript(QStringLiteral("abc \u0628 def")));
    EXPECT_TRUE(containsArabicScript(QStringLiteral("\u0928\u092E")));  // Devanagari
    EXPECT_TRUE(containsArabicScript(QStringLiteral("\u0D9A")));         // Sinhala
    EXPECT_TRUE(containsArabicScript(QStringLiteral("\uFEFF")));
    EXPECT_FALSE(containsArabicScript(QStringLiteral("\u05E9\u05DC\u05D5\u05DD")));  // Hebrew
    EXPECT_FALSE(containsArabicScript(QStringLiteral("Latin")));
    EXPECT_FALSE(containsArabicScript(QString()));
}

}  // namespace
