#include "TestLines.h"
#include "ui/transcript/Passage.h"
#include "ui/transcript/TranscriptBlocks.h"

#include <gtest/gtest.h>

using namespace velto::ui::transcript;
using namespace velto::ui::transcript::test;
using velto::recorder::Line;

namespace {

struct Shape {
    size_t firstLine;
    bool startsTurn, endsTurn, isFinal;
    bool operator==(const Shape&) const = default;
};

std::vector<Shape> shapes(const std::vector<Passage<Line>>& passages, const std::vector<Line>& from) {
    std::vector<Shape> out;
    for (const auto& p : passages) {
        size_t i = 0;
        while (from[i].id != p.id()) ++i;
        out.push_back({i, p.startsTurn, p.endsTurn, p.isFinal});
    }
    return out;
}

void PrintTo(const Shape& s, std::ostream* os) {
    *os << "{" << s.firstLine << (s.startsTurn ? " starts" : "") << (s.endsTurn ? " ends" : "")
        << (s.isFinal ? " final" : " preview") << "}";
}

struct GroupCase {
    const char* name;
    std::vector<Line> lines;
    std::optional<size_t> limit;
    std::vector<Shape> want;
};

}  // namespace

TEST(Passage, GroupsRunsAndMarksTurns) {
    const std::vector<GroupCase> cases = {
        {"no lines", {}, std::nullopt, {}},
        {"one line", lines({{}}), std::nullopt, {{0, true, true, true}}},
        {"gap of exactly 1 s joins", lines({{.start = 0, .end = 1}, {.start = 2, .end = 3}}), std::nullopt, {{0, true, true, true}}},
        {"gap of 1.01 s splits within one turn", lines({{.start = 0, .end = 1}, {.start = 2.01, .end = 3}}), std::nullopt,
         {{0, true, false, true}, {1, false, true, true}}},
        {"end 20 s after the first start joins", lines({{.start = 0, .end = 10}, {.start = 10, .end = 20}}), std::nullopt,
         {{0, true, true, true}}},
        {"end 20.01 s after splits", lines({{.start = 0, .end = 10}, {.start = 10, .end = 20.01}}), std::nullopt,
         {{0, true, false, true}, {1, false, true, true}}},
        {"an overlap is no gap", lines({{.start = 0, .end = 8}, {.start = 3, .end = 5}, {.start = 5.5, .end = 6}}), std::nullopt,
         {{0, true, true, true}}},
        {"two languages: two passages, one turn", lines({{.language = "en"}, {.start = 1, .end = 2, .language = "de"}}), std::nullopt,
         {{0, true, false, true}, {1, false, true, true}}},
        {"another speaker ends the turn",
         lines({{.speaker = "Ana"}, {.speaker = "Ben", .start = 1, .end = 2}, {.speaker = "Ana", .start = 2, .end = 3}}), std::nullopt,
         {{0, true, true, true}, {1, true, true, true}, {2, true, true, true}}},
        {"one preview line makes the passage not final", lines({{}, {.start = 1, .end = 2, .isFinal = false}}), std::nullopt,
         {{0, true, true, false}}},
        {"limit keeps the last runs; the first kept starts a turn",
         lines({{.start = 0, .end = 1}, {.start = 5, .end = 6}, {.start = 10, .end = 11}}), 2,
         {{1, true, false, true}, {2, false, true, true}}},
        {"limit above the count keeps all", lines({{}, {.speaker = "Ben", .start = 1, .end = 2}}), 150,
         {{0, true, true, true}, {1, true, true, true}}},
        {"limit 0 gives nothing", lines({{}, {.start = 5, .end = 6}}), 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shapes(Passage<Line>::group(c.lines, c.limit), c.lines), c.want) << c.name;
    }
}

TEST(Passage, JoinsTextsAndKeysTheRowByItsTurnAndFlags) {
    const auto ls = lines({{.text = "Hello "}, {.start = 1, .end = 2, .text = "  "}, {.start = 1, .end = 2, .text = "  world"},
                           {.start = 2, .end = 3, .text = "会議"}, {.start = 3, .end = 4, .text = "です"}});
    const auto passages = Passage<Line>::group(ls);
    ASSERT_EQ(passages.size(), 1u);
    EXPECT_EQ(passages[0].text, QStringLiteral("Hello world 会議です"));
    EXPECT_EQ(passages[0].id(), ls[0].id);
    const QString dot(QChar(0x00B7));
    EXPECT_EQ(passages[0].presentationKey(), "system" + dot + "Ana" + dot + dot + "system" + dot + "Ana" + dot + dot + "en" +
                                                 dot + "true" + dot + "true");
}

TEST(Passage, TwoHundredRunsWithLimitKeepTheLast150) {
    std::vector<Line> ls;
    for (int i = 0; i < 200; ++i) {
        Line l;
        l.id = lineId(i);
        l.speaker = QStringLiteral("Ana");
        l.start = i * 5;
        l.end = i * 5 + 1;
        l.isFinal = true;
        ls.push_back(l);
    }
    const auto passages = Passage<Line>::group(ls, 150);
    ASSERT_EQ(passages.size(), 150u);
    EXPECT_EQ(passages.front().id(), lineId(50));
    EXPECT_TRUE(passages.front().startsTurn);
    EXPECT_FALSE(passages[1].startsTurn);
}

TEST(TranscriptBlocks, SplitsFrozenBlocksUpToTheFirstPreview) {
    struct Case {
        size_t count, liveStart;
        std::vector<TranscriptBlock> want;
    };
    const std::vector<Case> cases = {
        {0, 0, {{0, 0, true}}},
        {120, 120, {{0, 50, false}, {50, 50, false}, {100, 20, false}, {120, 0, true}}},
        {121, 121, {{0, 50, false}, {50, 50, false}, {100, 21, false}, {121, 0, true}}},
        {120, 30, {{0, 30, false}, {30, 90, true}}},
        {50, 50, {{0, 50, false}, {50, 0, true}}},
        {3, 0, {{0, 3, true}}},
    };
    for (const auto& c : cases) EXPECT_EQ(transcriptBlocks(c.count, c.liveStart), c.want) << c.count << "/" << c.liveStart;

    auto ls = lines({{}, {}, {.isFinal = false}, {}});
    EXPECT_EQ(transcriptBlocks(ls), (std::vector<TranscriptBlock>{{0, 2, false}, {2, 2, true}}));
}
