#include "transcription/cloud/DeepgramLineAssembly.h"
#include "transcription/cloud/SonioxLineAssembly.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::transcription;
using namespace velto::store::model;
using namespace velto::transcription::cloud;

namespace {

using Token = SonioxResponse::Token;

Token fin(QString text, std::optional<std::int64_t> start = {}, std::optional<std::int64_t> end = {},
          std::optional<QString> speaker = {}, std::optional<QString> language = {}) {
    return {std::move(text), start, end, std::nullopt, true, std::move(language), std::move(speaker)};
}
Token interim(QString text, std::optional<std::int64_t> start = {}, std::optional<std::int64_t> end = {},
              std::optional<QString> speaker = {}) {
    return {std::move(text), start, end, std::nullopt, false, std::nullopt, std::move(speaker)};
}

const StreamClock clock10{10.0};

}  // namespace

TEST(SonioxLineAssembly, PreviewThenEndpointThenNextLine) {
    SonioxLineAssembler a(AudioChannel::microphone, clock10);
    auto out = a.ingest({fin("Hel", 0, 200), fin("lo", 200, 400)}, std::nullopt);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::microphone, "Hello", 10.0, 10.4, false));
    EXPECT_DOUBLE_EQ(a.confirmedUntil(), 10.4);
    EXPECT_TRUE(a.ingest({}, std::nullopt).empty()) << "an unchanged preview is not repeated";

    out = a.ingest({fin("<end>")}, std::nullopt);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::microphone, "Hello", 10.0, 10.4, true));

    out = a.ingest({fin(" world", 500, 800), interim(" again", 800, 900)}, std::nullopt);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "world again");
    EXPECT_FALSE(out[0].isFinal);
    EXPECT_FALSE(out[0].streamID.has_value());
}

TEST(SonioxLineAssembly, MarkersAndClearing) {
    SonioxLineAssembler a(AudioChannel::system, clock10);
    EXPECT_TRUE(a.ingest({fin("<end>")}, std::nullopt).empty()) << "nothing shown, nothing to clear";
    EXPECT_TRUE(a.ingest({interim("<fin>"), interim("<end>")}, std::nullopt).empty());

    a.ingest({interim("Hi", 0, 300)}, std::nullopt);
    const auto out = a.ingest({fin("<end>")}, std::nullopt);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::system, "", 10.0, 10.0, true)) << "clearing at confirmedUntil";
}

TEST(SonioxLineAssembly, LongLinesBreakAtSentenceEnds) {
    struct Case {
        QString last;
        std::int64_t endMs;
        bool flushed;
    };
    const Case cases[] = {
        {"done.", 12000, true},   {"done,", 12000, false},          {"done.", 11999, false},
        {"done\uFF1F", 12000, true}, {"done\u3002", 12000, true},   {"done\u061F", 12000, true},
        {"done\u2026", 12000, true},
    };
    for (const auto& c : cases) {
        SonioxLineAssembler a(AudioChannel::microphone, clock10);
        const auto out = a.ingest({fin("We are", 0, 6000), fin(" " + c.last, 6000, c.endMs)}, std::nullopt);
        ASSERT_EQ(out.size(), 1u) << c.last.toStdString();
        EXPECT_EQ(out[0].isFinal, c.flushed) << c.last.toStdString() << " " << c.endMs;
    }
}

TEST(SonioxLineAssembly, RoomLinesSplitBySpeakerAndPause) {
    auto numbering = RoomSpeakerNumbering::make();
    {
        SonioxLineAssembler a(AudioChannel::room, clock10, numbering->stream());
        auto out = a.ingest({fin("One", 0, 400, "1"), fin(" two", 400, 800, "1"), fin(" Three", 900, 1200, "2")},
                            std::nullopt);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::room, "One two", 10.0, 10.8, true, std::nullopt, "s1"));
        EXPECT_EQ(out[1].text, "Three");
        EXPECT_EQ(out[1].speaker, "s2");
        EXPECT_FALSE(out[1].isFinal);
    }
    for (const auto& [gap, breaks] : {std::pair{1000, true}, std::pair{999, false}}) {
        SonioxLineAssembler a(AudioChannel::room, clock10, numbering->stream());
        a.ingest({fin("A", 0, 500)}, std::nullopt);
        const auto out = a.ingest({fin(" B", 500 + gap, 2000 + gap)}, std::nullopt);
        EXPECT_EQ(out.size(), breaks ? 2u : 1u) << gap;
    }
    for (const auto& [processed, breaks] : {std::pair{6000, true}, std::pair{5999, false}}) {
        SonioxLineAssembler a(AudioChannel::room, clock10, numbering->stream());
        a.ingest({fin("A", 4000, 5000)}, std::nullopt);
        const auto out = a.ingest({}, processed);
        ASSERT_EQ(out.size(), breaks ? 1u : 0u) << processed;
        if (breaks) {
            EXPECT_TRUE(out[0].isFinal);
        }
    }
    {
        SonioxLineAssembler a(AudioChannel::room, clock10, numbering->stream());
        a.ingest({fin("A", 0, 100, "1")}, std::nullopt);
        const auto out = a.ingest({interim(" b", 100, 200, "1"), interim(" c", 200, 300, "1"),
                                   interim(" d", 300, 400, "2"), interim(" e", 400, 500, "1")},
                                  std::nullopt);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].text, "A b c");
    }
}

TEST(SonioxLineAssembly, DominantLanguage) {
    auto lang = [](std::initializer_list<std::optional<QString>> languages) {
        std::vector<Token> tokens;
        for (const auto& l : languages) tokens.push_back(fin("x", std::nullopt, std::nullopt, std::nullopt, l));
        return SonioxLineAssembler::dominantLanguage(tokens);
    };
    EXPECT_EQ(lang({"en", "en", "de"}), "en");
    EXPECT_EQ(lang({"de", "en"}), "de");
    EXPECT_EQ(lang({std::nullopt, std::nullopt}), std::nullopt);
    EXPECT_EQ(lang({QString(), std::nullopt}), QString());
}

TEST(SonioxLineAssembly, Decoding) {
    EXPECT_FALSE(SonioxResponse::decode(R"({"tokens":[{"text":"a"}]})")) << "is_final is required";
    EXPECT_FALSE(SonioxResponse::decode(R"({"tokens":{}})"));
    EXPECT_FALSE(SonioxResponse::decode(R"({"finished":"yes"})"));
    EXPECT_FALSE(SonioxResponse::decode("not json"));
    const auto error = SonioxResponse::decode(R"({"error_code":408,"error_message":"late","final_audio_proc_ms":1.5})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, "408");
    EXPECT_EQ(error->errorMessage, "late");
    EXPECT_FALSE(error->finalAudioProcMs);
    const auto ok = SonioxResponse::decode(
        R"({"tokens":[{"text":" hi","start_ms":5,"end_ms":9,"is_final":true,"speaker":"1","language":"en","confidence":0.9}],"finished":true,"final_audio_proc_ms":90,"x":1})");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->finished);
    EXPECT_EQ(ok->finalAudioProcMs, 90);
    ASSERT_EQ(ok->tokens.size(), 1u);
    EXPECT_EQ(ok->tokens[0], (Token{" hi", 5, 9, 0.9, true, "en", "1"}));
}

namespace {
DeepgramMessage dg(const char* json) {
    auto message = DeepgramMessage::decode(json);
    EXPECT_TRUE(message) << json;
    return message.value_or(DeepgramMessage{});
}
}  // namespace

TEST(DeepgramLineAssembly, InterimFinalAndSpeechFinal) {
    DeepgramLineAssembler a(AudioChannel::system, clock10, QStringLiteral("en"));
    EXPECT_TRUE(a.ingest(dg(R"({"type":"Metadata","request_id":"x"})")).empty());

    auto out = a.ingest(dg(R"({"channel":{"alternatives":[{"transcript":" hello "}]},"start":0.0,"duration":1.2})"));
    ASSERT_EQ(out.size(), 1u) << "no type is handled as a result";
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::system, "hello", 10.0, 11.2, false, "en"));
    EXPECT_TRUE(a.ingest(dg(R"({"type":"Results","channel":{"alternatives":[{"transcript":"hello"}]},"start":0.0,"duration":1.2})")).empty());

    out = a.ingest(dg(R"({"type":"Results","is_final":true,"channel":{"alternatives":[{"transcript":"hello"}]},"start":0.0,"duration":1.2})"));
    EXPECT_TRUE(out.empty()) << "finals unchanged from the preview";
    EXPECT_DOUBLE_EQ(a.confirmedUntil(), 11.2);

    out = a.ingest(dg(R"({"type":"Results","is_final":true,"speech_final":true,"channel":{"alternatives":[{"transcript":"world","words":[{"word":"world","start":1.3,"end":1.9}]},{"transcript":"ignored"}]},"start":1.2,"duration":0.8})"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::system, "hello world", 10.0, 11.9, true, "en"));
    EXPECT_TRUE(a.ingest(dg(R"({"is_final":true,"speech_final":true,"channel":{"alternatives":[{"transcript":""}]}})")).empty())
        << "nothing shown afterwards";
}

TEST(DeepgramLineAssembly, WordsClearingAndSentenceBreaks) {
    DeepgramLineAssembler a(AudioChannel::microphone, clock10, std::nullopt);
    auto out = a.ingest(dg(R"({"channel":{"alternatives":[{"transcript":"hello there","words":[{"word":"hello","start":0.3,"end":0.7},{"word":"there","start":0.8,"end":1.1}]}]},"start":0,"duration":5})"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0].start, 10.3);
    EXPECT_DOUBLE_EQ(out[0].end, 11.1);
    out = a.ingest(dg(R"({"channel":{"alternatives":[{"transcript":""}]}})"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::microphone, "", 10.0, 10.0, true)) << "interim-only preview cleared";

    a.ingest(dg(R"({"channel":{"alternatives":[{"transcript":"hm"}]},"start":0,"duration":1})"));
    out = a.ingest(dg(R"({"is_final":true,"speech_final":true,"channel":{"alternatives":[{"transcript":""}]},"start":0,"duration":2})"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], TranscriptUpdate(AudioChannel::microphone, "", 12.0, 12.0, true));

    for (const auto& [ending, flushed] : {std::pair{"ends.", true}, std::pair{"ends,", false}}) {
        DeepgramLineAssembler b(AudioChannel::microphone, clock10, std::nullopt);
        b.ingest(dg(R"({"is_final":true,"channel":{"alternatives":[{"transcript":"start"}]},"start":0,"duration":6})"));
        const std::string json = std::string(R"({"is_final":true,"channel":{"alternatives":[{"transcript":")") + ending +
                                 R"("}]},"start":6,"duration":6})";
        out = b.ingest(dg(json.c_str()));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].isFinal, flushed) << ending;
    }
}

TEST(DeepgramLineAssembly, Decoding) {
    EXPECT_FALSE(DeepgramMessage::decode(R"({"is_final":"true"})"));
    EXPECT_FALSE(DeepgramMessage::decode(R"({"channel":{}})"));
    EXPECT_FALSE(DeepgramMessage::decode(R"({"channel":{"alternatives":[{"words":[]}]}})"));
    EXPECT_FALSE(DeepgramMessage::decode(R"({"channel":{"alternatives":[{"transcript":"a","words":[{"word":"a","start":0}]}]}})"));
    const auto message = DeepgramMessage::decode(R"({"type":"Results","extra":[1]})");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->isFinal);
}
