#include "accounts/model/Policy.h"

#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using namespace velto::accounts::model;
using Feature = OrganizationPolicy::Feature;
using nlohmann::json;

namespace {

OrganizationPolicy decode(const char* text) { return OrganizationPolicy::fromJson(json::parse(text)); }

const char* kFullFeatures = R"({
  "ask": {"available": true},
  "notes": {"available": false, "reason": "plan", "message": "Upgrade for notes"},
  "live_assist": {"available": true},
  "cloud_meetings": {"available": false, "reason": "local_only"},
  "sending": {"available": true, "action": {"kind": "join", "label": "Join"}}
})";

}  // namespace

TEST(OrganizationPolicy, FallbackWithoutFeaturesBlock) {
    const auto policy = decode(R"({"allowed_processing_modes": ["local_only", "x"],
                                   "default_processing_mode": "local_only", "sync_allowed": true})");
    for (auto f : {Feature::ask, Feature::notes, Feature::liveAssist, Feature::cloudMeetings, Feature::sending}) {
        EXPECT_EQ(policy.feature(f), PolicyFeature::availableFeature());
    }
    for (auto f : {Feature::cloudTranscription, Feature::inPersonMeetings}) {
        const auto feature = policy.feature(f);
        EXPECT_FALSE(feature.available);
        EXPECT_EQ(feature.reason, QStringLiteral("unsupported"));
        EXPECT_FALSE(feature.message.value_or(QString()).isEmpty());
    }
    EXPECT_EQ(policy.feature(Feature::cloudTranscription).message,
              strings::text("core.policy.cloud_transcription_unavailable"));
    EXPECT_EQ(policy.feature(Feature::inPersonMeetings).message, strings::text("core.policy.in_person_unavailable"));
    EXPECT_TRUE(policy.allows(Feature::recording));
    EXPECT_FALSE(policy.meetingTimesNotice());
}

TEST(OrganizationPolicy, FallbackIsLocalOnlyWithoutSyncOrACloudMode) {
    const char* cases[] = {
        R"({"allowed_processing_modes": ["local_only", "x"], "default_processing_mode": "x", "sync_allowed": false})",
        R"({"allowed_processing_modes": ["local_only"], "default_processing_mode": "x", "sync_allowed": true})",
        R"({"allowed_processing_modes": [], "default_processing_mode": "x", "sync_allowed": true})",
    };
    for (const char* text : cases) {
        const auto policy = decode(text);
        for (auto f : {Feature::ask, Feature::notes, Feature::liveAssist, Feature::cloudMeetings, Feature::sending}) {
            const PolicyFeature expected{false, QStringLiteral("local_only"), strings::text("core.policy.local_only"),
                                         std::nullopt};
            EXPECT_EQ(policy.feature(f), expected) << text;
        }
        EXPECT_TRUE(policy.allows(Feature::recording)) << text;
    }
}

TEST(OrganizationPolicy, FeaturesBlockAndItsDefaults) {
    auto features = PolicyFeatures::fromJson(json::parse(kFullFeatures));
    EXPECT_FALSE(features.recording);
    const auto policy = OrganizationPolicy::limitedTo(features);
    // The block answers the five required features, not the local-only fallback.
    EXPECT_TRUE(policy.allows(Feature::ask));
    EXPECT_EQ(policy.feature(Feature::notes).message, QStringLiteral("Upgrade for notes"));
    EXPECT_FALSE(policy.allowsCloudMeetings());
    EXPECT_TRUE(policy.feature(Feature::sending).isJoinAction());
    EXPECT_EQ(policy.feature(Feature::recording), PolicyFeature::availableFeature());
    EXPECT_EQ(policy.feature(Feature::cloudTranscription).reason, QStringLiteral("unsupported"));
    EXPECT_EQ(policy.feature(Feature::inPersonMeetings).reason, QStringLiteral("unsupported"));

    // Null optional members read like missing ones.
    auto withNulls = json::parse(kFullFeatures);
    withNulls["recording"] = nullptr;
    withNulls["cloud_transcription"] = nullptr;
    withNulls["meeting_times_notice"] = nullptr;
    EXPECT_EQ(PolicyFeatures::fromJson(withNulls), features);
}

TEST(OrganizationPolicy, StrictDecoding) {
    auto missingRequired = json::parse(kFullFeatures);
    missingRequired.erase("live_assist");
    EXPECT_THROW(PolicyFeatures::fromJson(missingRequired), RecordError);
    auto wrongOptional = json::parse(kFullFeatures);
    wrongOptional["recording"] = "yes";
    EXPECT_THROW(PolicyFeatures::fromJson(wrongOptional), RecordError);
    EXPECT_THROW(decode(R"({"allowed_processing_modes": ["a", 1], "default_processing_mode": "a", "sync_allowed": true})"),
                 RecordError);
    EXPECT_THROW(decode(R"({"allowed_processing_modes": [], "sync_allowed": true})"), RecordError);
    EXPECT_THROW(PolicyFeature::fromJson(json::parse(R"({"available": true, "action": {"kind": "join"}})")),
                 RecordError);
}

TEST(OrganizationPolicy, EncodesAndDecodesUnchanged) {
    auto block = json::parse(kFullFeatures);
    block["in_person_meetings"] = {{"available", true}};
    block["meeting_times_notice"] = "Times are shown in UTC";
    json policyJson = {{"allowed_processing_modes", {"cloud_enhanced", "local_only"}},
                       {"default_processing_mode", "cloud_enhanced"},
                       {"sync_allowed", true},
                       {"features", block}};
    const auto policy = OrganizationPolicy::fromJson(policyJson);
    const auto encoded = policy.toJson();
    EXPECT_EQ(OrganizationPolicy::fromJson(json::parse(encoded.dump())), policy);
    EXPECT_EQ(policy.meetingTimesNotice(), QStringLiteral("Times are shown in UTC"));

    // Key order of the block, and no keys for absent members.
    std::vector<std::string> keys;
    for (auto it = encoded["features"].begin(); it != encoded["features"].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ask", "notes", "sending", "live_assist", "cloud_meetings",
                                              "in_person_meetings", "meeting_times_notice"}));
    EXPECT_EQ(encoded["features"]["ask"].dump(), R"({"available":true})");
    EXPECT_EQ(encoded["features"]["sending"].dump(),
              R"({"available":true,"action":{"kind":"join","label":"Join"}})");
    EXPECT_FALSE(OrganizationPolicy::limitedTo(policy.features.value()).toJson().dump().empty());
}

TEST(OrganizationPolicy, EqualityAndReplacingInPersonMeetings) {
    const auto a = decode(R"({"allowed_processing_modes": ["a", "b"], "default_processing_mode": "a", "sync_allowed": true})");
    const auto b = decode(R"({"allowed_processing_modes": ["b", "a"], "default_processing_mode": "a", "sync_allowed": true})");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.replacingInPersonMeetings(PolicyFeature::availableFeature()), a);

    auto withBlock = OrganizationPolicy::limitedTo(PolicyFeatures::fromJson(json::parse(kFullFeatures)));
    auto replaced = withBlock.replacingInPersonMeetings(PolicyFeature::availableFeature());
    EXPECT_TRUE(replaced.allows(Feature::inPersonMeetings));
    EXPECT_EQ(replaced.replacingInPersonMeetings(std::nullopt), withBlock);
}

TEST(PolicyFeature, JoinActionIsAnExactMatch) {
    EXPECT_FALSE(PolicyFeature::availableFeature().isJoinAction());
    for (const char* kind : {"Join", "join "}) {
        PolicyFeature feature{false, std::nullopt, std::nullopt, PolicyFeatureAction{QString::fromLatin1(kind), "x"}};
        EXPECT_FALSE(feature.isJoinAction()) << kind;
    }
}

TEST(PolicyState, DecisionTable) {
    auto features = PolicyFeatures::fromJson(json::parse(kFullFeatures));
    features.cloudMeetings = {false, QStringLiteral("local_only"), std::nullopt, std::nullopt};  // no message
    const auto policy = OrganizationPolicy::limitedTo(features);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

    struct Case {
        PolicyState state;
        Feature feature;
        bool blocks, allows;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {PolicyState::current(policy, at), Feature::ask, false, true, std::nullopt},
        {PolicyState::current(policy, at), Feature::notes, true, false, QStringLiteral("Upgrade for notes")},
        // Unavailable without a message still blocks.
        {PolicyState::current(policy, at), Feature::cloudMeetings, true, false, std::nullopt},
        {PolicyState::stale(policy), Feature::ask, false, false, std::nullopt},
        {PolicyState::stale(policy), Feature::notes, true, false, QStringLiteral("Upgrade for notes")},
        {PolicyState::stale(policy), Feature::cloudMeetings, true, false, std::nullopt},
        {PolicyState::unknown(), Feature::notes, false, false, std::nullopt},
        {PolicyState::unknown(), Feature::recording, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.feature));
        EXPECT_EQ(c.state.blocks(c.feature), c.blocks);
        EXPECT_EQ(c.state.allows(c.feature), c.allows);
        EXPECT_EQ(c.state.message(c.feature), c.message);
    }
    // A stale policy never allows anything, however permissive.
    for (auto f : OrganizationPolicy::allFeatures) EXPECT_FALSE(PolicyState::stale(policy).allows(f));
}

TEST(PolicyState, CurrencyStalenessAndEquality) {
    const auto policy = decode(R"({"allowed_processing_modes": ["x"], "default_processing_mode": "x", "sync_allowed": true})");
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto current = PolicyState::current(policy, at);
    EXPECT_TRUE(current.isCurrent(300, at.addSecs(299)));
    EXPECT_TRUE(current.isCurrent(300, at.addSecs(300)));
    EXPECT_FALSE(current.isCurrent(300, at.addSecs(301)));
    EXPECT_TRUE(current.isCurrent(300, at.addSecs(-3600)));  // the clock was set back
    EXPECT_FALSE(PolicyState::stale(policy).isCurrent(300, at));
    EXPECT_FALSE(PolicyState::unknown().isCurrent(300, at));

    EXPECT_EQ(current.markedStale(), PolicyState::stale(policy));
    EXPECT_EQ(PolicyState::unknown().markedStale(), PolicyState::unknown());
    EXPECT_NE(current, PolicyState::current(policy, at.addMSecs(1)));
    EXPECT_NE(current, PolicyState::stale(policy));
    EXPECT_EQ(PolicyState::unknown(), PolicyState::unknown());
    EXPECT_FALSE(PolicyState::unknown().policy());
}

TEST(ProcessingMode, RawValues) {
    EXPECT_EQ(rawValue(ProcessingMode::privateHybrid), QStringLiteral("private_hybrid"));
    EXPECT_EQ(processingModeFromRaw(QStringLiteral("cloud_enhanced")), ProcessingMode::cloudEnhanced);
    EXPECT_EQ(processingModeFromRaw(QStringLiteral("Local_only")), std::nullopt);
    EXPECT_TRUE(isNotLocalOnly(ProcessingMode::privateHybrid));
    EXPECT_FALSE(isCloudEnhanced(ProcessingMode::localOnly));
}
