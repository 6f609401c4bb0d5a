// The Ask records read by their lenient and strict rules, the bodies they write, the lines of the
// two answer streams, the signed-link cache on a fixed clock, file types and e-mail addresses.
#include "api/AskFileLinks.h"
#include "api/AskRecords.h"
#include "api/APIError.h"
#include "core/Dates.h"
#include "core/Strings.h"
#include "support/TaskWait.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <QTimer>
#include <chrono>
#include <unordered_map>

using namespace velto;
using namespace velto::core;
using namespace velto::api;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

QDateTime utc(const char* iso) { return *dates::parseInternetDateTime(iso); }

template <class T>
T read(const char* text) {
    return wire::decode<T>(json::parse(text));
}
template <class T>
bool fails(const char* text) {
    try {
        wire::decode<T>(json::parse(text));
    } catch (const DecodingError&) {
        return true;
    }
    return false;
}

// A turn with every required member; `extra` members are merged over it, null ones removed.
std::string turnText(const json& extra = json::object()) {
    json turn = json::parse(R"({"id": "t1", "question": "Q", "status": "answered", "created_at": "2026-12-01T10:00:00Z",
        "coverage": {"searched": 3, "with_notes": 2, "processing": 1, "supporting": 1, "truncated": false}})");
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it->is_null()) turn.erase(it.key());
        else turn[it.key()] = *it;
    }
    return turn.dump();
}

}  // namespace

// ---- Reading ----

TEST(AskRecords, StrictMembersFailTheRecordThatHoldsThem) {
    struct Case {
        const char* what;
        bool failed;
    };
    const Case cases[] = {
        {"turn without coverage", fails<AskTurn>(turnText({{"coverage", nullptr}}).c_str())},
        {"coverage without truncated",
         fails<AskTurn>(turnText({{"coverage", {{"searched", 1}, {"with_notes", 1}, {"processing", 0}, {"supporting", 1}}}}).c_str())},
        {"status outside the three", fails<AskTurn>(turnText({{"status", "Answered"}}).c_str())},
        {"action without kind", fails<AskTurn>(turnText({{"actions", json::array({{{"to", {"a@b.c"}}}})}}).c_str())},
        {"action with a null kind", fails<AskTurn>(turnText({{"actions", json::array({{{"kind", nullptr}}})}}).c_str())},
        {"action whose to is one text", fails<AssistAction>(R"({"kind": "email", "to": "a@b.c"})")},
        {"citation without text",
         fails<AskCitation>(R"({"number": 1, "meeting_id": "m", "meeting_title": "T", "meeting_started_at": "2026-12-01T10:00:00Z"})")},
        {"date-only text", fails<AskTurn>(turnText({{"created_at", "2026-12-01"}}).c_str())},
        {"attachment without id", fails<AskAttachment>(R"({"name": "a.png"})")},
        {"attachment whose name is a number", fails<AskAttachment>(R"({"id": "a", "name": 5})")},
        {"model without id", fails<AskModel>(R"({"label": "X"})")},
        {"menu with a provider that is a number", fails<AskModelMenu>(R"({"models": [{"id": "m", "provider": 3}]})")},
        {"chat whose list holds one bad turn",
         fails<AskChat>(R"({"id": "c", "title": "T", "created_at": "2026-12-01T10:00:00Z", "turns": [{"id": "t"}]})")},
        {"assist source without document_title", fails<AssistAnswer>(R"({"answer": "A", "knowledge": [{"document_id": "d", "text": "x"}]})")},
        {"assist answer without answer", fails<AssistAnswer>(R"({"citations": []})")},
        {"assist source whose kind is a number",
         fails<AssistAnswer>(R"({"answer": "A", "knowledge": [{"kind": 3, "document_id": "d", "document_title": "T", "text": "x"}]})")},
        {"assist citation without start_ms", fails<AssistAnswer>(R"({"answer": "A", "citations": [{"segment_id": "s", "text": "x"}]})")},
        {"scope whose meeting_ids is one text", fails<AskScope>(R"({"meeting_ids": "m1"})")},
        {"link whose url is no URL", fails<AskAttachmentLink>(R"({"url": "not a url", "expires_at": "2026-12-01T10:00:00Z"})")},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.failed) << c.what;

    try {
        read<AskTurn>(turnText({{"created_at", "2026-12-01"}}).c_str());
    } catch (const DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("Bad date 2026-12-01"), std::string::npos) << error.what();
    }
}

TEST(AskRecords, ATurnWithoutListsGetsEmptyListsTheWholeScopeAndAModelFromItsOwnKeys) {
    const AskTurn bare = read<AskTurn>(turnText().c_str());
    EXPECT_TRUE(bare.citations.empty());
    EXPECT_TRUE(bare.actions.empty());
    EXPECT_TRUE(bare.attachments.empty());
    EXPECT_EQ(bare.scopeSnapshot, AskScope::all());
    EXPECT_EQ(bare.model, AskModelUsed{});
    EXPECT_EQ(bare.coverage, (AskCoverage{3, 2, 1, 1, false}));
    EXPECT_FALSE(bare.answer);

    const AskTurn withModel = read<AskTurn>(
        turnText({{"model_used", "gpt"}, {"fallback_reason", "busy"}, {"model", {{"model_used", "nested"}}},
                  {"created_at", "2026-12-01T10:00:00.250Z"}})
            .c_str());
    EXPECT_EQ(withModel.model, (AskModelUsed{QStringLiteral("gpt"), {}, {}, QStringLiteral("busy"), {}}));
    EXPECT_EQ(withModel.createdAt, utc("2026-12-01T10:00:00.250Z"));

    // Equal by id and status only.
    AskTurn changed = bare;
    changed.answer = QStringLiteral("another answer");
    EXPECT_EQ(changed, bare);
    changed.status = AskTurn::Status::failed;
    EXPECT_NE(changed, bare);
}

TEST(AskRecords, SoftMembersFallBackAndNeverFail) {
    struct Case {
        const char* kind;  // JSON of the "kind" member, or nullptr for none
        AskCitation::Kind expected;
    };
    for (const Case& c : {Case{R"("note_overview")", AskCitation::Kind::noteOverview}, Case{R"("transcript")", AskCitation::Kind::transcript},
                          Case{R"("Transcript")", AskCitation::Kind::noteItem}, Case{"null", AskCitation::Kind::noteItem},
                          Case{"7", AskCitation::Kind::noteItem}, Case{nullptr, AskCitation::Kind::noteItem}}) {
        json citation = json::parse(R"({"number": 2, "meeting_id": "m", "meeting_title": "T", "meeting_untitled": "yes",
            "meeting_started_at": "2026-12-01T10:00:00Z", "text": "passage"})");
        if (c.kind) citation["kind"] = json::parse(c.kind);
        const auto read = wire::decode<AskCitation>(citation);
        EXPECT_EQ(read.kind, c.expected) << (c.kind ? c.kind : "missing");
        EXPECT_FALSE(read.meetingUntitled);
        EXPECT_FALSE(read.segmentId);
        EXPECT_FALSE(read.startMs);
    }
    EXPECT_FALSE(askCitationKindFromRaw(QStringLiteral("Transcript")));

    const auto attachment = read<AskAttachment>(R"({"id": "a1"})");
    EXPECT_EQ(attachment, (AskAttachment{.id = QStringLiteral("a1")}));
    for (const char* kind : {R"("Image")", R"("video")", "3", "null"})
        EXPECT_EQ(wire::decode<AskAttachment>(json{{"id", "a"}, {"kind", json::parse(kind)}}).kind, AskAttachment::Kind::other) << kind;
    const auto lenient = read<AskAttachment>(
        R"({"id": "a", "kind": "pdf", "preview_url": 5, "removed": null, "size_bytes": null, "page_count": 3, "sent_at": "2026-12-01T10:00:00Z"})");
    EXPECT_EQ(lenient.kind, AskAttachment::Kind::pdf);
    EXPECT_FALSE(lenient.previewUrl);
    EXPECT_FALSE(lenient.removed);
    EXPECT_EQ(lenient.sizeBytes, 0);
    EXPECT_EQ(lenient.pageCount, 3);
    EXPECT_EQ(lenient.sentAt, utc("2026-12-01T10:00:00Z"));

    const auto action = read<AssistAction>(R"({"kind": "Email", "to": null})");
    EXPECT_EQ(action.rawKind, "Email");
    EXPECT_FALSE(action.kind());
    EXPECT_TRUE(action.to.empty());
    EXPECT_EQ(read<AssistAction>(R"({"kind": "email"})").kind(), AssistAction::Kind::email);
    EXPECT_EQ(AssistAction(AssistAction::Kind::slackMessage).rawKind, "slack_message");
    AssistAction withDestination(AssistAction::Kind::document);
    withDestination.destination = QString();
    EXPECT_NE(withDestination, AssistAction(AssistAction::Kind::document));

    const auto chat = read<AskChat>(R"({"id": "c", "title": "T", "scope": null, "created_at": "2026-12-01T10:00:00Z"})");
    EXPECT_EQ(chat.scope, AskScope::all());
    EXPECT_TRUE(chat.turns.empty());
    EXPECT_FALSE(read<PrepareResult>("{}").scope);
    const auto prepared = read<PrepareResult>(
        R"({"previous_meeting": {"id": "m", "title": "Standup", "untitled": 1, "started_at": "2026-12-01T10:00:00Z"}, "scope": {}})");
    EXPECT_FALSE(prepared.previousMeeting->isUntitled);
    EXPECT_EQ(prepared.scope, AskScope::all());
}

TEST(AskRecords, ModelsAndMenusFallBackInListOrder) {
    const auto bare = read<AskModel>(R"({"id": "m1"})");
    EXPECT_EQ(bare, (AskModel{.id = QStringLiteral("m1"), .label = QStringLiteral("m1")}));
    const auto odd = read<AskModel>(R"({"id": "m2", "provider": "OpenAI"})");
    EXPECT_EQ(odd.provider, AskModel::Provider::other);
    EXPECT_EQ(odd.providerLabel, "OpenAI");
    EXPECT_EQ(read<AskModel>(R"({"id": "m3", "provider": "google", "provider_label": "G"})").provider, AskModel::Provider::google);

    EXPECT_EQ(read<AskModelMenu>("{}"), AskModelMenu{});
    const auto twoDefaults = read<AskModelMenu>(
        R"({"models": [{"id": "a"}, {"id": "b", "is_default": true}, {"id": "c", "is_default": true}, {"id": "b", "label": "again"}]})");
    EXPECT_EQ(twoDefaults.defaultModel, "b");
    EXPECT_EQ(twoDefaults.selectedModel, "b");
    EXPECT_EQ(twoDefaults.model(QStringLiteral("b"))->label, "b");
    EXPECT_FALSE(twoDefaults.model(std::nullopt));
    EXPECT_FALSE(twoDefaults.model(QStringLiteral("z")));
    EXPECT_EQ(read<AskModelMenu>(R"({"default_model": "x", "models": [{"id": "a", "is_default": true}]})").selectedModel, "x");
}

TEST(AskRecords, AssistAnswersAndTheirSources) {
    const auto bare = read<AssistAnswer>(R"({"answer": "A"})");
    EXPECT_EQ(bare, (AssistAnswer{QStringLiteral("A"), {}, {}, {}, QString()}));

    const auto answer = read<AssistAnswer>(R"({"answer": "A", "knowledge": [
        {"document_id": "d1", "document_title": "Plan", "heading_path": ["Doc", "Part", "Item"], "text": "x"},
        {"kind": "meeting_transcript", "document_id": "d2", "document_title": "Standup", "text": "y", "meeting_id": "m1", "meeting_untitled": "no"},
        {"kind": "other", "document_id": "d3", "document_title": "Plan", "heading_path": ["Doc"], "text": "z"}]})");
    const auto& sources = answer.knowledge;
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].kind, AssistAnswer::Source::Kind::document);
    EXPECT_EQ(sources[0].displayTitle(QStringLiteral("Untitled")), QStringLiteral("Plan \u203A Part \u203A Item"));
    EXPECT_EQ(sources[0].identity(), "d1Doc/Part/Item");
    EXPECT_EQ(sources[2].displayTitle(QStringLiteral("Untitled")), "Plan");
    EXPECT_EQ(sources[2].kind, AssistAnswer::Source::Kind::document);
    EXPECT_FALSE(sources[1].meetingUntitled);
    EXPECT_FALSE(sources[0].isFromOtherMeeting(std::nullopt));
    EXPECT_TRUE(sources[1].isFromOtherMeeting(std::nullopt));
    EXPECT_FALSE(sources[1].isFromOtherMeeting(QStringLiteral("m1")));
    EXPECT_TRUE(sources[1].isFromOtherMeeting(QStringLiteral("m2")));
    AssistAnswer::Source untitled = sources[1];
    untitled.meetingUntitled = true;
    EXPECT_EQ(untitled.displayTitle(QStringLiteral("Untitled")), "Untitled");
}

// ---- Writing ----

TEST(AskRecords, ScopesWriteBothListsAndWholeUtcSeconds) {
    EXPECT_EQ(AskScope::all().toJson().dump(), R"({"folder_ids":[],"meeting_ids":[]})");
    AskScope since = AskScope::folder(QStringLiteral("f1"));
    since.since = QDateTime::fromString(QStringLiteral("2026-12-01T11:30:05.750+01:00"), Qt::ISODateWithMs);
    EXPECT_EQ(since.toJson().dump(), R"({"folder_ids":["f1"],"meeting_ids":[],"since":"2026-12-01T10:30:05Z"})");
    EXPECT_EQ(wire::decode<AskScope>(json::parse(since.toJson().dump())).since, utc("2026-12-01T10:30:05Z"));

    AskScope ab{{}, {QStringLiteral("a"), QStringLiteral("b")}, {}, {}};
    AskScope ba{{}, {QStringLiteral("b"), QStringLiteral("a")}, {}, {}};
    EXPECT_NE(ab, ba);
    std::unordered_map<AskScope, int> sessions{{ab, 1}, {ba, 2}, {AskScope::all(), 3}};
    EXPECT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions.at(ab), 1);
    EXPECT_EQ(sessions.at(ba), 2);
    EXPECT_EQ(sessions.at(AskScope{}), 3);
}

TEST(AskRecords, TurnAndScopeBodiesLeaveOutWhatIsAbsent) {
    EXPECT_EQ((TurnBody{QStringLiteral("Q"), QStringLiteral("Europe/Berlin")}).toJson().dump(),
              R"({"question":"Q","time_zone":"Europe/Berlin"})");
    const TurnBody full{QStringLiteral("Q"), QStringLiteral("UTC"), QStringLiteral("live"), QStringLiteral("m1"),
                        QStringLiteral("suggest_follow_up"), QStringLiteral("gpt"),
                        std::vector<QString>{QStringLiteral("b"), QStringLiteral("a")}};
    EXPECT_EQ(full.toJson().dump(),
              R"({"question":"Q","time_zone":"UTC","active_meeting_id":"live","context_meeting_id":"m1","meeting_intent":"suggest_follow_up","model":"gpt","attachment_ids":["b","a"]})");
    EXPECT_EQ((TurnBody{QStringLiteral("Q"), QStringLiteral("UTC"), {}, {}, {}, {}, std::vector<QString>{}}).toJson().dump(),
              R"({"question":"Q","time_zone":"UTC"})");
    EXPECT_EQ((ScopeBody{AskScope::all(), {}}).toJson().dump(), R"({"scope":{"folder_ids":[],"meeting_ids":[]}})");
    EXPECT_EQ((AskBody{QStringLiteral("Q"), {}, std::vector<QString>{}}).toJson().dump(), R"({"question":"Q"})");

    EXPECT_FALSE(AskMeetingContext::legacyQuestion(AskMeetingContext::Intent::automatic));
    EXPECT_FALSE(AskMeetingContext::legacyQuestion(AskMeetingContext::Intent::summary));
    EXPECT_EQ(AskMeetingContext::legacyQuestion(AskMeetingContext::Intent::answerLastQuestion),
              strings::coreText("core.ask.legacy.answer_last_question"));
    EXPECT_EQ(rawValue(AskMeetingContext::Intent::automatic), "auto");
}

// ---- Stream lines ----

TEST(AskStreamLines, EachPresentPartIsAppliedAndUnreadableLinesAreDropped) {
    StreamedTurn collector;
    std::vector<QString> events;
    const AskModelHandler onModel = [&](const AskModelUsed& model) { events.push_back("model:" + model.modelUsed.value_or("-")); };
    const AskDeltaHandler onDelta = [&](const QString& delta) { events.push_back("delta:" + delta); };
    const std::string turn = turnText();
    for (const std::string& line : {std::string(R"({"model": {}})"), std::string(R"({"model": null})"),
                                    std::string(R"({"delta": ""})"), std::string("not json"), std::string(R"({"delta": 5})"),
                                    std::string(R"({"model": "gpt"})"), R"({"turn": )" + turnText({{"coverage", nullptr}}) + "}",
                                    R"({"delta": "a", "turn": )" + turn + "}", std::string("[1]")})
        applyAskStreamLine(QByteArray::fromStdString(line), onModel, onDelta, collector);
    EXPECT_EQ(events, (std::vector<QString>{"model:-", "delta:", "delta:a"}));
    EXPECT_EQ(collector.result().id, "t1");
    applyAskStreamLine(R"({"error": "first"})", onModel, onDelta, collector);
    applyAskStreamLine(R"({"error": "second"})", onModel, onDelta, collector);
    try {
        (void)collector.result();
        ADD_FAILURE() << "no failure";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::server(500, QStringLiteral("second")));
    }

    StreamedTurn empty;
    try {
        (void)empty.result();
        ADD_FAILURE() << "no failure";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::network(strings::coreText("core.api.error.answer_cut_off")));
    }
}

TEST(AskStreamLines, AnAssistAnswerIsTheFlatMembersOfItsOwnLineOnly) {
    StreamedAnswer collector;
    std::vector<QString> deltas;
    const AskDeltaHandler onDelta = [&](const QString& delta) { deltas.push_back(delta); };
    applyAssistStreamLine(R"({"delta": "a", "citations": [{"segment_id": "s", "start_ms": 1, "text": "t"}]})", onDelta, collector);
    applyAssistStreamLine(R"({"delta": "b", "answer": "first", "actions": [{"kind": "email"}]})", onDelta, collector);
    applyAssistStreamLine(R"({"answer": "second", "knowledge": 4})", onDelta, collector);
    applyAssistStreamLine(R"({"answer": "final"})", onDelta, collector);
    EXPECT_EQ(deltas, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(collector.result(), (AssistAnswer{QStringLiteral("final"), {}, {}, {}, QString()}));
}

// ---- The signed-link cache ----

namespace {

class LinkCacheTest : public ::testing::Test {
protected:
    QDateTime clock = utc("2026-12-01T10:00:00Z");
    AskFileLinks links{[this] { return clock; }};
    int fetches = 0;
    std::optional<APIError> failWith;

    // A fetch that takes a moment, so that other callers arrive while it runs; with a gate, it
    // ends only once the gate is open.
    AskFileLinks::Fetch fetch(int expiresInSeconds, int delayMs = 20, const bool* gate = nullptr) {
        return [this, expiresInSeconds, delayMs, gate](QString id) -> QCoro::Task<AskAttachmentLink> {
            ++fetches;
            const int number = fetches;
            const auto error = failWith;
            co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
            while (gate && !*gate) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (error) throw *error;
            co_return AskAttachmentLink{QUrl("http://127.0.0.1/" + id + "/" + QString::number(number)), clock.addSecs(expiresInSeconds)};
        };
    }
    QUrl link(const QString& id, AskFileLinks::Fetch f) { return test::waitOrThrow(links.link(id, std::move(f))); }
};

}  // namespace

TEST_F(LinkCacheTest, AFreshLinkIsServedOnlyWhileItExpiresMoreThanAMinuteAhead) {
    struct Case {
        int expiresIn;
        bool fetchedAgain;
    };
    for (const Case& c : {Case{61, false}, Case{60, true}, Case{30, true}, Case{-5, true}}) {
        links.store(QStringLiteral("a"), {QUrl("http://127.0.0.1/old"), clock.addSecs(c.expiresIn)});
        fetches = 0;
        const QUrl url = link(QStringLiteral("a"), fetch(600));
        EXPECT_EQ(fetches, c.fetchedAgain ? 1 : 0) << c.expiresIn;
        EXPECT_EQ(url == QUrl("http://127.0.0.1/old"), !c.fetchedAgain) << c.expiresIn;
    }
}

TEST_F(LinkCacheTest, CallersAtTheSameTimeShareOneFetch) {
    bool aAnswers = false;
    auto first = links.link(QStringLiteral("a"), fetch(600, 20, &aAnswers));
    auto second = links.link(QStringLiteral("a"), fetch(600, 20, &aAnswers));
    auto other = links.link(QStringLiteral("b"), fetch(600, 1));
    EXPECT_TRUE(links.isFetching(QStringLiteral("a")));
    // b's link comes while a's fetch is still held: b does not wait for a.
    EXPECT_EQ(test::waitOrThrow(std::move(other)), QUrl("http://127.0.0.1/b/2"));
    EXPECT_TRUE(links.isFetching(QStringLiteral("a")));
    aAnswers = true;
    EXPECT_EQ(test::waitOrThrow(std::move(first)), QUrl("http://127.0.0.1/a/1"));
    EXPECT_EQ(test::waitOrThrow(std::move(second)), QUrl("http://127.0.0.1/a/1"));
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(link(QStringLiteral("a"), fetch(600)), QUrl("http://127.0.0.1/a/1"));
    EXPECT_EQ(fetches, 2);
}

TEST_F(LinkCacheTest, AFailedFetchReachesEveryCallerAndLeavesNothingBehind) {
    links.store(QStringLiteral("a"), {QUrl("http://127.0.0.1/stale"), clock.addSecs(10)});
    failWith = APIError::notFound();
    auto first = links.link(QStringLiteral("a"), fetch(600));
    auto second = links.link(QStringLiteral("a"), fetch(600));
    for (auto* caller : {&first, &second}) {
        try {
            test::waitOrThrow(std::move(*caller));
            ADD_FAILURE() << "no failure";
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError::notFound());
        }
    }
    EXPECT_FALSE(links.isFetching(QStringLiteral("a")));
    EXPECT_EQ(links.cached(QStringLiteral("a"))->url, QUrl("http://127.0.0.1/stale"));
    EXPECT_EQ(fetches, 1);

    failWith.reset();
    EXPECT_EQ(link(QStringLiteral("a"), fetch(600)), QUrl("http://127.0.0.1/a/2"));
}

TEST_F(LinkCacheTest, ClearingEmptiesTheCacheButAFetchInFlightStillStoresItsLink) {
    EXPECT_EQ(link(QStringLiteral("a"), fetch(600)), QUrl("http://127.0.0.1/a/1"));
    auto running = links.link(QStringLiteral("b"), fetch(600));
    links.clear();
    EXPECT_FALSE(links.cached(QStringLiteral("a")));
    EXPECT_EQ(test::waitOrThrow(std::move(running)), QUrl("http://127.0.0.1/b/2"));
    EXPECT_TRUE(links.cached(QStringLiteral("b")));
    EXPECT_EQ(link(QStringLiteral("a"), fetch(600)), QUrl("http://127.0.0.1/a/3"));
}

// ---- File types and e-mail addresses ----

TEST(AskAttachments, TheMimeTypeFollowsTheExtensionOnly) {
    struct Case {
        const char* name;
        const char* type;
    };
    for (const Case& c : {Case{"photo.png", "image/png"}, Case{"Report.PDF", "application/pdf"}, Case{"notes.txt", "text/plain"},
                          Case{"dir.v2/README", "application/octet-stream"}, Case{"archive.zzzunknown", "application/octet-stream"},
                          Case{"trailing.", "application/octet-stream"}, Case{"sheet.csv", "text/csv"}})
        EXPECT_EQ(AskAttachment::mimeType(QString::fromUtf8(c.name)), c.type) << c.name;
    EXPECT_EQ(AskAttachment::allowedExtensions().size(), 12u);
    EXPECT_EQ(AskAttachment::maxFiles, 5);
}

TEST(EmailCompose, AddressesKeepEveryItemInOrderAndEncodeWhatWouldSplitThem) {
    const std::vector<QString> two{QStringLiteral("a@x.com"), QStringLiteral("b@y.com")};
    struct Case {
        std::optional<QUrl> url;
        const char* expected;
    };
    const Case cases[] = {
        {EmailComposeLink::mailto(two, QStringLiteral("Hello there"), QStringLiteral("A & B")),
         "mailto:a@x.com,b@y.com?subject=Hello%20there&body=A%20%26%20B"},
        {EmailComposeLink::mailto({}, QString(), QString()), "mailto:?subject=&body="},
        {EmailComposeLink::gmail(two, QStringLiteral("S=1+1"), QStringLiteral("Grüße\n#1")),
         "https://mail.google.com/mail/?view=cm&to=a@x.com,b@y.com&su=S%3D1%2B1&body=Gr%C3%BC%C3%9Fe%0A%231"},
        {EmailComposeLink::outlook({}, QStringLiteral("S"), QStringLiteral("B")),
         "https://outlook.office.com/mail/deeplink/compose?to=&subject=S&body=B"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.url) << c.expected;
        EXPECT_EQ(c.url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
    }
}
