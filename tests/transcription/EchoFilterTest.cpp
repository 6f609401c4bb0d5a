#include "transcription/EchoFilter.h"

#include <gtest/gtest.h>

using velto::transcription::EchoFilter::filter;
using velto::transcription::EchoFilter::Line;

namespace {

Line line(const char* text, double start, double end, std::optional<QString> language = std::nullopt) {
    return Line{QString::fromUtf8(text), start, end, std::move(language)};
}

}  // namespace

TEST(EchoFilter, LinesWithoutWordsOrWithoutNearbyHeardLinesAreNotEchoes) {
    EXPECT_FALSE(filter(line("?!", 10, 11), {line("?!", 10, 11)}));
    EXPECT_FALSE(filter(line("hello there", 10, 11), {line("hello there", 0, 6.9), line("hello there", 14.1, 15)}));
    EXPECT_TRUE(filter(line("hello there", 10, 11), {line("hello there", 0, 7)}));
    EXPECT_FALSE(filter(line("hello there", 10, 11), {}));
}

TEST(EchoFilter, OneWordLinesNeedAOneWordHeardLineOfThatWord) {
    EXPECT_TRUE(filter(line("Yes.", 5, 5.5), {line("yes", 5, 5.4)}));
    EXPECT_FALSE(filter(line("Yes.", 5, 5.5), {line("yes we can", 5, 6)}));
    EXPECT_FALSE(filter(line("Yes.", 5, 5.5), {line("yeah", 5, 6)}));
}

TEST(EchoFilter, LanguageTestForShortLinesInAnotherLanguage) {
    const std::vector<Line> englishHeard{line("we should ship on friday", 10, 12, "en")};
    EXPECT_TRUE(filter(line("ich weiß nicht genau", 10.5, 11.5, "de"), englishHeard));
    EXPECT_FALSE(filter(line("ich weiß nicht genau", 10.5, 11.5, "de"), {line("we should ship on friday", 10, 12)}));
    EXPECT_FALSE(filter(line("ich weiß nicht genau", 10.5, 11.5), englishHeard));
    EXPECT_FALSE(filter(line("ich weiß nicht genau", 10.5, 11.5, "de"), {line("wir sollten", 10, 12, "de-AT")}));
    EXPECT_FALSE(filter(line("i do not know", 10.5, 11.5, "en_US"), englishHeard));
    // Thirteen words are beyond the test.
    EXPECT_FALSE(filter(line("eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn", 10, 12, "de"),
                        englishHeard));
    // Only heard lines within 1 s take part.
    EXPECT_FALSE(filter(line("ich weiß nicht genau", 14, 15, "de"), englishHeard));
}

TEST(EchoFilter, WordLikenessInBothComparisons) {
    // A heard line whose first word is timed long before the microphone line: only the first
    // comparison (over every nearby heard word) sees it.
    auto early = [](const char* first) {
        return line((std::string(first) + " a b c d e f g h i j k l m n o p q r s t u v w x y z").c_str(), 5, 40);
    };
    // planning ~ planned by their first four characters, in the first comparison and so in both.
    EXPECT_TRUE(filter(line("planning today", 10, 11), {early("planned")}));
    EXPECT_TRUE(filter(line("planning today", 10, 11), {line("planned tomorrow", 10, 11)}));
    // run ~ runs only in the second comparison: too short for the four-character rule.
    EXPECT_FALSE(filter(line("run today", 10, 11), {early("runs")}));
    EXPECT_TRUE(filter(line("run today", 10, 11), {line("runs fast", 10, 11)}));
    // cat and catalogue in neither.
    EXPECT_FALSE(filter(line("cat today", 10, 11), {line("catalogue bird", 10, 11)}));
    EXPECT_FALSE(filter(line("cat today", 10, 11), {early("catalogue")}));
}

TEST(EchoFilter, HeardWordsMustComeInTheLinesOrder) {
    EXPECT_TRUE(filter(line("budget review", 20, 21),
                       {line("then the budget", 18, 20), line("needs a careful review", 20, 22)}));
    EXPECT_FALSE(filter(line("budget review today", 20, 21), {line("review the budget", 20, 21)}));
}

TEST(EchoFilter, CoverageDecidesLongLinesWithFewMatches) {
    // Ten words, four of which are heard in order: 0.4 of the line.
    const auto mic = line("alpha bravo charlie delta one two three four five six", 10, 20);
    const auto words = line("alpha bravo charlie delta", 10, 20);
    EXPECT_TRUE(filter(mic, {words}));
    // The heard line covers only part of the line's time span.
    EXPECT_FALSE(filter(mic, {line("alpha bravo charlie delta", 10, 14)}));
    // Two heard lines whose widened spans cover 0.9 of the span between them.
    EXPECT_TRUE(filter(mic, {line("alpha bravo", 10, 14), line("charlie delta", 14.5, 19)}));
    // Three matched words are too few for the coverage test.
    EXPECT_FALSE(filter(mic, {line("alpha bravo charlie", 10, 20)}));
}

TEST(EchoFilter, EndBeforeStartCountsAsTheStart) {
    EXPECT_TRUE(filter(line("hello there", 10, 5), {line("hello there", 12.5, 13)}));
    // In the coverage test the span is then 0 and the answer is no.
    EXPECT_FALSE(filter(line("alpha bravo charlie delta one two three four five six", 10, 9),
                        {line("alpha bravo charlie delta", 9, 11)}));
}
