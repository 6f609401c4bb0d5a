#include "transcription/cloud/CloudStreamDialect.h"
#include "transcription/cloud/CloudStreamGate.h"
#include "transcription/cloud/RoomSpeakerNumbering.h"
#include "transcription/cloud/TranscriptionGrants.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velto;
using namespace velto::transcription;
using namespace velto::transcription::cloud;
using Action = CloudStreamGate::Action;

TEST(RoomSpeakerNumbering, PairsAreNumberedInOrderAcrossStreams) {
    auto numbering = RoomSpeakerNumbering::make(0);
    const auto one = numbering->stream();
    const auto two = numbering->stream();
    EXPECT_EQ(one.serial, 1);
    EXPECT_EQ(two.serial, 2);
    EXPECT_EQ(numbering->last(), 0) << "taking a handle hands out no number";
    EXPECT_EQ(one.id("1"), "s1");
    EXPECT_EQ(one.id("2"), "s2");
    EXPECT_EQ(one.id("1"), "s1");
    EXPECT_EQ(two.id("1"), "s3");
    EXPECT_EQ(RoomSpeakerNumbering::make(5)->stream().id("A"), "s6");
    EXPECT_EQ(RoomSpeakerNumbering::make(-3)->stream().id("A"), "s1");
}

TEST(RoomSpeakerNumbering, RecognisesIdentifiers) {
    EXPECT_EQ(RoomSpeaker::number("s7"), 7);
    EXPECT_EQ(RoomSpeaker::number("s13"), 13);
    for (const char* other : {"s0", "s", "s07", "s+7", "s-7", "S7", "s7a", "me", "others", "s 7", "s99999999999999999999"})
        EXPECT_FALSE(RoomSpeaker::isRoomSpeaker(other)) << other;
}

TEST(CloudStreamGate, OpensOnVoiceClosesOnSilenceOrDuration) {
    CloudStreamGate gate(15, 17400);
    EXPECT_EQ(gate.update(false, 1.0), Action::none);
    EXPECT_EQ(gate.update(true, 3.2), Action::open);
    EXPECT_DOUBLE_EQ(gate.openedAt(), 3.2);
    EXPECT_EQ(gate.update(true, 10.0), Action::none);
    EXPECT_EQ(gate.update(false, 24.99), Action::none);
    EXPECT_EQ(gate.update(false, 25.0), Action::close);
    EXPECT_EQ(gate.update(false, 26.0), Action::none);
    EXPECT_EQ(gate.update(true, 30.0), Action::open);
    EXPECT_EQ(gate.update(false, 5.0), Action::none) << "earlier times never close";
    gate.reset();
    EXPECT_FALSE(gate.isOpen());
    EXPECT_EQ(gate.update(false, 31.0), Action::none);
    EXPECT_EQ(gate.update(true, 100.0), Action::open);
    EXPECT_EQ(gate.update(true, 17499.9), Action::none);
    EXPECT_EQ(gate.update(true, 17500.0), Action::close) << "the duration closes even in speech";
    EXPECT_EQ(gate.update(true, 17500.1), Action::open);
    EXPECT_DOUBLE_EQ(gate.openedAt(), 17500.1);
}

namespace {
TranscriptionSession grant(QString provider, QString url = QStringLiteral("wss://speech.example/v1/listen")) {
    return {"ep-1", std::move(provider), "stt-rt", QUrl(url), "auth", "tok-123",
            QDateTime::fromMSecsSinceEpoch(1741080000000, Qt::UTC)};
}
const CloudStreamOptions options({"en", "", "de", "en", "EN"}, {" API ", "api", "", "Velto"}, "en", false);
}  // namespace

TEST(CloudStreamDialect, OptionsNormalise) {
    EXPECT_EQ(options.languageHints, QStringList({"en", "de", "EN"}));
    EXPECT_EQ(options.terms, QStringList({"API", "Velto"}));
}

TEST(CloudStreamDialect, SonioxFirstMessageKeyForKey) {
    const auto dialect = CloudStreamDialect::make(grant("soniox"), options);
    EXPECT_EQ(dialect.provider, TranscriptionSession::Provider::soniox);
    EXPECT_EQ(dialect.request.url(), QUrl("wss://speech.example/v1/listen"));
    ASSERT_TRUE(dialect.firstMessage);
    EXPECT_EQ(*dialect.firstMessage,
              R"({"audio_format":"pcm_s16le","context":{"terms":["API","Velto"]},"enable_endpoint_detection":true,)"
              R"("enable_language_identification":true,"language_hints":["en","de","EN"],"model":"stt-rt",)"
              R"("num_channels":1,"sample_rate":16000})");
    EXPECT_EQ(dialect.keepalive, R"({"type":"keepalive"})");
    EXPECT_EQ(dialect.end, "");
    EXPECT_EQ(dialect.request.rawHeader("Authorization"), "Bearer tok-123");
    EXPECT_EQ(dialect.request.transferTimeout(), 60000);

    const CloudStreamOptions room({}, {}, "en", true);
    const auto roomDialect = CloudStreamDialect::make(grant("soniox"), room);
    EXPECT_EQ(*roomDialect.firstMessage,
              R"({"audio_format":"pcm_s16le","context":{"terms":["Velto"]},"enable_endpoint_detection":false,)"
              R"("enable_language_identification":true,"enable_speaker_diarization":true,"model":"stt-rt",)"
              R"("num_channels":1,"sample_rate":16000})");
}

TEST(CloudStreamDialect, DeepgramAppendsMissingItemsInOrder) {
    const auto bare = CloudStreamDialect::make(grant("deepgram"), options);
    EXPECT_FALSE(bare.firstMessage);
    EXPECT_EQ(bare.keepalive, R"({"type":"KeepAlive"})");
    EXPECT_EQ(bare.end, R"({"type":"CloseStream"})");
    EXPECT_EQ(bare.request.url().query(),
              "encoding=linear16&sample_rate=16000&channels=1&interim_results=true&endpointing=300&smart_format=true&"
              "punctuate=true&language=en");
    EXPECT_EQ(bare.request.rawHeader("Authorization"), "Bearer tok-123");

    const auto given = CloudStreamDialect::make(grant("deepgram", "wss://dg.example/listen?language=fr&model=nova"), options);
    QStringList names;
    for (const auto& item : QUrlQuery(given.request.url()).queryItems()) names << item.first + "=" + item.second;
    EXPECT_EQ(names, QStringList({"language=fr", "model=nova", "encoding=linear16", "sample_rate=16000", "channels=1",
                                  "interim_results=true", "endpointing=300", "smart_format=true", "punctuate=true"}));
}

TEST(CloudStreamDialect, RefusesUnknownProvidersAndCleartextSockets) {
    using Kind = CloudStreamDialect::DialectError::Kind;
    auto kindOf = [](const TranscriptionSession& session) -> std::optional<Kind> {
        try {
            CloudStreamDialect::make(session, options);
            return std::nullopt;
        } catch (const CloudStreamDialect::DialectError& error) {
            return error.kind();
        }
    };
    EXPECT_EQ(kindOf(grant("Soniox")), Kind::unknownProvider);
    EXPECT_EQ(kindOf(grant("soniox", "ws://speech.example/v1")), Kind::insecureURL);
    EXPECT_EQ(kindOf(grant("deepgram", "https://speech.example/v1")), Kind::insecureURL);
    EXPECT_EQ(kindOf(grant("soniox", "ws://127.0.0.1:4000/v1")), std::nullopt);
    EXPECT_EQ(kindOf(grant("deepgram", "ws://[::1]:4000/v1")), std::nullopt);
    EXPECT_EQ(kindOf(grant("deepgram", "ws://localhost:4000/v1")), std::nullopt);
}

TEST(TranscriptionGrants, SessionBodies) {
    auto body = [](auto... args) { return TranscriptionGrants::sessionBody(args...).dump(); };
    EXPECT_EQ(body(std::nullopt, QStringList(), false, TranscriptionPurpose::meeting), "{}");
    EXPECT_EQ(body(std::nullopt, QStringList(), false, TranscriptionPurpose::dictation), R"({"purpose":"dictation"})");
    EXPECT_EQ(body(std::optional<QString>("M1"), QStringList({"b", "a"}), true, TranscriptionPurpose::dictation),
              R"({"purpose":"dictation","meeting_id":"M1","exclude_endpoints":["b","a"],"in_person":true})");
}

TEST(TranscriptionSession, DecodesAndDescribesWithoutSecrets) {
    const auto json = nlohmann::json::parse(
        R"({"endpoint_slug":"ep","provider":"soniox","model":"m","url":"wss://x.example/s?key=k","auth":"a","token":"secret","expires_at":"2025-03-04T09:15:30.250Z"})");
    const auto session = TranscriptionSession::fromJson(json);
    EXPECT_EQ(session.description(), "TranscriptionSession(ep, soniox, expires 2025-03-04T09:15:30.250Z)");
    for (const char* key : {"endpoint_slug", "provider", "model", "url", "auth", "token", "expires_at"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(TranscriptionSession::fromJson(missing), std::exception) << key;
    }
    auto wrong = json;
    wrong["expires_at"] = "2025-03-04";
    EXPECT_THROW(TranscriptionSession::fromJson(wrong), std::exception);
    EXPECT_FALSE(transcriptionProvider("Deepgram"));
}
