// The composer's rules: the chips' glyphs, the tool row's table, the policy test before a chosen
// file is attached (fake time, the fake service's policy), and a sent turn's files against the
// fake service (a gone file, a removed one that still opens, links that are not web addresses).
#include "ask/AskFixture.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "ask/views/AskComposer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace velto::ask::views {
namespace {

using velto::ask::testing::AskFixture;
using velto::ask::testing::json;
using Kind = api::AskAttachment::Kind;

api::AskAttachment attachment(Kind kind, const QString& type = {}, bool removed = false) {
    api::AskAttachment a;
    a.id = QStringLiteral("a1");
    a.name = QStringLiteral("file");
    a.kind = kind;
    a.type = type;
    a.removed = removed;
    return a;
}

TEST(AskFileGlyph, FirstRuleThatAppliesChoosesTheSymbol) {
    struct Case {
        const char* name;
        std::optional<api::AskAttachment> file;
        bool removed;
        const char* symbol;
    };
    const std::vector<Case> cases{
        {"no attachment", std::nullopt, false, "doc"},
        {"no attachment asked to look removed", std::nullopt, true, "doc"},
        {"removed by the service", attachment(Kind::image, {}, true), false, "doc.badge.ellipsis"},
        {"gone for the caller", attachment(Kind::pdf), true, "doc.badge.ellipsis"},
        {"image", attachment(Kind::image, QStringLiteral("image/png")), false, "photo"},
        {"pdf", attachment(Kind::pdf), false, "doc.richtext"},
        {"csv", attachment(Kind::text, QStringLiteral("text/csv")), false, "tablecells"},
        {"spreadsheet", attachment(Kind::text, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")),
         false, "tablecells"},
        {"case counts", attachment(Kind::text, QStringLiteral("application/Spreadsheet")), false, "doc.text"},
        {"text", attachment(Kind::text, QStringLiteral("text/plain")), false, "doc.text"},
        {"other of a spreadsheet type", attachment(Kind::other, QStringLiteral("text/csv")), false, "doc"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileGlyph(c.file, c.removed), QString::fromLatin1(c.symbol)) << c.name;
}

TEST(AskProviderLogo, OnlyTheThreeProvidersHaveOne) {
    EXPECT_FALSE(providerLogoSource(QStringLiteral("anthropic")).isEmpty());
    EXPECT_FALSE(providerLogoSource(QStringLiteral("openai")).isEmpty());
    EXPECT_FALSE(providerLogoSource(QStringLiteral("google")).isEmpty());
    for (const char* other : {"other", "", "OpenAI", "google "}) EXPECT_TRUE(providerLogoSource(QString::fromLatin1(other)).isEmpty()) << other;
}

TEST(AskComposerTools, RowTable) {
    struct Case {
        const char* name;
        ToolRowInputs in;
        ToolRow out;
    };
    ToolRowInputs idle{.canSend = true};
    const std::vector<Case> cases{
        {"idle with text", idle, {false, true, true, false, false, false, "arrow.up", "mac.shell.ask.send", true}},
        {"five files, plain button", {.canAttachMore = false, .canSend = true},
         {false, false, false, false, false, false, "arrow.up", "mac.shell.ask.send", true}},
        {"five files, menu button", {.screenContext = true, .canAttachMore = false, .canSend = true},
         {true, true, false, false, false, false, "arrow.up", "mac.shell.ask.send", true}},
        {"uploading", {.showsDictation = true, .uploading = true, .canSend = true},
         {false, false, true, true, true, true, "arrow.up", "mac.shell.ask.send", false}},
        {"uploading while asking", {.asking = true, .uploading = true},
         {false, false, true, true, false, false, "stop.fill", "mac.chat.stop", true}},
        {"asking, nothing to send, preparing", {.screenContext = true, .preparing = true, .showsDictation = true, .asking = true},
         {true, false, true, true, true, false, "stop.fill", "mac.chat.stop", true}},
        {"preparing", {.screenContext = true, .preparing = true, .showsDictation = true, .canSend = true},
         {true, false, true, true, true, false, "arrow.up", "mac.shell.ask.send", false}},
        {"blanks only", {}, {false, true, true, false, false, false, "arrow.up", "mac.shell.ask.send", false}},
        {"a model choice being saved", {.canSend = true, .selectingModel = true},
         {false, true, true, false, false, false, "arrow.up", "mac.shell.ask.send", false}},
    };
    for (const auto& c : cases) EXPECT_EQ(toolRow(c.in), c.out) << c.name;
}

class ComposerPolicyTest : public AskFixture {
protected:
    ComposerPolicyTest() {
        fakes::installPolicyRoutes(service);
        settings.adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
        tools.setAssist(&settings);
        tools.setClient(client.get());
        tools.setSession(&session);
        QFile file(dir.file("notes.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the budget");
        file.close();
        fileUrl = QUrl::fromLocalFile(dir.file("notes.txt"));
    }
    static json policy(bool askAvailable) {
        return {{"allowed_processing_modes", {"cloud_enhanced"}}, {"default_processing_mode", "cloud_enhanced"},
                {"sync_allowed", true},
                {"features",
                 {{"ask", {{"available", askAvailable}}}, {"notes", {{"available", true}}}, {"live_assist", {{"available", true}}},
                  {"cloud_meetings", {{"available", true}}}, {"sending", {{"available", true}}}}}};
    }
    int policyFetches() { return count("GET", QStringLiteral("policy")); }

    test::TempDir dir;
    QUrl fileUrl;
    core::Preferences defaults;
    test::FakeClock clock;
    accounts::AssistSettings settings{*client, &defaults, &clock};
    velto::ask::AskSession session{api::AskScope::all(), QStringLiteral("All meetings")};
    AskComposerToolsModel tools;
};

TEST_F(ComposerPolicyTest, ACurrentPolicyLetsAFileThroughAndAStaleOneIsFetchedFirst) {
    service.state["policy"] = policy(true);
    wait(tools.attach(fileUrl));
    ASSERT_EQ(session.files().size(), 1u);
    EXPECT_EQ(tools.attachmentError(), QString());
    const int fetched = policyFetches();

    clock.advance(std::chrono::seconds(300));
    wait(tools.attach(fileUrl));
    EXPECT_EQ(session.files().size(), 2u);
    EXPECT_EQ(policyFetches(), fetched) << "fetched 300 s ago: still current";

    clock.advance(std::chrono::seconds(1));
    wait(tools.attach(fileUrl));
    EXPECT_EQ(session.files().size(), 3u);
    EXPECT_EQ(policyFetches(), fetched + 1) << "fetched 301 s ago: fetched again first";
}

TEST_F(ComposerPolicyTest, AFailedFetchShowsTheCouldNotCheckTextUntilALaterSuccess) {
    service.state["policy"] = nullptr;
    wait(tools.attach(fileUrl));
    EXPECT_TRUE(session.files().empty());
    EXPECT_EQ(tools.attachmentError(), core::strings::text("mac.meeting.policy.could_not_check_before_sending"));

    // A current policy that refuses Ask without a message: the same text.
    service.state["policy"] = policy(false);
    clock.advance(std::chrono::seconds(301));
    wait(tools.attach(fileUrl));
    EXPECT_TRUE(session.files().empty());
    EXPECT_EQ(tools.attachmentError(), core::strings::text("mac.meeting.policy.could_not_check_before_sending"));

    service.state["policy"] = policy(true);
    clock.advance(std::chrono::seconds(301));
    wait(tools.attach(fileUrl));
    EXPECT_EQ(session.files().size(), 1u);
    EXPECT_EQ(tools.attachmentError(), QString());
}

TEST_F(ComposerPolicyTest, AFullComposerTakesNothingAndKeepsItsText) {
    service.state["policy"] = nullptr;
    wait(tools.attach(fileUrl));
    const QString shown = tools.attachmentError();
    service.state["policy"] = policy(true);
    clock.advance(std::chrono::seconds(301));
    for (int i = 0; i < 5; ++i) {
        wait(tools.attach(fileUrl));
        clock.advance(std::chrono::seconds(1));
    }
    ASSERT_EQ(session.files().size(), 5u);
    const int fetched = policyFetches();
    wait(tools.attach(fileUrl));
    EXPECT_EQ(session.files().size(), 5u);
    EXPECT_EQ(policyFetches(), fetched) << "a full composer asks for no policy";
    EXPECT_FALSE(tools.row().attachEnabled);
    EXPECT_FALSE(shown.isEmpty());
}

class TurnFilesTest : public AskFixture {
protected:
    TurnFilesTest() {
        files.setClient(client.get());
        files.setOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    QVariantMap chip(const QString& id) {
        for (const auto& value : files.chips())
            if (value.toMap().value(QStringLiteral("id")).toString() == id) return value.toMap();
        return {};
    }
    AskTurnFilesModel files;
    std::vector<QUrl> opened;
};

TEST_F(TurnFilesTest, ALinkThatIsNotFoundTurnsTheChipRemoved) {
    auto kept = uploaded(QStringLiteral("Budget.csv"));
    kept.previewUrl = QUrl(QStringLiteral("https://127.0.0.1/preview"));
    auto missing = kept;
    missing.id = QStringLiteral("no-such-file");
    missing.name = QStringLiteral("Minutes.md");
    files.setOffersUseAgain(true);
    files.setAttachments({kept, missing});
    EXPECT_TRUE(chip(missing.id)[QStringLiteral("openable")].toBool());
    EXPECT_TRUE(chip(missing.id)[QStringLiteral("useAgain")].toBool());

    wait(files.openNow(missing.id));
    const auto gone = chip(missing.id);
    EXPECT_TRUE(gone[QStringLiteral("removedLook")].toBool());
    EXPECT_FALSE(gone[QStringLiteral("openable")].toBool());
    EXPECT_FALSE(gone[QStringLiteral("useAgain")].toBool());
    EXPECT_EQ(gone[QStringLiteral("glyph")].toString(), QStringLiteral("doc.badge.ellipsis"));
    EXPECT_TRUE(opened.empty());

    // Opening it again asks nothing; the other file opens through its signed link.
    const int asked = count("GET", QStringLiteral("ask/attachments/no-such-file/link"));
    wait(files.openNow(missing.id));
    EXPECT_EQ(count("GET", QStringLiteral("ask/attachments/no-such-file/link")), asked);
    wait(files.openNow(kept.id));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("/files/ask/") + kept.id));

    // A thumbnail's link meeting the same answer marks its own view's file gone.
    AskTurnFilesModel other;
    other.setClient(client.get());
    other.setAttachments({missing});
    wait(other.loadThumbnailNow(missing.id));
    EXPECT_TRUE(other.isGone(missing.id));
}

TEST_F(TurnFilesTest, ARemovedFileWithAPreviewStillOpens) {
    auto removed = uploaded(QStringLiteral("Old notes.txt"));
    removed.removed = true;
    removed.previewUrl = QUrl(QStringLiteral("https://127.0.0.1/preview"));
    files.setOffersUseAgain(true);
    files.setAttachments({removed});
    const auto shown = chip(removed.id);
    EXPECT_TRUE(shown[QStringLiteral("removedLook")].toBool());
    EXPECT_TRUE(shown[QStringLiteral("openable")].toBool());
    EXPECT_FALSE(shown[QStringLiteral("useAgain")].toBool());
    wait(files.openNow(removed.id));
    EXPECT_EQ(opened.size(), 1u);

    // Without a preview address nothing opens and nothing is asked.
    removed.previewUrl.reset();
    files.setAttachments({removed});
    wait(files.openNow(removed.id));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(TurnFilesTest, LinksThatAreNotWebAddressesOpenNothing) {
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)"}) {
        auto file = uploaded(QStringLiteral("notes.txt"));
        file.previewUrl = QUrl(QStringLiteral("https://127.0.0.1/preview"));
        files.setAttachments({file});
        service.http().script("GET", service.v1(QStringLiteral("ask/attachments/") + file.id + QStringLiteral("/link")),
                              fakes::HttpResponse::data({{"url", link}, {"expires_at", "2099-01-01T00:00:00Z"}}));
        wait(files.openNow(file.id));
        wait(files.loadThumbnailNow(file.id));
        EXPECT_TRUE(opened.empty()) << link;
        EXPECT_TRUE(files.thumbnailUrl(file.id).isEmpty()) << link;
        EXPECT_FALSE(files.isGone(file.id));
    }
}

}  // namespace
}  // namespace velto::ask::views
