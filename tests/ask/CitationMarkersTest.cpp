#include "ask/CitationMarkers.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::ask::AnswerRun;
using velto::ask::AnswerText;

namespace {

std::vector<api::AskCitation> citations(std::initializer_list<int64_t> numbers) {
    std::vector<api::AskCitation> out;
    for (int64_t n : numbers) {
        api::AskCitation c;
        c.number = n;
        c.meetingId = QStringLiteral("m-%1").arg(n);
        out.push_back(c);
    }
    return out;
}

QString link(int n) { return QStringLiteral("velto-citation://%1").arg(n); }

struct MarkerCase {
    const char* name;
    const char* answer;
    const char* shown;                             // the plain text shown
    std::vector<std::pair<QString, QString>> links;  // each link's text and target, in order
};

class CitationMarkerCases : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(CitationMarkerCases, ShowsTheTextAndLinksOfTheMarkers) {
    const MarkerCase& c = GetParam();
    const AnswerText text = ask::linkCitationMarkers(QString::fromUtf8(c.answer), citations({1, 2}));
    EXPECT_EQ(text.text, QString::fromUtf8(c.shown));
    std::vector<std::pair<QString, QString>> links;
    for (const AnswerRun& run : text.runs)
        if (!run.link.isEmpty()) links.emplace_back(text.text.mid(run.start, run.length), run.link);
    EXPECT_EQ(links, c.links);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, CitationMarkerCases,
    ::testing::Values(
        MarkerCase{"single", "Budget agreed [1].", "Budget agreed 1.", {{"1", link(1)}}},
        MarkerCase{"pair", "See [1, 2].", "See 1, 2.", {{"1", link(1)}, {"2", link(2)}}},
        MarkerCase{"blanksAroundComma", "See [1 ,\t2].", "See 1, 2.", {{"1", link(1)}, {"2", link(2)}}},
        MarkerCase{"unknownNumberKeepsAll", "See [1, 7].", "See [1, 7].", {}},
        MarkerCase{"blankInsideBracket", "See [ 1] and [1 ].", "See [ 1] and [1 ].", {}},
        MarkerCase{"doubleComma", "See [1,,2].", "See [1,,2].", {}},
        // A number beyond 64 bits reads as no number: the marker stays as typed, not emptied.
        MarkerCase{"beyondRange", "Odd [99999999999999999999] end", "Odd [99999999999999999999] end", {}},
        // A piece after a line break does not read: the marker stays whole, its 2 is not lost.
        MarkerCase{"lineBreakPiece", "See [1,\n2] end", "See [1,\n2] end", {}},
        MarkerCase{"leadingZeros", "See [001].", "See 1.", {{"1", link(1)}}},
        MarkerCase{"adjacent", "[1][2]", "12", {{"1", link(1)}, {"2", link(2)}}},
        MarkerCase{"duplicates", "[2, 2]", "2, 2", {{"2", link(2)}, {"2", link(2)}}},
        MarkerCase{"blocksAsTyped", "# Title\n- item [1]\n\n  two  blanks", "# Title\n- item 1\n\n  two  blanks",
                   {{"1", link(1)}}},
        MarkerCase{"webLink", "Read [the doc](https://127.0.0.1/doc) [2]", "Read the doc 2",
                   {{"the doc", QStringLiteral("https://127.0.0.1/doc")}, {"2", link(2)}}},
        MarkerCase{"htmlAsTyped", "<img src=\"http://127.0.0.1/x.png\"> <b>bold</b>",
                   "<img src=\"http://127.0.0.1/x.png\"> <b>bold</b>", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CitationMarkers, ATurnWithoutCitationsKeepsEveryMarker) {
    const QString answer = QStringLiteral("One [1], two [1, 2], three [3].");
    EXPECT_EQ(ask::rewriteCitationMarkers(answer, {}), answer);
    const AnswerText text = ask::linkCitationMarkers(answer, {});
    EXPECT_EQ(text.text, answer);
    EXPECT_TRUE(text.runs.empty());
}

TEST(CitationMarkers, RewritesTheMarkdownOfLinkableMarkersOnly) {
    EXPECT_EQ(ask::rewriteCitationMarkers(QStringLiteral("a [1, 2] b [1, 7] c [02]"), citations({1, 2})),
              QStringLiteral("a [1](velto-citation://1), [2](velto-citation://2) b [1, 7] c [2](velto-citation://2)"));
}

TEST(CitationMarkers, ReadsDecimalsWithinSixtyFourBits) {
    EXPECT_EQ(ask::readDecimal(u"9223372036854775807"), std::optional<int64_t>(INT64_MAX));
    EXPECT_EQ(ask::readDecimal(u"-9223372036854775808"), std::optional<int64_t>(INT64_MIN));
    EXPECT_EQ(ask::readDecimal(u"+12"), std::optional<int64_t>(12));
    for (const char16_t* bad : {u"9223372036854775808", u"", u"+", u"1 ", u" 1", u"\n2", u"1e3", u"\u0661"})
        EXPECT_FALSE(ask::readDecimal(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(CitationMarkers, FindsTheFirstCitationOfALink) {
    auto list = citations({1, 3, 3});
    list[2].meetingId = QStringLiteral("second");
    EXPECT_EQ(ask::citationForLink(link(3), list), std::optional<size_t>(1));
    EXPECT_EQ(ask::citationForLink(QStringLiteral("velto-citation://+1"), list), std::optional<size_t>(0));
    for (const char* other : {"velto-citation://7", "velto-citation://x", "velto-citation://", "https://127.0.0.1/1",
                              "VELTO-CITATION://1", "1"})
        EXPECT_FALSE(ask::citationForLink(QString::fromLatin1(other), list).has_value()) << other;
}

// ---- Inline Markdown ----

struct InlineCase {
    const char* name;
    const char* markdown;
    const char* shown;
    std::vector<std::pair<QString, int>> styled;  // each run's text and intents
};

class InlineMarkdownCases : public ::testing::TestWithParam<InlineCase> {};

TEST_P(InlineMarkdownCases, ReadsInlineSyntaxOnly) {
    const InlineCase& c = GetParam();
    const AnswerText text = ask::parseAnswerMarkdown(QString::fromUtf8(c.markdown));
    EXPECT_EQ(text.text, QString::fromUtf8(c.shown));
    std::vector<std::pair<QString, int>> styled;
    for (const AnswerRun& run : text.runs) styled.emplace_back(text.text.mid(run.start, run.length), run.intents);
    EXPECT_EQ(styled, c.styled);
}

constexpr int em = AnswerRun::emphasis;
constexpr int strong = AnswerRun::strong;
constexpr int code = AnswerRun::code;

INSTANTIATE_TEST_SUITE_P(
    Inline, InlineMarkdownCases,
    ::testing::Values(
        InlineCase{"plain", "Nothing here.", "Nothing here.", {}},
        InlineCase{"emphasis", "an *idea* and _this_", "an idea and this", {{"idea", em}, {"this", em}}},
        InlineCase{"strong", "**Budget** __set__", "Budget set", {{"Budget", strong}, {"set", strong}}},
        InlineCase{"strongInsideEmphasis", "*a **b** c*", "a b c", {{"a ", em}, {"b", em | strong}, {" c", em}}},
        InlineCase{"tripleIsBoth", "***both***", "both", {{"both", em | strong}}},
        InlineCase{"code", "run `make *all*` now", "run make *all* now", {{"make *all*", code}}},
        InlineCase{"doubleTickCode", "``a ` b``", "a ` b", {{"a ` b", code}}},
        InlineCase{"unclosedStays", "2 * 3 and *open", "2 * 3 and *open", {}},
        InlineCase{"intrawordUnderscore", "snake_case_name", "snake_case_name", {}},
        InlineCase{"escaped", "\\*not\\* \\[1\\]", "*not* [1]", {}},
        InlineCase{"headingAndList", "# Title\n- item\n1. first", "# Title\n- item\n1. first", {}},
        InlineCase{"lineBreaksStay", "one\ntwo\n\n\nthree   four", "one\ntwo\n\n\nthree   four", {}},
        InlineCase{"unmatchedBrackets", "[not a link] (x)", "[not a link] (x)", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InlineMarkdown, LinksKeepTheirStylesAndTargets) {
    const AnswerText text = ask::parseAnswerMarkdown(QStringLiteral("**see [the *doc*](https://127.0.0.1/a_(b) \"t\")**"));
    EXPECT_EQ(text.text, QStringLiteral("see the doc"));
    ASSERT_EQ(text.runs.size(), 3u);
    EXPECT_EQ(text.runs[0], (AnswerRun{0, 4, strong, {}}));
    EXPECT_EQ(text.runs[1], (AnswerRun{4, 4, strong, QStringLiteral("https://127.0.0.1/a_(b)")}));
    EXPECT_EQ(text.runs[2], (AnswerRun{8, 3, strong | em, QStringLiteral("https://127.0.0.1/a_(b)")}));
    const AnswerText autolink = ask::parseAnswerMarkdown(QStringLiteral("at <https://127.0.0.1/x> now"));
    EXPECT_EQ(autolink.text, QStringLiteral("at https://127.0.0.1/x now"));
    ASSERT_EQ(autolink.runs.size(), 1u);
    EXPECT_EQ(autolink.runs[0].link, QStringLiteral("https://127.0.0.1/x"));
}

}  // namespace
