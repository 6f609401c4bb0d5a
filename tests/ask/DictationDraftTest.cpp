// The dictation draft: previews replaced in place, finals settled, streams kept apart, and what
// the user typed never rewritten.
#include "ask/dictation/DictationDraft.h"

#include <gtest/gtest.h>

namespace velto::ask::dictation {

using store::model::AudioChannel;
namespace {

const QUuid streamA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid streamB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));

struct Step {
    QString text;
    bool isFinal = false;
    std::optional<QUuid> stream;
    std::optional<QString> composer;  // what the user left in the composer first; none: unchanged
};

transcription::TranscriptUpdate update(const Step& step) {
    transcription::TranscriptUpdate u(AudioChannel::microphone, step.text, 0, 1, step.isFinal);
    u.streamID = step.stream;
    return u;
}

struct Case {
    const char* name;
    QString start;
    std::vector<Step> steps;
    QString expected;
};

class DraftTable : public ::testing::TestWithParam<Case> {};

TEST_P(DraftTable, MergesIntoTheComposer) {
    const auto& c = GetParam();
    DictationDraft draft;
    QString composer = c.start;
    int cleans = 0;
    for (const auto& step : c.steps) {
        if (step.composer) composer = *step.composer;
        composer = draft.apply(update(step), composer, [&](const QString& t) {
            ++cleans;
            return t;
        });
    }
    EXPECT_EQ(composer, c.expected);
    EXPECT_EQ(cleans, static_cast<int>(c.steps.size())) << "clean runs once per update";
    EXPECT_EQ(composer, draft.head + draft.dictated);
}

INSTANTIATE_TEST_SUITE_P(
    Draft, DraftTable,
    ::testing::Values(
        Case{"AfterTypedText", "Ask:", {{"hello"}}, "Ask: hello"},
        Case{"AfterTrailingSpace", "Ask: ", {{"hello"}}, "Ask: hello"},
        Case{"EmptyComposer", "", {{" hello \n"}}, "hello"},
        Case{"PreviewsThenFinal", "", {{"hel", false, streamA}, {"hello", false, streamA}, {"hello there", true, streamA}},
             "hello there"},
        Case{"AfterAFinalANewLine", "",
             {{"hel", false, streamA}, {"hello there", true, streamA}, {"and", false, streamA}}, "hello there and"},
        Case{"TwoStreamsInterleaved", "",
             {{"one", false, streamA}, {"two", false, streamB}, {"one more", false, streamA}, {"two more", true, streamB}},
             "one more two more"},
        Case{"PunctuationPreviewKeepsThePreview", "", {{"hello", false, streamA}, {"...", false, streamA}}, "hello"},
        Case{"BlankFinalRemovesThePreview", "Hi", {{"hello", false, streamA}, {"  ", true, streamA}}, "Hi"},
        Case{"TypingInFrontKeepsDictating", "",
             {{"hello", false, streamA}, {"hello world", false, streamA, QStringLiteral("Say hello")}}, "Say hello world"},
        Case{"TypingAfterMakesItAllTyped", "",
             {{"hello", true, streamA}, {"again", false, streamA, QStringLiteral("hello!")}}, "hello! again"},
        Case{"EditInsideAddsOnlyTheRest", "",
             {{"hello wor", false, streamA}, {"hello world", false, streamA, QStringLiteral("hallo wor")}},
             "hallo wor ld"},
        Case{"AbsentStreamIsOneStream", "", {{"a b"}, {"a b c"}, {"a b c d", true}}, "a b c d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictationDraft, CountsUserPerceivedCharacters) {
    // A thumbs-up with a skin tone is one character: typing in front of dictated text that ends
    // with one still finds the dictated text at the end.
    const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    DictationDraft draft;
    QString composer = draft.apply(update({QStringLiteral("ok ") + thumbs, false, streamA}), QString(), {});
    EXPECT_EQ(composer, QStringLiteral("ok ") + thumbs);
    composer = draft.apply(update({QStringLiteral("ok ") + thumbs + QStringLiteral(" yes"), false, streamA}),
                           QStringLiteral(">> ") + composer, {});
    EXPECT_EQ(composer, QStringLiteral(">> ok ") + thumbs + QStringLiteral(" yes"));
    EXPECT_EQ(draft.head, QStringLiteral(">> "));
    ASSERT_EQ(draft.lines.size(), 1u);
}

TEST(DictationDraft, CleanedTextIsWhatShows) {
    DictationDraft draft;
    const QString composer =
        draft.apply(update({QStringLiteral("velto rocks"), true}), QString(), [](const QString& t) { return t.toUpper(); });
    EXPECT_EQ(composer, QStringLiteral("VELTO ROCKS"));
}

}  // namespace
}  // namespace velto::ask::dictation
