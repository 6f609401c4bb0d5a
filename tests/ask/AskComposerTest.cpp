// Composer files and the answering model against the fake service; reading picked files.
#include "AskFixture.h"

#include "ask/AskCoverageLine.h"
#include "core/Strings.h"
#include "support/TempDir.h"

#include <QFile>

using namespace velto;
using namespace velto::core;
using namespace velto::ask;
using namespace velto::ask::testing;

namespace {

class ComposerTest : public AskFixture {
protected:
    AskSession session{api::AskScope::all(), QStringLiteral("All meetings")};

    QUrl writeFile(const QString& name, qint64 size) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
        return QUrl::fromLocalFile(path);
    }
    const AskComposerFile* named(const QString& name) const {
        for (const auto& file : session.files())
            if (file.name == name) return &file;
        return nullptr;
    }

    velto::test::TempDir dir;
};

}  // namespace

TEST_F(ComposerTest, FiveFilesOfAnyKindFillTheComposer) {
    ASSERT_TRUE(session.addAttachment(uploaded(), api()));                             // ready
    session.attachFile(QUrl(QStringLiteral("https://example.com/remote.pdf")), api());  // fails: not a local file
    ASSERT_TRUE(spinUntil([&] { return named(QStringLiteral("remote.pdf")) && named(QStringLiteral("remote.pdf"))->isFailed(); }));
    EXPECT_EQ(named(QStringLiteral("remote.pdf"))->error, strings::coreText("core.ask.attachments.unreadable"));
    delay("POST", "ask/attachments", 1500, 2);
    session.attachData("a", QStringLiteral("a.png"), QStringLiteral("image/png"), api());  // uploading
    session.attachData("b", QStringLiteral("b.png"), QStringLiteral("image/png"), api());  // uploading
    session.useAgain(uploaded(QStringLiteral("earlier.txt")), api());                       // ready, used again
    ASSERT_EQ(session.files().size(), 5u);
    EXPECT_FALSE(session.canAttachMore());

    const auto spare = uploaded(QStringLiteral("spare.txt"));
    session.attachFile(writeFile(QStringLiteral("sixth.txt"), 10), api());
    session.attachData("c", QStringLiteral("c.png"), QStringLiteral("image/png"), api());
    session.useAgain(spare, api());
    EXPECT_FALSE(session.addAttachment(spare, api()));
    EXPECT_EQ(session.files().size(), 5u);
    ASSERT_TRUE(settled(session));
    EXPECT_EQ(session.readyAttachments().size(), 4u);

    // Removing makes room; the same attachment twice, or one the service removed, is refused.
    session.removeFile(session.files()[1].id, api());
    api::AskAttachment gone = spare;
    gone.removed = true;
    session.useAgain(gone, api());
    EXPECT_FALSE(session.addAttachment(session.files()[0].attachment.value(), api()));
    EXPECT_EQ(session.files().size(), 4u);
    EXPECT_TRUE(session.addAttachment(spare, api()));
}

TEST_F(ComposerTest, APickedFileOfAtMostFourteenMebibytesUploads) {
    session.attachFile(writeFile(QStringLiteral("exact.bin"), AskComposerFile::maxBytes), api());
    session.attachFile(writeFile(QStringLiteral("over.bin"), AskComposerFile::maxBytes + 1), api());
    ASSERT_TRUE(settled(session));
    ASSERT_TRUE(named(QStringLiteral("exact.bin")));
    ASSERT_TRUE(named(QStringLiteral("over.bin")));
    EXPECT_TRUE(named(QStringLiteral("exact.bin"))->isReady());
    EXPECT_EQ(named(QStringLiteral("exact.bin"))->attachment->sizeBytes, AskComposerFile::maxBytes);
    EXPECT_TRUE(named(QStringLiteral("over.bin"))->isFailed());
    EXPECT_EQ(named(QStringLiteral("over.bin"))->error, api::CoreStrings::askAttachmentsTooLarge(14));
    EXPECT_EQ(count("POST", "ask/attachments"), 1) << "the file over the limit never goes out";
}

TEST_F(ComposerTest, AFileOfUnknownSizeIsReadOnlyUpToTheLimit) {
    // A device has no size and never ends: the read stops one byte past the limit.
    EXPECT_THROW(readUploadFile(QUrl::fromLocalFile(QStringLiteral("/dev/zero"))), AskComposerFile::TooLarge);
    EXPECT_EQ(readUploadFile(writeFile(QStringLiteral("small.txt"), 3)).size(), 3);
    EXPECT_ANY_THROW(readUploadFile(QUrl::fromLocalFile(dir.path() + QStringLiteral("/missing.txt"))));
    EXPECT_ANY_THROW(readUploadFile(QUrl(QStringLiteral("https://example.com/a.txt"))));
}

TEST_F(ComposerTest, RemovingAFileCleansUpOnlyWhatWasNeverSent) {
    const auto fresh = uploaded(QStringLiteral("fresh.txt"));
    const auto earlier = uploaded(QStringLiteral("earlier.txt"));
    auto sent = uploaded(QStringLiteral("sent.txt"));
    sent.sentAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(session.addAttachment(fresh, api()));
    session.useAgain(earlier, api());
    ASSERT_TRUE(session.addAttachment(sent, api()));
    ASSERT_TRUE(settled(session));

    struct Case {
        QString name;
        bool deleted;
    };
    for (const Case& c : {Case{QStringLiteral("fresh.txt"), true}, Case{QStringLiteral("earlier.txt"), false},
                          Case{QStringLiteral("sent.txt"), false}}) {
        SCOPED_TRACE(c.name.toStdString());
        service.http().clearRequests();
        session.removeFile(named(c.name)->id, api());
        EXPECT_FALSE(named(c.name));
        ASSERT_TRUE(settled(session));
        const auto deletions = [&] { return service.http().count("DELETE", service.v1(QStringLiteral("ask/attachments/{id}"))); };
        if (c.deleted) EXPECT_TRUE(spinUntil([&] { return deletions() == 1; }));
        velto::test::spinFor(50);
        EXPECT_EQ(service.http().count("DELETE", service.v1(QStringLiteral("ask/attachments/{id}"))), c.deleted ? 1 : 0);
        EXPECT_EQ(count("GET", "ask/models"), 1) << "the menu follows the ready files";
    }
}

TEST_F(ComposerTest, AFileRemovedWhileItUploadsIsDeletedWhenTheUploadReturns) {
    delay("POST", "ask/attachments", 500);
    session.attachData("bytes", QStringLiteral("late.png"), QStringLiteral("image/png"), api());
    session.removeFile(session.files()[0].id, api());
    EXPECT_TRUE(session.files().empty());
    EXPECT_FALSE(session.isUploading());
    ASSERT_TRUE(spinUntil([&] { return service.http().count("DELETE", service.v1(QStringLiteral("ask/attachments/{id}"))) == 1; }));
    EXPECT_TRUE(session.files().empty());
    EXPECT_EQ(count("GET", "ask/models"), 0);
}

TEST_F(ComposerTest, FilesReadyDuringALoadCauseExactlyOneMoreLoad) {
    const auto first = uploaded(QStringLiteral("one.txt"));
    const auto second = uploaded(QStringLiteral("two.txt"));
    delay("GET", "ask/models", 400);
    auto loading = start(session.loadModels(api()));
    ASSERT_TRUE(session.loadingModels());
    ASSERT_TRUE(session.addAttachment(first, api()));
    ASSERT_TRUE(session.addAttachment(second, api()));
    ASSERT_TRUE(spinUntil([&] { return loading->finished; }));
    EXPECT_FALSE(session.loadingModels());
    const auto loads = requests("GET", "ask/models");
    ASSERT_EQ(loads.size(), 2);
    EXPECT_EQ(loads[1].query(QStringLiteral("attachment_ids")), first.id + QLatin1Char(',') + second.id);
    ASSERT_TRUE(session.models());
    EXPECT_FALSE(session.modelsNeedRefresh());
}

TEST_F(ComposerTest, ChoosingAModelWithoutAChatFollowsTheUsersSelection) {
    wait(session.loadModels(api()));
    ASSERT_EQ(session.modelId(), QStringLiteral("claude-sonnet"));
    wait(session.selectModel(QStringLiteral("gpt-4o"), api()));
    EXPECT_FALSE(session.model());
    EXPECT_EQ(session.modelId(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(session.currentModel()->label, QStringLiteral("GPT-4o"));
    EXPECT_FALSE(session.selectingModel());
    EXPECT_EQ(requests("PUT", "ask/models/selected").size(), 1);

    // Not in the menu, or not available: nothing happens.
    for (const char* id : {"no-such-model", "gemini-pro"}) {
        wait(session.selectModel(QString::fromLatin1(id), api()));
        EXPECT_EQ(requests("PUT", "ask/models/selected").size(), 1) << id;
    }
}

TEST_F(ComposerTest, ChoosingAModelOnAChatKeepsTheChatsModel) {
    wait(session.send(QStringLiteral("Hello?"), api()));
    ASSERT_TRUE(session.chatId());
    wait(session.loadModels(api()));
    wait(session.selectModel(QStringLiteral("gpt-4o"), api()));
    EXPECT_EQ(session.model(), QStringLiteral("gpt-4o"));
    ASSERT_TRUE(session.models());
    EXPECT_EQ(session.models()->selectedModel, QStringLiteral("claude-sonnet"));
    EXPECT_EQ(session.modelId(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(requests("PUT", "ask/models/selected").size(), 0);
    EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("ask/chats/") + *session.chatId())).size(), 1);
}

TEST_F(ComposerTest, AFailedChoiceKeepsTheMenuAndLoadsNothing) {
    wait(session.loadModels(api()));
    service.http().script("PUT", service.v1(QStringLiteral("ask/models/selected")),
                          HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Try later.")));
    wait(session.selectModel(QStringLiteral("gpt-4o"), api()));
    EXPECT_EQ(session.modelError(), api::APIError::server(500, QStringLiteral("Try later.")).localizedDescription());
    EXPECT_EQ(session.modelId(), QStringLiteral("claude-sonnet"));
    EXPECT_FALSE(session.selectingModel());
    EXPECT_EQ(requests("GET", "ask/models").size(), 1);
}

TEST(AskCoverageLine, PartsInTheirOrder) {
    const auto searched = [](int n) { return api::CoreStrings::askCoverageSearched(n); };
    const QString truncated = strings::coreText("core.ask.coverage.truncated");
    struct Case {
        api::AskCoverage coverage;
        QString line;
    };
    const std::vector<Case> cases{
        {{0, 4, 2, 2, true}, strings::coreText("core.ask.coverage.none")},
        {{-1, 0, 0, 0, false}, strings::coreText("core.ask.coverage.none")},
        {{3, 0, 0, 0, false}, searched(3)},
        {{3, 9, 0, 0, false}, searched(3)},
        {{5, 0, 1, 2, true},
         searched(5) + QStringLiteral(" \u00B7 ") + api::CoreStrings::askCoverageSupported(2) + QStringLiteral(" \u00B7 ") +
             api::CoreStrings::askCoverageProcessing(1) + QStringLiteral(" \u00B7 ") + truncated},
        {{2, 0, 0, 0, true}, searched(2) + QStringLiteral(" \u00B7 ") + truncated},
    };
    for (const auto& c : cases) EXPECT_EQ(summary(c.coverage), c.line);
    EXPECT_EQ(QStringLiteral(" \u00B7 ").toUtf8(), QByteArray("\x20\xC2\xB7\x20"));
}

TEST_F(ComposerTest, AChoiceWaitsForNoAnswerAndOutrunsARunningLoad) {
    wait(session.loadModels(api()));
    service.state["ask"]["delta_delay_ms"] = 150;
    auto sending = start(session.send(QStringLiteral("Hello?"), api()));
    ASSERT_EQ(session.stateKind(), AskSession::StateKind::asking);
    wait(session.selectModel(QStringLiteral("gpt-4o"), api()));
    EXPECT_EQ(requests("PUT", "ask/models/selected").size(), 0) << "no choice while a question is answered";
    ASSERT_TRUE(spinUntil([&] { return sending->finished; }, 15000));

    // A load under way when the choice starts is dropped, and the choice loads the menu anew.
    service.http().clearRequests();
    service.http().script("GET", service.v1(QStringLiteral("ask/models")), [this](const HttpRequest& request) {
        json menu = json::parse(service.http().routeAnswer(request).body)["data"];
        menu["selected_model"] = "claude-sonnet";
        menu["preferred_model"] = "stale";
        return HttpResponse::data(menu).after(400);
    });
    auto loading = start(session.loadModels(api()));
    auto choosing = start(session.selectModel(QStringLiteral("gpt-4o"), api()));
    ASSERT_TRUE(spinUntil([&] { return loading->finished && choosing->finished; }));
    EXPECT_EQ(requests("GET", "ask/models").size(), 2);
    ASSERT_TRUE(session.models());
    EXPECT_NE(session.models()->preferredModel, QStringLiteral("stale")) << "the load that ran during the choice is dropped";
    EXPECT_EQ(session.model(), QStringLiteral("gpt-4o"));
    EXPECT_FALSE(session.loadingModels());
    EXPECT_FALSE(session.selectingModel());
}
