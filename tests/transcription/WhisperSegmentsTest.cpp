#include "transcription/TranscriptPassages.h"
#include "transcription/WhisperSegments.h"

#include <gtest/gtest.h>

namespace ws = velto::transcription::WhisperSegments;
namespace tp = velto::transcription::TranscriptPassages;

namespace {

ws::Segment seg(double start, double end, const char* text, double noSpeech = 0.0, double logProb = -0.1) {
    return ws::Segment{start, end, QString::fromUtf8(text), noSpeech, logProb};
}

QStringList texts(const std::vector<ws::Segment>& segments) {
    QStringList out;
    for (const auto& s : segments) out.push_back(s.text);
    return out;
}

bool kept(const ws::Segment& s, double chunkEnd = 30) { return ws::clean({s}, chunkEnd).size() == 1; }

}  // namespace

TEST(WhisperSegments, EdgeTrimDropsLateStartsAndClampsEnds) {
    const auto out = ws::clean({seg(0, 2, "first words"), seg(9.9, 10.5, "too late"), seg(9.5, 10.4, "clamped")}, 10);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].text, "clamped");
    EXPECT_DOUBLE_EQ(out[1].end, 10.0);
    EXPECT_FALSE(kept(seg(9.8, 9.9, "at the margin"), 10));
}

TEST(WhisperSegments, NonSpeechDescriptionsAndMusic) {
    const std::pair<const char*, bool> cases[] = {
        {"[Music].", true},          {"(laughs)", true},          {"*sighs*", true},
        {"♪ ♪", true},               {"♫", true},                  {"*", false},
        {"[Music] hello [Music]", false}, {"", false},             {"hello", false},
        {"  [Applause]  ", true},    {"[a [b]", false},            {"...", false},
    };
    for (const auto& [text, nonSpeech] : cases)
        EXPECT_EQ(ws::isNonSpeech(QString::fromUtf8(text)), nonSpeech) << text;
    EXPECT_FALSE(kept(seg(0, 1, "[Music].")));
    EXPECT_TRUE(kept(seg(0, 1, "*")));
}

TEST(WhisperSegments, LoneYouAndCreditsGoWhateverTheConfidence) {
    EXPECT_FALSE(kept(seg(0, 1, "You.", 0.0, 0.0)));
    EXPECT_FALSE(kept(seg(0, 1, "YOU", 0.0, 0.0)));
    EXPECT_TRUE(kept(seg(0, 1, "you know", 0.0, 0.0)));
    EXPECT_FALSE(kept(seg(0, 1, "Subtitles by the Amara.org community")));
    EXPECT_FALSE(kept(seg(0, 1, "Sous-titres réalisés par la communauté d'Amara.org")));
    EXPECT_FALSE(kept(seg(0, 1, "请不吝点赞 订阅 转发")));
}

TEST(WhisperSegments, ClosingPhrasesGoOnlyWhenDoubtful) {
    struct Case {
        const char* text;
        double noSpeech, logProb;
        bool kept;
    };
    const Case cases[] = {
        {"Thank you.", 0.1, -0.5, true},   {"Thank you.", 0.25, -0.5, false}, {"Thank you.", 0.1, -0.8, false},
        {"Thank you!", 0.2, -0.7, true},   {"Merci d'avoir regardé !", 0.3, -0.2, false},
        {"Thank you all", 0.5, -1.0, true}, {"ご視聴ありがとうございました", 0.5, -0.1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(kept(seg(0, 1, c.text, c.noSpeech, c.logProb)), c.kept) << c.text;
}

TEST(WhisperSegments, OverlapsAndRepeatsOfThePreviousKeptSegment) {
    EXPECT_EQ(texts(ws::clean({seg(0, 2, "Hello there."), seg(2, 3, "hello, THERE")}, 30)),
              QStringList{"Hello there."});
    EXPECT_EQ(texts(ws::clean({seg(0, 2, "one"), seg(1.5, 3, "two")}, 30)), QStringList{"one"});
    EXPECT_EQ(texts(ws::clean({seg(0, 2, "one"), seg(1.75, 3, "two")}, 30)), (QStringList{"one", "two"}));
    // A dropped segment is not the previous one: the repeat is judged against the last kept.
    EXPECT_EQ(texts(ws::clean({seg(0, 2, "one"), seg(2, 3, "[Music]"), seg(3, 4, "One!")}, 30)), QStringList{"one"});
}

TEST(TranscriptPassages, RangesSplitBySpeakerGapAndSpan) {
    struct Line {
        const char* speaker;
        double start, end;
    };
    auto rangesOf = [](const std::vector<Line>& lines) {
        return tp::ranges(
            lines.size(), [&](size_t i) { return QString(lines[i].speaker); }, [&](size_t i) { return lines[i].start; },
            [&](size_t i) { return lines[i].end; });
    };
    using R = std::vector<tp::Range>;
    EXPECT_EQ(rangesOf({}), R{});
    EXPECT_EQ(rangesOf({{"me", 0, 1}}), (R{{0, 1}}));
    EXPECT_EQ(rangesOf({{"me", 0, 2}, {"me", 3, 4}}), (R{{0, 2}}));
    EXPECT_EQ(rangesOf({{"me", 0, 2}, {"me", 3.01, 4}}), (R{{0, 1}, {1, 2}}));
    EXPECT_EQ(rangesOf({{"me", 0, 2}, {"others", 2, 4}, {"others", 4, 5}}), (R{{0, 1}, {1, 3}}));
    std::vector<Line> six;
    for (int i = 0; i < 6; ++i) six.push_back({"me", 4.0 * i, 4.0 * (i + 1)});
    EXPECT_EQ(rangesOf(six), (R{{0, 5}, {5, 6}}));
    // The gap is measured from the later of the previous line's end and start.
    EXPECT_EQ(rangesOf({{"me", 5, 0}, {"me", 5.5, 6}}), (R{{0, 2}}));
}

TEST(TranscriptPassages, JoinedTextSpacesAllButCJKNeighbours) {
    EXPECT_EQ(tp::joinedText({QString::fromUtf8("你好"), QString::fromUtf8("世界")}), QString::fromUtf8("你好世界"));
    EXPECT_EQ(tp::joinedText({QString::fromUtf8("你好"), "world"}), QString::fromUtf8("你好 world"));
    EXPECT_EQ(tp::joinedText({" hello ", "  \n ", "", "there\n"}), "hello there");
    EXPECT_EQ(tp::joinedText({QString::fromUtf8("はい。"), QString::fromUtf8("「そう」")}),
              QString::fromUtf8("はい。「そう」"));
    EXPECT_EQ(tp::joinedText({}), "");
}
