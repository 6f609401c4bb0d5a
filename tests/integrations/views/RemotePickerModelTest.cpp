// The remote option picker on fake time, over a search whose answers are scripted per query and
// cursor and arrive after a short latency on the same clock.
#include "integrations/views/RemotePickerModel.h"

#include "support/FakeClock.h"

#include <QCoreApplication>
#include "TextPrinting.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace velto;
using namespace velto::core;
using namespace velto::integrations::views;

namespace {

IntegrationRemoteOption opt(const char* id) { return {QString::fromUtf8(id), QStringLiteral("#") + QString::fromUtf8(id), std::nullopt}; }

struct Call {
    QString query;
    std::optional<QString> cursor;
    bool operator==(const Call&) const = default;
};

class RemotePickerModelTest : public ::testing::Test {
protected:
    // A page for every query: "<query>1", "<query>2" with a cursor "c2"; the cursor page "<query>3".
    std::function<std::optional<IntegrationOptionsPage>(const Call&)> answer = [](const Call& call) {
        if (call.cursor) return std::optional(IntegrationOptionsPage{{opt((call.query + "3").toUtf8())}, std::nullopt});
        return std::optional(IntegrationOptionsPage{{opt((call.query + "1").toUtf8()), opt((call.query + "2").toUtf8())}, QStringLiteral("c2")});
    };

    std::unique_ptr<RemotePickerModel> make(RemotePickerModel::Inputs inputs) {
        auto search = [this](QString query, std::optional<QString> cursor) -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
            const Call call{std::move(query), std::move(cursor)};
            calls.push_back(call);
            auto arriving = clock.sleep(100ms);
            co_await arriving;
            co_return answer(call);
        };
        auto model = std::make_unique<RemotePickerModel>(clock, search, std::move(inputs));
        QObject::connect(model.get(), &RemotePickerModel::valueEdited, [this](const IntegrationSettingValue& v) { edits.push_back(v); });
        return model;
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }
    static std::vector<QString> ids(const RemotePickerModel& model) {
        std::vector<QString> out;
        for (const auto& o : model.results().value_or(std::vector<IntegrationRemoteOption>{})) out.push_back(o.id);
        return out;
    }

    test::FakeClock clock;
    std::vector<Call> calls;
    std::vector<IntegrationSettingValue> edits;
};

TEST_F(RemotePickerModelTest, OpeningWaitsThenSearchesTheEmptyQueryAndKeystrokesWithinTheWaitSendOneRequest) {
    auto picker = make({.label = "Channel"});
    EXPECT_FALSE(picker->panelShown());
    picker->toggle();
    EXPECT_TRUE(picker->isLoading());
    advance(299ms);
    EXPECT_TRUE(calls.empty());
    advance(1ms);
    ASSERT_EQ(calls, (std::vector<Call>{{"", std::nullopt}}));
    advance(100ms);
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"1", "2"}));

    calls.clear();
    picker->setQuery("g");
    EXPECT_TRUE(picker->isLoading()) << "a new lookup clears the old results";
    advance(200ms);
    picker->setQuery("ge");
    advance(299ms);
    EXPECT_TRUE(calls.empty());
    advance(1ms);
    EXPECT_EQ(calls, (std::vector<Call>{{"ge", std::nullopt}}));
    advance(100ms);
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"ge1", "ge2"}));
}

TEST_F(RemotePickerModelTest, APageArrivingAfterTheKeyChangedChangesNothing) {
    auto picker = make({.label = "Channel", .reloadKey = "a=1", .open = true});
    advance(300ms);  // the request for "" is on its way
    picker->setReloadKey("a=2");
    advance(100ms);  // its page arrives, stale
    EXPECT_TRUE(picker->isLoading());
    EXPECT_FALSE(picker->isLoaded());
    advance(300ms);
    advance(100ms);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"1", "2"}));
}

TEST_F(RemotePickerModelTest, RetryAfterAFailedFirstPageLooksUpAgainWithTheSameQuery) {
    auto fail = true;
    answer = [&fail, base = answer](const Call& call) { return fail ? std::nullopt : base(call); };
    auto picker = make({.label = "Channel", .open = true});
    picker->setQuery("x");
    advance(400ms);
    EXPECT_TRUE(picker->hasFailed());
    EXPECT_FALSE(picker->isLoaded());
    fail = false;
    picker->retry();
    EXPECT_EQ(picker->attempt(), 1);
    EXPECT_TRUE(picker->isLoading());
    advance(400ms);
    EXPECT_EQ(calls, (std::vector<Call>{{"x", std::nullopt}, {"x", std::nullopt}}));
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"x1", "x2"}));
}

TEST_F(RemotePickerModelTest, AFailedFurtherPageKeepsTheRowsAndAsksForTheSameCursorAgain) {
    auto failMore = true;
    answer = [&failMore, base = answer](const Call& call) { return call.cursor && failMore ? std::nullopt : base(call); };
    auto picker = make({.label = "Channel", .open = true});
    advance(400ms);
    picker->showMore();
    EXPECT_TRUE(picker->isLoadingMore());
    EXPECT_EQ(picker->moreTitle(), strings::text("common.loading"));
    advance(100ms);
    EXPECT_TRUE(picker->moreFailed());
    EXPECT_FALSE(picker->isLoadingMore());
    EXPECT_EQ(picker->moreTitle(), strings::text("mac.settings.remote_picker.more_failed"));
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"1", "2"}));
    failMore = false;
    picker->showMore();
    advance(100ms);
    EXPECT_EQ(calls.back(), (Call{"", QStringLiteral("c2")}));
    EXPECT_EQ(calls[1], calls[2]);
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_FALSE(picker->hasMore());
    EXPECT_FALSE(picker->moreFailed());
}

TEST_F(RemotePickerModelTest, AShowMorePageArrivingAfterANewerLookupBeganIsDropped) {
    auto picker = make({.label = "Channel", .open = true});
    advance(400ms);
    picker->showMore();
    picker->setQuery("z");
    advance(100ms);  // the old query's further page arrives
    EXPECT_FALSE(picker->isLoadingMore());
    EXPECT_TRUE(picker->isLoading());
    advance(400ms);
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"z1", "z2"}));
}

TEST_F(RemotePickerModelTest, ChoosingAndRemoving) {
    const auto a = opt("a"), b = opt("b");
    using V = IntegrationSettingValue;
    struct Case {
        const char* name;
        bool multi;
        bool clearable;
        V value;
        std::function<void(RemotePickerModel&)> act;
        std::vector<V> edits;
        bool openAfter;
    };
    const std::vector<Case> cases{
        {"single pick closes", false, false, V::none(), [&](auto& p) { p.choose(a); }, {V::option(a)}, false},
        {"text counts as nothing chosen", true, false, V::text("a"), [&](auto& p) { p.choose(b); }, {V::options({b})}, true},
        {"multi appends and stays open", true, false, V::option(a), [&](auto& p) { p.choose(b); }, {V::options({a, b})}, true},
        {"multi same option does nothing", true, false, V::options({a}), [&](auto& p) { p.choose(a); }, {}, true},
        {"removing last chip leaves empty options", true, false, V::options({a}), [&](auto& p) { p.remove(a); }, {V::options({})}, true},
        {"clearing a single pick gives none", false, true, V::option(a), [&](auto& p) { p.remove(a); }, {V::none()}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edits.clear();
        auto picker = make({.label = "Channel", .isMulti = c.multi, .clearable = c.clearable, .value = c.value, .open = true});
        c.act(*picker);
        EXPECT_EQ(edits, c.edits);
        EXPECT_EQ(picker->isOpen(), c.openAfter);
    }
}

TEST_F(RemotePickerModelTest, ToggleTitlesAndAccessibleNames) {
    const auto a = opt("a");
    auto single = make({.label = "Channel", .value = IntegrationSettingValue::option(a)});
    EXPECT_EQ(single->toggleTitle(), strings::text("mac.settings.remote_picker.change"));
    EXPECT_EQ(single->toggleAccessibleName(), QStringLiteral("Choose Channel"));
    EXPECT_FALSE(single->chipsRemovable());
    single->toggle();
    EXPECT_EQ(single->toggleTitle(), strings::text("common.done"));
    EXPECT_EQ(single->toggleAccessibleName(), QStringLiteral("Done choosing Channel"));
    auto multi = make({.label = "Channels", .isMulti = true, .value = IntegrationSettingValue::options({a})});
    EXPECT_EQ(multi->toggleTitle(), strings::text("mac.settings.remote_picker.choose"));
    EXPECT_TRUE(multi->chipsRemovable());
}

TEST_F(RemotePickerModelTest, DisablingHidesThePanelKeepsOpenAndReopeningLooksUpAgainWithTheOldQuery) {
    auto picker = make({.label = "Channel", .open = true});
    picker->setQuery("q");
    advance(400ms);
    picker->setEnabled(false);
    EXPECT_TRUE(picker->isOpen());
    EXPECT_FALSE(picker->panelShown());
    picker->setEnabled(true);
    EXPECT_TRUE(picker->isLoading());
    picker->toggle();
    picker->toggle();
    EXPECT_EQ(picker->query(), QStringLiteral("q"));
    advance(400ms);
    EXPECT_EQ(calls.size(), 2u) << "the lookups cut short by closing never searched";
    EXPECT_EQ(ids(*picker), (std::vector<QString>{"q1", "q2"}));
    picker->setOpen(false);
    picker->setReloadKey("k");
    advance(400ms);
    EXPECT_EQ(calls.size(), 2u) << "a closed picker does not look up";
}

}  // namespace
