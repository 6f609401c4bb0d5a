// The transcript model: channels, speaker keys, names and labels, JSON form, and the speaker
// questions the meeting page asks of a transcript.
#include "core/Dates.h"
#include "core/Ids.h"
#include "store/model/CallApp.h"
#include "store/model/MeetingTranscript.h"
#include "store/model/Transcript.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using nlohmann::json;

namespace {

TranscriptSegment line(AudioChannel channel, std::optional<QString> speaker = std::nullopt,
                       bool corrected = false) {
    TranscriptSegment s;
    s.id = ids::newUuid();
    s.channel = channel;
    if (speaker) s.speaker = SpeakerID{*speaker};
    if (corrected) s.speakerCorrectedAt = *dates::parseDatabaseDate("2025-03-04 09:15:30.250");
    return s;
}

}  // namespace

TEST(AudioChannel, TextFormsAreExactAndCaseSensitive) {
    for (auto channel : {AudioChannel::microphone, AudioChannel::system, AudioChannel::room})
        EXPECT_EQ(audioChannelFromText(rawText(channel)), channel);
    EXPECT_EQ(audioChannelFromText(u"Microphone"), std::nullopt);
    EXPECT_EQ(audioChannelFromText(u"SYSTEM"), std::nullopt);
    EXPECT_EQ(audioChannelFromText(u""), std::nullopt);
}

TEST(SpeakerLabel, NumberAcceptsOnlyTheExactNumberedForm) {
    struct Case {
        const char16_t* label;
        std::optional<long long> number;
    };
    for (const Case& c : std::initializer_list<Case>{{u"Speaker 3", 3},
                                                     {u"Speaker 12", 12},
                                                     {u"Speaker 0", std::nullopt},
                                                     {u"Speaker 03", std::nullopt},
                                                     {u"Speaker +3", std::nullopt},
                                                     {u"Speaker -3", std::nullopt},
                                                     {u"Speaker ", std::nullopt},
                                                     {u"Speaker x", std::nullopt},
                                                     {u"Speaker 3 ", std::nullopt},
                                                     {u"Speaker  3", std::nullopt},
                                                     {u"speaker 3", std::nullopt},
                                                     {u"Speaker 99999999999999999999", std::nullopt}}) {
        const QString label = QString::fromUtf16(c.label);
        EXPECT_EQ(SpeakerLabel::number(label), c.number) << label.toStdString();
        if (!c.number) EXPECT_EQ(SpeakerLabel::localizedName(label), label) << label.toStdString();
    }
    EXPECT_EQ(SpeakerLabel::numbered(7), "Speaker 7");
}

TEST(SpeakerLabel, LocalizedNamesComeFromTheCatalog) {
    EXPECT_EQ(SpeakerLabel::localizedName("Me"), "Me");
    EXPECT_EQ(SpeakerLabel::localizedName("Others"), "Others");
    EXPECT_EQ(SpeakerLabel::localizedName("Speaker 4"), "Speaker 4");
    EXPECT_EQ(SpeakerLabel::localizedName("Ana"), "Ana");
}

TEST(RoomSpeaker, NumberAcceptsOnlyCanonicalIds) {
    EXPECT_EQ(RoomSpeaker::number(u"s1"), 1);
    EXPECT_EQ(RoomSpeaker::number(u"s42"), 42);
    for (const char16_t* bad : {u"s0", u"s02", u"s", u"s+1", u"s-1", u"s1x", u"S1", u"x7", u"", u"s 1"})
        EXPECT_EQ(RoomSpeaker::number(QString::fromUtf16(bad)), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(SpeakerKey, FollowsChannelSpeakersAndCorrections) {
    const std::vector<MeetingSpeaker> speakers{{"ana", "Ana", std::nullopt},
                                               {"s2", "Me", std::nullopt},
                                               {"s3", "Speaker 3", std::nullopt}};
    struct Case {
        TranscriptSegment segment;
        QString key;
        QString name;
        const char* what;
    };
    const std::vector<Case> cases{
        {line(AudioChannel::microphone, "others"), "me", "Me", "uncorrected microphone line is me"},
        {line(AudioChannel::system), "others", "Others", "unattributed line"},
        {line(AudioChannel::system, "ghost"), "others", "Others", "unknown speaker"},
        {line(AudioChannel::system, "ghost", true), "ghost", "Others", "corrected to an unknown id"},
        {line(AudioChannel::microphone, "ana", true), "ana", "Ana", "microphone corrected to a named speaker"},
        {line(AudioChannel::system, "ana"), "ana", "Ana", "named speaker"},
        {line(AudioChannel::room, "s2"), "me", "Me", "room speaker named Me"},
        {line(AudioChannel::room, "s3"), "s3", "Speaker 3", "numbered room speaker"},
        {line(AudioChannel::microphone, std::nullopt, true), "others", "Others", "corrected without speaker"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.segment.speakerKey(speakers), c.key) << c.what;
        EXPECT_EQ(c.segment.speakerName(speakers), c.name) << c.what;
    }
}

TEST(SpeakerKey, FirstSpeakerWithAnIdDecides) {
    const std::vector<MeetingSpeaker> speakers{{"s4", "Speaker 4", std::nullopt}, {"s4", "Me", std::nullopt}};
    EXPECT_EQ(line(AudioChannel::room, "s4").speakerKey(speakers), "s4");
    EXPECT_EQ(line(AudioChannel::room, "s4").localizedSpeakerName(speakers), "Speaker 4");
}

TEST(SegmentJson, RoundTripsEveryField) {
    TranscriptSegment s = line(AudioChannel::room, "s1", true);
    s.start = 1.25;
    s.end = 3.5;
    s.text = "Café au lait";
    s.language = "fr";
    s.confidence = 0.75;
    s.originalText = "Cafe";
    s.editedAt = *dates::parseDatabaseDate("2025-01-02 03:04:05.678");
    const json encoded = toJson(s);
    const std::vector<std::string> keys{"id", "start", "end", "text", "channel", "speaker", "language",
                                        "confidence", "originalText", "editedAt", "speakerCorrectedAt"};
    for (const auto& key : keys) EXPECT_TRUE(encoded.contains(key)) << key;
    EXPECT_EQ(encoded["speaker"], json({{"rawValue", "s1"}}));
    EXPECT_EQ(encoded["channel"], "room");

    const TranscriptSegment back = segmentFromJson(json::parse(encoded.dump()));
    EXPECT_EQ(back.id, s.id);
    EXPECT_EQ(back.start, 1.25);
    EXPECT_EQ(back.end, 3.5);
    EXPECT_EQ(back.text, s.text);
    EXPECT_EQ(back.channel, AudioChannel::room);
    EXPECT_EQ(back.speaker, s.speaker);
    EXPECT_EQ(back.language, s.language);
    EXPECT_EQ(back.confidence, s.confidence);
    EXPECT_EQ(back.originalText, s.originalText);
    EXPECT_EQ(back.editedAt, s.editedAt);
    EXPECT_EQ(back.speakerCorrectedAt, s.speakerCorrectedAt);
}

TEST(SegmentJson, OptionalKeysMissingOrNullGiveNoneAndAreNotWritten) {
    const json minimal = {{"id", "8f1c3a5e-1111-4222-8333-944455556666"},
                          {"start", 0},
                          {"end", 2},
                          {"text", "hi"},
                          {"channel", "system"},
                          {"speaker", nullptr},
                          {"confidence", nullptr},
                          {"unknown", 1}};
    const TranscriptSegment s = segmentFromJson(minimal);
    EXPECT_FALSE(s.speaker || s.language || s.confidence || s.originalText || s.editedAt || s.speakerCorrectedAt);
    EXPECT_EQ(s.end, 2.0);
    const json again = toJson(s);
    EXPECT_EQ(again.size(), 5u) << again.dump();
    EXPECT_EQ(again["id"], "8F1C3A5E-1111-4222-8333-944455556666");
}

TEST(SegmentJson, RejectsBadValues) {
    const json good = {{"id", "8F1C3A5E-1111-4222-8333-944455556666"},
                       {"start", 0.5},
                       {"end", 2},
                       {"text", "hi"},
                       {"channel", "system"}};
    auto with = [&](const char* key, json value) {
        json j = good;
        j[key] = std::move(value);
        return j;
    };
    auto without = [&](const char* key) {
        json j = good;
        j.erase(key);
        return j;
    };
    const std::vector<std::pair<json, const char*>> bad{
        {with("channel", "System"), "channel in another case"},
        {with("channel", "speaker"), "unknown channel"},
        {with("speaker", "me"), "speaker as a bare string"},
        {with("speaker", json::object()), "speaker without rawValue"},
        {with("start", "0.5"), "start as text"},
        {with("id", "not-a-uuid"), "id not a UUID"},
        {with("editedAt", "2025-03-04"), "date without time"},
        {without("text"), "missing text"},
        {without("end"), "missing end"},
        {json::array(), "not an object"},
    };
    for (const auto& [value, what] : bad) EXPECT_THROW(segmentFromJson(value), TranscriptDecodeError) << what;
    EXPECT_NO_THROW(segmentFromJson(good));
}

TEST(MeetingSpeakerJson, ReadsRequiredAndOptionalKeys) {
    const auto speaker = meetingSpeakerFromJson(json{{"id", "s1"}, {"name", "Ana"}, {"extra", true}});
    EXPECT_EQ(speaker, (MeetingSpeaker{"s1", "Ana", std::nullopt}));
    EXPECT_EQ(meetingSpeakerFromJson(json{{"id", "a"}, {"name", "B"}, {"personId", "p"}}).personId, "p");
    EXPECT_THROW(meetingSpeakerFromJson(json{{"id", "s1"}}), TranscriptDecodeError);
    EXPECT_EQ(meetingSpeakerFromJson(toJson(MeetingSpeaker{"x", "Y", QString("z")})),
              (MeetingSpeaker{"x", "Y", QString("z")}));
}

TEST(CallApp, TextFormsRoundTrip) {
    EXPECT_EQ(rawText(CallApp::zoomApp), "zoom_app");
    EXPECT_EQ(rawText(CallApp::faceTime), "facetime");
    for (CallApp app : allCallApps) EXPECT_EQ(callAppFromText(rawText(app)), app);
    EXPECT_EQ(callAppFromText(u"Zoom_App"), std::nullopt);
    EXPECT_EQ(callAppFromText(u""), std::nullopt);
}

TEST(TranscriptSpeakerQueries, RoomSpeech) {
    MeetingTranscript t;
    EXPECT_FALSE(t.hasRoomSpeech());
    t.segments = {line(AudioChannel::microphone), line(AudioChannel::system)};
    EXPECT_FALSE(t.hasRoomSpeech());
    t.segments.push_back(line(AudioChannel::room));
    EXPECT_TRUE(t.hasRoomSpeech());
}

TEST(TranscriptSpeakerQueries, NamedSpeakersLeaveOutMeOthersAndRoomSpeakersNamedMe) {
    MeetingTranscript t;
    t.speakers = {{"me", "Me", {}}, {"others", "Others", {}}, {"s1", "Me", {}}, {"s2", "Speaker 2", {}},
                  {"x7", "Me", {}}, {"s02", "Me", {}},        {"s0", "Me", {}}};
    std::vector<QString> ids;
    for (const auto& s : t.namedSpeakers()) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<QString>{"s2", "x7", "s02", "s0"}));
}

TEST(TranscriptSpeakerQueries, UnnamedRoomSpeaker) {
    MeetingTranscript t;
    t.speakers = {{"s2", "Speaker 2", {}},    {"s3", "Speaker 2", {}}, {"s5", "Speaker 5", QString("p")},
                  {"s6", "Ana", {}},          {"s4", "Speaker 4", {}}, {"s4", "Bob", {}},
                  {"s02", "Speaker 2", {}},   {"s0", "Speaker 0", {}}};
    EXPECT_TRUE(t.isUnnamedRoomSpeaker(u"s2"));
    EXPECT_FALSE(t.isUnnamedRoomSpeaker(u"s3"));  // named after another number
    EXPECT_FALSE(t.isUnnamedRoomSpeaker(u"s5"));  // has a person
    EXPECT_FALSE(t.isUnnamedRoomSpeaker(u"s6"));
    EXPECT_TRUE(t.isUnnamedRoomSpeaker(u"s4"));  // the first s4 decides
    EXPECT_FALSE(t.isUnnamedRoomSpeaker(u"s02"));
    EXPECT_FALSE(t.isUnnamedRoomSpeaker(u"s0"));
    EXPECT_FALSE(t.isUnnamedRoomSpeaker(u"s9"));  // no such speaker
}
