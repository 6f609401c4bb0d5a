// The share-links sheet's model: over the fake service (listing, turning off through the client)
// and over scripted calls held open on fake time (copy marks, one turn-off at a time, a result
// after the sheet closed).
#include "export/views/ShareLinksSheetModel.h"
#include "ui/kit/DateFormats.h"

#include "core/EventWait.h"
#include "core/Strings.h"
#include "export/ShareLinkService.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "ui/meeting/ShareServices.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace std::chrono_literals;
using velto::exporting::views::ShareLinksSheetModel;
using nlohmann::json;
using Scope = api::MeetingShareLink::Scope;

namespace {

json link(const char* id, const char* status = "active", bool url = true) {
    json l{{"id", id}, {"scope", "note"}, {"status", status}, {"expires_at", nullptr}, {"created_at", "2025-03-04T09:00:00Z"}};
    if (url) l["url"] = std::string("http://127.0.0.1/s/") + id;
    return l;
}

class Clipboard final : public ui::kit::TextClipboard {
public:
    void clear() override {}
    bool putText(const QString& text) override {
        texts.push_back(text);
        return true;
    }
    std::vector<QString> texts;
};

// Calls that wait `delay` on the fake clock, then answer from the fake service's client.
class HeldLinks final : public exporting::ShareLinkService {
public:
    HeldLinks(std::shared_ptr<exporting::ShareLinkService> inner, test::FakeClock& clock) : inner_(std::move(inner)), clock_(clock) {}
    QCoro::Task<std::vector<api::MeetingShareLink>> shareLinks(QString id) override {
        auto inner = inner_;
        auto fetching = inner->shareLinks(std::move(id));
        co_return co_await fetching;
    }
    QCoro::Task<api::MeetingShareLink> createShareLink(QString id, Scope scope) override {
        auto inner = inner_;
        auto creating = inner->createShareLink(std::move(id), scope);
        co_return co_await creating;
    }
    QCoro::Task<api::MeetingShareLink> deleteShareLink(QString id) override {
        auto inner = inner_;
        test::FakeClock& clock = clock_;
        auto waiting = clock.sleep(1s);
        co_await waiting;
        auto deleting = inner->deleteShareLink(std::move(id));
        co_return co_await deleting;
    }

private:
    std::shared_ptr<exporting::ShareLinkService> inner_;
    test::FakeClock& clock_;
};

class ShareLinksSheetModelTest : public ::testing::Test {
protected:
    test::FakeServiceClient fake;
    test::FakeClock clock;
    Clipboard clipboard;
    std::shared_ptr<exporting::ShareLinkService> client = std::make_shared<exporting::ClientShareLinks>(fake.client);
    std::shared_ptr<exporting::ShareLinkService> held = std::make_shared<HeldLinks>(client, clock);

    void SetUp() override {
        ASSERT_TRUE(fake.listening());
        fake.signIn();
        fake.service.state["share_links"]["R1"] = json::array({link("a"), link("b"), link("gone", "revoked"), link("nourl", "active", false)});
    }
    std::unique_ptr<ShareLinksSheetModel> open(const std::shared_ptr<exporting::ShareLinkService>& service) {
        auto model = std::make_unique<ShareLinksSheetModel>(service, &clipboard, &clock);
        EXPECT_TRUE(model->loading());  // the first frame shows the spinner
        EXPECT_FALSE(model->showsEmpty());
        model->setMeetingId(QStringLiteral("R1"));
        EXPECT_TRUE(waitForEvents([&] { return !model->loading(); }, 5000));
        return model;
    }
    int gets() {
        int n = 0;
        for (const auto& r : fake.service.http().requests())
            if (r.method == "GET" && r.path.endsWith(QStringLiteral("share-links"))) ++n;
        return n;
    }
    static std::vector<QString> ids(const ShareLinksSheetModel& m) {
        std::vector<QString> out;
        for (const auto& row : m.rows()) out.push_back(row.toMap().value(QStringLiteral("id")).toString());
        return out;
    }
    static bool canCopy(const ShareLinksSheetModel& m, int row) {
        return m.rows().value(row).toMap().value(QStringLiteral("canCopy")).toBool();
    }
};

TEST_F(ShareLinksSheetModelTest, ListsOnlyActiveLinksAndALinkWithoutAnAddressCannotBeCopied) {
    auto model = open(client);
    EXPECT_EQ(ids(*model), (std::vector<QString>{"a", "b", "nourl"}));
    EXPECT_EQ(model->links().size(), 4u);
    EXPECT_TRUE(canCopy(*model, 0));
    EXPECT_FALSE(canCopy(*model, 2));
    EXPECT_EQ(ShareLinksSheetModel::scopeName(Scope::noteAndTranscript), strings::appText("mac.share.link.copy_both"));
    // A row's date reads as the kit's abbreviated date, as every page writes a day.
    EXPECT_EQ(model->rows().value(0).toMap().value(QStringLiteral("created")).toString(),
              ui::kit::formats::abbreviatedDate(QDateTime(QDate(2025, 3, 4), QTime(9, 0), QTimeZone::utc())));

    // Only turned-off links: the empty text.
    fake.service.state["share_links"]["R1"] = json::array({link("gone", "revoked")});
    QCoro::waitFor(model->loadLinks());
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_TRUE(model->showsEmpty());
}

TEST_F(ShareLinksSheetModelTest, CopyingAThenBClearsAAtOnceAndBTwoSecondsAfterItsCopy) {
    auto model = open(client);
    model->copyURL(QStringLiteral("a"));
    EXPECT_EQ(model->copyLabel("a"), strings::appText("mac.share.links.copied"));
    clock.advance(1500ms);
    model->copyURL(QStringLiteral("b"));
    EXPECT_EQ(model->copyLabel("a"), strings::appText("mac.share.links.copy"));
    EXPECT_EQ(model->copyLabel("b"), strings::appText("mac.share.links.copied"));
    clock.advance(1500ms);  // A's reset would have come here
    EXPECT_EQ(model->copied(), QStringLiteral("b"));
    clock.advance(500ms);
    EXPECT_EQ(model->copied(), std::nullopt);
    EXPECT_EQ(clipboard.texts, (std::vector<QString>{"http://127.0.0.1/s/a", "http://127.0.0.1/s/b"}));
    model->copyURL(QStringLiteral("nourl"));
    EXPECT_EQ(clipboard.texts.size(), 2u);
}

TEST_F(ShareLinksSheetModelTest, ATurnOffAnsweredNotActiveDropsTheRowWithoutAReload) {
    auto model = open(held);
    model->askTurnOff(QStringLiteral("a"));
    EXPECT_TRUE(model->confirming());
    model->cancelTurnOff();
    EXPECT_FALSE(model->confirming());
    model->askTurnOff(QStringLiteral("a"));
    const int loads = gets();
    model->confirmTurnOff();
    // While it runs, every button is disabled and no second confirmation opens.
    EXPECT_TRUE(model->revoking());
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(canCopy(*model, row));
    model->askTurnOff(QStringLiteral("b"));
    EXPECT_FALSE(model->confirming());
    model->copyURL(QStringLiteral("b"));
    EXPECT_TRUE(clipboard.texts.empty());

    clock.advance(1s);
    ASSERT_TRUE(waitForEvents([&] { return !model->revoking(); }, 5000));
    EXPECT_EQ(ids(*model), (std::vector<QString>{"b", "nourl"}));
    EXPECT_EQ(model->links().size(), 4u);  // replaced in place
    EXPECT_EQ(gets(), loads);
    EXPECT_TRUE(canCopy(*model, 0));
}

TEST_F(ShareLinksSheetModelTest, FailuresStayUnderTheRowsUntilALaterCallSucceeds) {
    auto model = open(client);
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings/R1/share-links")),
                               fakes::HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Down")));
    model->retry();
    ASSERT_TRUE(waitForEvents([&] { return !model->loading(); }, 5000));
    EXPECT_TRUE(model->hasFailure());
    EXPECT_EQ(ids(*model).size(), 3u);
    EXPECT_FALSE(model->showsEmpty());
    // A failed turn-off: the link stays and its buttons come back.
    fake.service.http().script("DELETE", fake.service.v1(QStringLiteral("share-links/a")),
                               fakes::HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Down")));
    QCoro::waitFor(model->turnOff(QStringLiteral("a")));
    EXPECT_TRUE(model->hasFailure());
    EXPECT_FALSE(model->revoking());
    EXPECT_EQ(ids(*model).size(), 3u);
    QCoro::waitFor(model->loadLinks());
    EXPECT_FALSE(model->hasFailure());
}

TEST_F(ShareLinksSheetModelTest, ATurnOffConfirmedBeforeTheSheetClosedStillReachesTheService) {
    auto model = open(held);
    model->askTurnOff(QStringLiteral("b"));
    model->confirmTurnOff();
    model->copyURL(QStringLiteral("a"));
    model.reset();  // the sheet closes
    clock.advance(3s);
    ASSERT_TRUE(waitForEvents([&] {
        return fake.service.state["share_links"]["R1"][1]["status"] == "revoked";
    }, 5000));
}

}  // namespace
