#include "core/Preferences.h"
#include "transcription/CloudStreamOptions.h"
#include "transcription/Glossary.h"
#include "transcription/MeetingLanguage.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcorosignal.h>

using velto::transcription::CloudStreamOptions;
using velto::transcription::Glossary;
using velto::transcription::GlossaryFetch;
using velto::transcription::GlossaryTerm;
using velto::transcription::MeetingLanguage;
using velto::core::Preferences;
using velto::transcription::TranscriptionModel;

namespace {

class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

// Answers each fetch with `next`, after `gate` opens when `held` is set.
class FakeTermsSource : public velto::transcription::GlossaryTermsSource {
public:
    QCoro::Task<GlossaryFetch> knowledgeTerms() override {
        ++calls;
        if (held) co_await qCoro(&gate, &Gate::opened);
        if (throws) throw std::runtime_error("transport");
        // Returned through a copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
        GlossaryFetch answer = next;
        co_return answer;
    }
    GlossaryFetch next;
    bool held = false;
    bool throws = false;
    int calls = 0;
    Gate gate;
};

const std::vector<GlossaryTerm> aliceTerms{{"Kubernetes", {"k8s"}}, {QString::fromUtf8("Zoë"), {}}};
const std::vector<GlossaryTerm> bobTerms{{"Grafana", {}}};

struct GlossaryFixture : ::testing::Test {
    Preferences prefs;
    FakeTermsSource source;
    Glossary glossary{source, &prefs};

    void cache(const QString& owner, const std::vector<GlossaryTerm>& terms) {
        prefs.setValue(Glossary::cacheKey(owner), velto::transcription::encodeGlossaryTerms(terms));
    }
};

}  // namespace

TEST_F(GlossaryFixture, SetOwnerShowsCachedTermsAtOnceAndNoOwnerEmptiesWithoutTouchingCaches) {
    cache("alice", aliceTerms);
    glossary.setOwner(QString("alice"));
    EXPECT_EQ(glossary.terms(), aliceTerms);
    EXPECT_EQ(source.calls, 0);
    glossary.setOwner(QString("bob"));
    EXPECT_TRUE(glossary.terms().empty());
    glossary.setOwner(std::nullopt);
    EXPECT_TRUE(glossary.terms().empty());
    EXPECT_TRUE(prefs.contains("glossary.alice"));
    QCoro::waitFor(glossary.refresh());
    EXPECT_EQ(source.calls, 0);
}

TEST_F(GlossaryFixture, CorruptCacheReadsAsNone) {
    prefs.setValue("glossary.alice", nlohmann::json::array({{{"term", "x"}}}));
    EXPECT_FALSE(glossary.loadCached("alice"));
    prefs.setValue("glossary.alice", "{not json");
    EXPECT_FALSE(glossary.loadCached("alice"));
    glossary.setOwner(QString("alice"));
    EXPECT_TRUE(glossary.terms().empty());
}

TEST_F(GlossaryFixture, RefreshStoresTermsAndCacheButNotifiesOnlyOnChange) {
    glossary.setOwner(QString("alice"));
    QSignalSpy changed(&glossary, &Glossary::termsChanged);
    source.next = {GlossaryFetch::Outcome::fetched, aliceTerms};
    QCoro::waitFor(glossary.refresh());
    EXPECT_EQ(glossary.terms(), aliceTerms);
    EXPECT_EQ(glossary.loadCached("alice"), aliceTerms);
    EXPECT_EQ(changed.count(), 1);

    prefs.remove("glossary.alice");
    QCoro::waitFor(glossary.refresh());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(glossary.loadCached("alice"), aliceTerms);  // written again
}

TEST_F(GlossaryFixture, ForbiddenClearsTermsAndCacheWhileOtherFailuresKeepBoth) {
    cache("alice", aliceTerms);
    glossary.setOwner(QString("alice"));
    source.next = {GlossaryFetch::Outcome::failed, {}};
    QCoro::waitFor(glossary.refresh());
    source.throws = true;
    QCoro::waitFor(glossary.refresh());
    EXPECT_EQ(glossary.terms(), aliceTerms);
    EXPECT_TRUE(prefs.contains("glossary.alice"));

    source.throws = false;
    source.next = {GlossaryFetch::Outcome::forbidden, {}};
    QCoro::waitFor(glossary.refresh());
    EXPECT_TRUE(glossary.terms().empty());
    EXPECT_FALSE(prefs.contains("glossary.alice"));
}

TEST_F(GlossaryFixture, ResultArrivingAfterAnOwnerSwitchIsDropped) {
    cache("bob", bobTerms);
    glossary.setOwner(QString("alice"));
    source.held = true;
    source.next = {GlossaryFetch::Outcome::fetched, aliceTerms};
    auto pending = glossary.refresh();
    glossary.setOwner(QString("bob"));
    emit source.gate.opened();
    QCoro::waitFor(pending);
    EXPECT_EQ(glossary.terms(), bobTerms);
    EXPECT_FALSE(prefs.contains("glossary.alice"));

    // A forbidden answer for the previous owner removes that owner's cache only.
    cache("alice", aliceTerms);
    glossary.setOwner(QString("alice"));
    source.next = {GlossaryFetch::Outcome::forbidden, {}};
    auto forbidden = glossary.refresh();
    glossary.setOwner(QString("bob"));
    emit source.gate.opened();
    QCoro::waitFor(forbidden);
    EXPECT_EQ(glossary.terms(), bobTerms);
    EXPECT_FALSE(prefs.contains("glossary.alice"));
    EXPECT_TRUE(prefs.contains("glossary.bob"));
}

TEST(GlossaryTermJson, BothKeysRequiredAndWrittenInOrder) {
    const GlossaryTerm term{"Kubernetes", {"k8s", "kube"}};
    const nlohmann::json j = term;
    EXPECT_EQ(j.dump(), R"({"aliases":["k8s","kube"],"term":"Kubernetes"})");
    EXPECT_EQ(j.get<GlossaryTerm>(), term);
    EXPECT_THROW(nlohmann::json::parse(R"({"term":"x"})").get<GlossaryTerm>(), velto::transcription::GlossaryTermDecodeError);
    EXPECT_THROW(nlohmann::json::parse(R"({"aliases":[]})").get<GlossaryTerm>(), velto::transcription::GlossaryTermDecodeError);
    EXPECT_THROW(nlohmann::json::parse(R"({"term":"x","aliases":[1]})").get<GlossaryTerm>(),
                 velto::transcription::GlossaryTermDecodeError);
}

TEST(MeetingLanguage, RawValuesAreExactlyTheThirteenCodes) {
    EXPECT_EQ(MeetingLanguage::allCases().size(), 13u);
    EXPECT_EQ(MeetingLanguage::fromRawValue("en"), MeetingLanguage::english);
    EXPECT_EQ(MeetingLanguage::fromRawValue("fa"), MeetingLanguage::persian);
    for (const char* bad : {"EN", "en-US", "english", "", "sv"}) EXPECT_FALSE(MeetingLanguage::fromRawValue(bad)) << bad;
    for (MeetingLanguage l : MeetingLanguage::allCases()) EXPECT_EQ(MeetingLanguage::fromRawValue(l.rawValue()), l);
    EXPECT_EQ(MeetingLanguage(MeetingLanguage::portuguese).localeIdentifier(), "pt-BR");
    EXPECT_EQ(MeetingLanguage(MeetingLanguage::chinese).locale().language(), QLocale::Chinese);
}

TEST(TranscriptionModel, RawValuesRoundTripAndNothingElseDecodes) {
    EXPECT_EQ(TranscriptionModel(TranscriptionModel::builtIn).rawValue(), "apple-speechtranscriber");
    for (TranscriptionModel m : TranscriptionModel::allCases()) EXPECT_EQ(TranscriptionModel::fromRawValue(m.rawValue()), m);
    EXPECT_FALSE(TranscriptionModel::fromRawValue("whisper"));
    EXPECT_FALSE(TranscriptionModel::fromRawValue(""));
}

// The Whisper model has one name, the one meetings store as their transcriber; the name earlier
// builds saved as the chosen model still reads as it.
TEST(TranscriptionModel, WhisperHasOneNameAndTheFormerOneStillReads) {
    EXPECT_EQ(TranscriptionModel(TranscriptionModel::whisperLargeTurbo).rawValue(), "velto-whisper-large-v3-turbo");
    EXPECT_EQ(TranscriptionModel::fromRawValue("whisper-large-v3-v20240930_turbo"), TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(nlohmann::json("whisper-large-v3-v20240930_turbo").get<TranscriptionModel>(), TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(nlohmann::json(TranscriptionModel(TranscriptionModel::whisperLargeTurbo)).dump(), "\"velto-whisper-large-v3-turbo\"");
}

TEST(MeetingLanguage, JsonIsTheRawValue) {
    EXPECT_EQ(nlohmann::json(MeetingLanguage(MeetingLanguage::german)).dump(), "\"de\"");
    EXPECT_EQ(nlohmann::json("tr").get<MeetingLanguage>(), MeetingLanguage::turkish);
    EXPECT_THROW(nlohmann::json("TR").get<MeetingLanguage>(), velto::transcription::UnknownRawValueError);
    EXPECT_THROW(nlohmann::json(3).get<MeetingLanguage>(), velto::transcription::UnknownRawValueError);
    const TranscriptionModel whisper = TranscriptionModel::whisperLargeTurbo;
    EXPECT_EQ(nlohmann::json(whisper).get<TranscriptionModel>(), whisper);
    EXPECT_THROW(nlohmann::json("whisper").get<TranscriptionModel>(), velto::transcription::UnknownRawValueError);
}

TEST(CloudStreamOptions, ForMeetingOrdersHintsAndPicksTheLanguage) {
    const QStringList preferred{"de-CH", "en-GB", "sv-SE"};
    const auto french = CloudStreamOptions::forMeeting(std::nullopt, MeetingLanguage::french, {}, preferred);
    EXPECT_EQ(french.languageHints, (QStringList{"fr", "de", "en"}));
    EXPECT_EQ(french.language, "fr");
    EXPECT_EQ(french.terms, QStringList{"Velto"});
    EXPECT_FALSE(french.separatesSpeakers);

    const auto forced = CloudStreamOptions::forMeeting(QString("ja"), MeetingLanguage::english, {"Zoë"}, {"en-US"});
    EXPECT_EQ(forced.languageHints, (QStringList{"ja", "en"}));
    EXPECT_EQ(forced.language, "ja");
    EXPECT_EQ(forced.terms, (QStringList{"Zoë", "Velto"}));
}

TEST(CloudStreamOptions, ForMeetingReadsTheGlossaryTermsWithoutAliases) {
    Preferences prefs;
    FakeTermsSource source;
    Glossary glossary(source, &prefs);
    prefs.setValue(Glossary::cacheKey("alice"), velto::transcription::encodeGlossaryTerms(aliceTerms));
    glossary.setOwner(QString("alice"));
    const auto options = CloudStreamOptions::forMeeting(std::nullopt, MeetingLanguage::english, glossary);
    EXPECT_EQ(options.terms, (QStringList{"Kubernetes", QString::fromUtf8("Zoë"), "Velto"}));
    EXPECT_EQ(options.languageHints.first(), "en");
}

TEST(CloudStreamOptions, ConstructorNormalisesBothLists) {
    const CloudStreamOptions o({"en", "", "de", "en", "EN"}, {"  Kubernetes\n", "kubernetes", "", " ", "velto", "Grafana"},
                               "en", true);
    EXPECT_EQ(o.languageHints, (QStringList{"en", "de", "EN"}));
    EXPECT_EQ(o.terms, (QStringList{"Kubernetes", "velto", "Grafana"}));
    EXPECT_TRUE(o.separatesSpeakers);

    QStringList many;
    for (int i = 0; i < 600; ++i) many.push_back(QString("term%1").arg(i));
    EXPECT_EQ(CloudStreamOptions({}, many.mid(0, 499), "en", false).terms.size(), 500);
    EXPECT_EQ(CloudStreamOptions({}, many.mid(0, 499), "en", false).terms.last(), "Velto");
    EXPECT_EQ(CloudStreamOptions({}, many.mid(0, 500), "en", false).terms.size(), 500);
    EXPECT_EQ(CloudStreamOptions({}, many.mid(0, 500), "en", false).terms.last(), "term499");
}

#include "GlossaryTest.moc"
