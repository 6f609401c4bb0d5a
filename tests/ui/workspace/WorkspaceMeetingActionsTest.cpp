// The title row's actions of a workspace meeting's page over the fake service, on fake time with a
// scripted clipboard: which menus the action map allows (online and offline), the link copy (the
// link it reuses or makes, each failure, a clipboard that refuses, the copied mark's 3 s), the
// links load, the filing sheet's showing, and the deletion with its failure.
#include "ui/workspace/WorkspaceMeetingPageModel.h"

#include "api/APIError.h"
#include "core/AppStrings.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/RecordingAnalyticsClient.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "ui/kit/TextClipboard.h"
#include "ui/shell/AppRouter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::workspace;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;
using Scope = api::MeetingShareLink::Scope;

namespace {

class ScriptedClipboard final : public ui::kit::TextClipboard {
public:
    bool accepts = true;
    int clears = 0;
    QStringList texts;
    void clear() override {
        ++clears;
        texts.clear();
    }
    bool putText(const QString& text) override {
        if (accepts) texts << text;
        return accepts;
    }
};

json link(const char* id, const char* scope, const char* status = "active", bool expires = false, bool url = true) {
    json l{{"id", id}, {"scope", scope}, {"status", status}, {"created_at", "2026-12-01T09:00:00Z"}};
    if (expires) l["expires_at"] = "2027-01-01T00:00:00Z";
    if (url) l["url"] = std::string("http://127.0.0.1/s/") + id;
    return l;
}

class WorkspaceMeetingActionsTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    WorkspaceMeetingActionsTest() {
        EXPECT_TRUE(listening());
        signIn();
        // The meeting is in the workspace's list, as the home page loaded it.
        service.state["workspace_meetings"] = json::array({meetingJson(allActions())});
        meetings.setScope(QStringLiteral("usr_me"), QStringLiteral("org"));
        test::waitOrThrow(meetings.refresh(true));
        router.openWorkspaceMeeting(QStringLiteral("m1"));
        services.client = client;
        services.meetings = &meetings;
        services.connectivity = &connectivity;
        services.clock = &clock;
        services.router = &router;
        services.clipboard = &clipboard;
        diagnostics::analytics::setEnvironment({recorder, [](const char* name) -> std::optional<QString> {
                                       if (std::string(name) == diagnostics::analytics::kAnalyticsKeySetting) return QStringLiteral("key");
                                       return std::nullopt;
                                   }});
        diagnostics::analytics::configureAnalytics();
        recorder->calls.clear();
    }
    ~WorkspaceMeetingActionsTest() override {
        diagnostics::analytics::setEnvironment({std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>(),
                                   [](const char*) { return std::optional<QString>(); }});
        test::spinUntil([] { return false; }, 20);
    }

    static json allActions() {
        return {{"share", {{"available", true}}}, {"file", {{"available", true}}}, {"delete", {{"available", true}}}};
    }
    static json meetingJson(json actions) {
        return {{"id", "m1"}, {"user_id", "usr_other"}, {"title", "Roadmap review"}, {"kind", "meeting"},
                {"started_at", "2026-12-14T15:00:00Z"}, {"has_note", true}, {"segment_count", 0},
                {"series_uid", "s1"}, {"actions", std::move(actions)}};
    }
    // A page whose meeting carries these actions (the fake service answers the same map).
    std::unique_ptr<WorkspaceMeetingPageModel> page(json actions = allActions()) {
        service.state["workspace_meetings"] = json::array({meetingJson(actions)});
        meetings.update(api::WorkspaceMeeting::fromJson(meetingJson(actions)));
        return std::make_unique<WorkspaceMeetingPageModel>(services, QStringLiteral("m1"));
    }
    void setLinks(json links) { service.state["share_links"]["m1"] = std::move(links); }
    int count(const char* method, const char* path) { return service.http().count(method, service.v1(QString::fromUtf8(path))); }
    int shares() const {
        int n = 0;
        for (const auto& call : recorder->of(QStringLiteral("capture")))
            if (call.name == QStringLiteral("meeting_shared")) {
                EXPECT_EQ(call.properties.value("how", ""), "link");
                ++n;
            }
        return n;
    }
    static QStringList linkIds(const WorkspaceMeetingPageModel& model) {
        QStringList ids;
        for (const auto& l : model.shareLinks()) ids << l.id;
        return ids;
    }
    void goOffline() {
        monitor->update(false);
        ASSERT_TRUE(test::spinUntil([&] { return !connectivity.isOnline(); }, 3000));
    }

    test::FakeClock clock;
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    folders::WorkspaceMeetings meetings{client};
    ui::shell::AppRouter router;
    ScriptedClipboard clipboard;
    std::shared_ptr<diagnostics::analytics::RecordingAnalyticsClient> recorder = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
    WorkspaceMeetingServices services;
};

// ---- Which menus

TEST_F(WorkspaceMeetingActionsTest, TheMenusFollowTheActionMap) {
    const json yes = {{"available", true}}, no = {{"available", false}};
    const struct {
        const char* name;
        json actions;
        bool share, more, folders, remove;
    } cases[] = {
        {"all", allActions(), true, true, true, true},
        {"none", json::object(), false, false, false, false},
        {"share refused", {{"share", no}, {"file", yes}}, false, true, true, false},
        {"only file", {{"file", yes}}, false, true, true, false},
        {"only delete", {{"delete", yes}}, false, true, false, true},
        {"file and delete refused", {{"share", yes}, {"file", no}, {"delete", no}}, true, false, false, false},
    };
    for (const auto& c : cases) {
        auto model = page(c.actions);
        EXPECT_EQ(model->showsShareMenu(), c.share) << c.name;
        EXPECT_EQ(model->showsMoreMenu(), c.more) << c.name;
        EXPECT_EQ(model->showsFolders(), c.folders) << c.name;
        EXPECT_EQ(model->showsDelete(), c.remove) << c.name;
    }
}

TEST_F(WorkspaceMeetingActionsTest, ShowingLoadsTheLinksOnlyWhereSharingIsAllowed) {
    setLinks(json::array({link("l1", "note"), link("l2", "transcript", "active", true), link("l3", "note", "revoked")}));
    const struct {
        const char* name;
        json actions;
        bool loads;
    } cases[] = {
        {"share allowed", allActions(), true},
        {"share missing", {{"file", {{"available", true}}}}, false},
        {"share unavailable", {{"share", {{"available", false}}}}, false},
    };
    for (const auto& c : cases) {
        const int before = count("GET", "meetings/m1/share-links");
        auto model = page(c.actions);
        model->show();
        test::spinFor(150);
        EXPECT_EQ(count("GET", "meetings/m1/share-links") - before, c.loads ? 1 : 0) << c.name;
        EXPECT_EQ(model->activeLinkCount(), c.loads ? 2 : 0) << c.name << ": active ones of any scope and expiry";
        model->hide();
    }
}

TEST_F(WorkspaceMeetingActionsTest, OfflineBothMenusGoAndNoLinksLoad) {
    goOffline();
    auto model = page();
    EXPECT_FALSE(model->showsShareMenu());
    EXPECT_FALSE(model->showsMoreMenu());
    model->show();
    test::spinFor(150);
    EXPECT_EQ(count("GET", "meetings/m1/share-links"), 0);
    model->hide();
}

TEST_F(WorkspaceMeetingActionsTest, AFailedLinksLoadChangesNothing) {
    setLinks(json::array({link("l1", "note")}));
    auto model = page();
    test::waitOrThrow(model->loadShareLinks());
    ASSERT_EQ(model->activeLinkCount(), 1);
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1/share-links")),
                          HttpResponse::error(500, QStringLiteral("server"), QStringLiteral("Down")));
    test::waitOrThrow(model->loadShareLinks());
    EXPECT_EQ(linkIds(*model), QStringList{QStringLiteral("l1")});
    EXPECT_TRUE(model->noticeText().isEmpty());
}

// ---- Copying a link

TEST_F(WorkspaceMeetingActionsTest, ACopyReusesTheFirstQualifyingLinkElseMakesOneAndPutsItLast) {
    setLinks(json::array({link("expiring", "note", "active", true), link("n1", "note"), link("n2", "note"),
                          link("t_off", "transcript", "revoked"), link("nourl", "transcript", "active", false, false)}));
    auto model = page();
    test::waitOrThrow(model->copyLink(Scope::note));
    EXPECT_EQ(count("POST", "meetings/m1/share-links"), 0);
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("http://127.0.0.1/s/n1")}) << "the first one without expiry";
    EXPECT_EQ(clipboard.clears, 1);
    EXPECT_EQ(linkIds(*model), (QStringList{"expiring", "n2", "t_off", "nourl", "n1"}));
    EXPECT_TRUE(model->linkCopied());
    EXPECT_EQ(model->shareMenuLabel(), strings::text("mac.share.links.copied"));
    EXPECT_EQ(model->shareMenuSymbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(shares(), 1);

    // No transcript link qualifies (one is off, one has no address): a new one is made.
    test::waitOrThrow(model->copyLink(Scope::transcript));
    EXPECT_EQ(count("POST", "meetings/m1/share-links"), 1);
    ASSERT_EQ(clipboard.texts.size(), 1);
    EXPECT_TRUE(clipboard.texts[0].startsWith(service.rootUrl().toString() + QStringLiteral("/s/lnk_"))) << "on the service's address";
    EXPECT_EQ(model->shareLinks().back().url->toString(), clipboard.texts[0]);
    EXPECT_EQ(model->shareLinks().size(), 6u);
    EXPECT_FALSE(model->copyingLink());
    EXPECT_EQ(shares(), 2);
}

TEST_F(WorkspaceMeetingActionsTest, ASecondCopyWhileOneRunsSendsNothing) {
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1/share-links")), [](const HttpRequest&) {
        auto answer = HttpResponse::data(json::array());
        answer.delayMs = 200;
        return answer;
    });
    auto model = page();
    QSignalSpy changes(model.get(), &WorkspaceMeetingPageModel::shareChanged);
    model->copyShareLink(0);
    EXPECT_TRUE(model->copyingLink());
    EXPECT_EQ(model->shareMenuLabel(), strings::text("mac.share.links.copying"));
    model->copyShareLink(1);
    model->copyShareLink(2);
    ASSERT_TRUE(test::spinUntil([&] { return !model->copyingLink(); }, 5000));
    EXPECT_EQ(count("GET", "meetings/m1/share-links"), 1);
    EXPECT_EQ(count("POST", "meetings/m1/share-links"), 1);
    EXPECT_EQ(clipboard.texts.size(), 1);
}

TEST_F(WorkspaceMeetingActionsTest, AFailedFetchOrCreateShowsItsDescriptionAndEndsTheCopy) {
    const struct {
        const char* name;
        const char* method;
    } cases[] = {{"fetch", "GET"}, {"create", "POST"}};
    for (const auto& c : cases) {
        auto model = page();
        model->setNotice(std::nullopt);
        service.http().script(c.method, service.v1(QStringLiteral("meetings/m1/share-links")),
                              HttpResponse::error(500, QStringLiteral("server"), QStringLiteral("The links are down")));
        test::waitOrThrow(model->copyLink(Scope::note));
        EXPECT_TRUE(model->noticeText().contains(QStringLiteral("The links are down"))) << c.name;
        EXPECT_FALSE(model->copyingLink()) << c.name;
        EXPECT_FALSE(model->linkCopied()) << c.name;
        EXPECT_EQ(model->shareMenuLabel(), strings::text("mac.share.menu")) << c.name;
        EXPECT_TRUE(clipboard.texts.isEmpty()) << c.name;
    }
    EXPECT_EQ(shares(), 0);
}

TEST_F(WorkspaceMeetingActionsTest, ALinkWithoutAnAddressSaysSoAndChangesNoList) {
    setLinks(json::array({link("t1", "transcript")}));
    auto model = page();
    test::waitOrThrow(model->loadShareLinks());
    service.http().script("POST", service.v1(QStringLiteral("meetings/m1/share-links")),
                          HttpResponse::data(link("bare", "note", "active", false, false), 201));
    test::waitOrThrow(model->copyLink(Scope::note));
    EXPECT_EQ(model->noticeText(), strings::text("mac.export.share.no_web_address"));
    EXPECT_EQ(linkIds(*model), QStringList{QStringLiteral("t1")});
    EXPECT_EQ(clipboard.clears, 0);
    EXPECT_EQ(shares(), 0);
}

TEST_F(WorkspaceMeetingActionsTest, AClipboardThatRefusesStaysEmptyShowsNothingAndKeepsTheLinks) {
    setLinks(json::array({link("t1", "transcript")}));
    auto model = page();
    test::waitOrThrow(model->loadShareLinks());
    model->setNotice(QStringLiteral("An earlier failure"));
    clipboard.texts << QStringLiteral("what was there");
    clipboard.accepts = false;
    test::waitOrThrow(model->copyLink(Scope::transcript));
    EXPECT_TRUE(clipboard.texts.isEmpty());
    EXPECT_EQ(clipboard.clears, 1);
    EXPECT_EQ(model->noticeText(), QStringLiteral("An earlier failure")) << "only a copy that worked clears it";
    EXPECT_EQ(linkIds(*model), QStringList{QStringLiteral("t1")});
    EXPECT_FALSE(model->linkCopied());
    EXPECT_FALSE(model->copyingLink());
    EXPECT_EQ(shares(), 0);

    clipboard.accepts = true;
    test::waitOrThrow(model->copyLink(Scope::transcript));
    EXPECT_TRUE(model->noticeText().isEmpty());
}

TEST_F(WorkspaceMeetingActionsTest, TheCopiedMarkClearsThreeSecondsAfterTheLastCopy) {
    setLinks(json::array({link("n1", "note")}));
    auto model = page();
    test::waitOrThrow(model->copyLink(Scope::note));
    ASSERT_TRUE(model->linkCopied());
    clock.advance(std::chrono::seconds(2));
    test::spinFor(20);
    test::waitOrThrow(model->copyLink(Scope::note));
    clock.advance(std::chrono::milliseconds(1500));
    test::spinFor(20);
    EXPECT_TRUE(model->linkCopied()) << "3.5 s after the first, 1.5 s after the second";
    clock.advance(std::chrono::milliseconds(1400));
    test::spinFor(20);
    EXPECT_TRUE(model->linkCopied());
    clock.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(test::spinUntil([&] { return !model->linkCopied(); }, 2000));
    EXPECT_EQ(model->shareMenuLabel(), strings::text("mac.share.menu"));
    EXPECT_EQ(model->shareMenuSymbol(), QStringLiteral("link"));
}

TEST_F(WorkspaceMeetingActionsTest, ClosingTheLinkSheetReadsTheLinksAgain) {
    auto model = page();
    model->setManagingLinks(true);
    const int before = count("GET", "meetings/m1/share-links");
    setLinks(json::array({link("n1", "note")}));
    model->setManagingLinks(false);
    ASSERT_TRUE(test::spinUntil([&] { return model->activeLinkCount() == 1; }, 5000));
    EXPECT_EQ(count("GET", "meetings/m1/share-links"), before + 1);
}

// ---- The filing sheet

TEST_F(WorkspaceMeetingActionsTest, EachShowingOfTheFilingSheetIsMadeAfreshForTheMeeting) {
    auto model = page();
    EXPECT_EQ(model->filingSheet(), nullptr);
    model->setFiling(true);
    const QPointer<WorkspaceFilingModel> first = model->filingSheet();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), AppStrings::workspaceDetailActionsFilingTitle(QStringLiteral("Roadmap review")));
    first->done();
    EXPECT_FALSE(model->filing());
    EXPECT_EQ(model->filingSheet(), nullptr);
    model->setFiling(true);
    EXPECT_NE(model->filingSheet(), first.data());
    EXPECT_FALSE(model->filingSheet()->loaded());
}

// ---- Deletion

TEST_F(WorkspaceMeetingActionsTest, ADeletionRemovesTheMeetingAndLeavesThePageAFailureKeepsBoth) {
    auto model = page();
    ASSERT_EQ(router.path().size(), 1u);
    ASSERT_EQ(meetings.count(), 1);
    EXPECT_EQ(model->deleteTitle(), AppStrings::workspaceDetailActionsDeleteTitle(QStringLiteral("Roadmap review")));

    service.http().script("DELETE", service.v1(QStringLiteral("meetings/m1")),
                          HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Only the owner may delete it")));
    model->setConfirmsDelete(true);
    model->confirmDelete();
    EXPECT_FALSE(model->confirmsDelete());
    ASSERT_TRUE(test::spinUntil([&] { return !model->noticeText().isEmpty(); }, 5000));
    EXPECT_TRUE(model->noticeText().contains(QStringLiteral("Only the owner may delete it")));
    EXPECT_EQ(meetings.count(), 1);
    EXPECT_EQ(router.path().size(), 1u);

    test::waitOrThrow(model->deleteMeeting());
    EXPECT_EQ(count("DELETE", "meetings/m1"), 2);
    EXPECT_EQ(meetings.count(), 0);
    EXPECT_FALSE(meetings.meeting(QStringLiteral("m1")).has_value());
    EXPECT_TRUE(router.path().empty());
}

}  // namespace
