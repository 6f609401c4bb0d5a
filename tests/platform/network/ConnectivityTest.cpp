#include "platform/network/Connectivity.h"
#include "platform/network/OfflineRule.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace velto::platform::network;

namespace {

struct Feature {
    bool available = true;
    std::optional<QString> reason;
    std::optional<QString> message;
    std::optional<QString> action;
    bool operator==(const Feature&) const = default;
};

struct Monitored {
    FakeNetworkPathMonitor* monitor;
    std::unique_ptr<Connectivity> connectivity;
};

Monitored make() {
    auto monitor = std::make_unique<FakeNetworkPathMonitor>();
    auto* raw = monitor.get();
    return {raw, std::make_unique<Connectivity>(std::move(monitor))};
}

}  // namespace

TEST(Connectivity, OnlineUntilTheFirstUpdateIsApplied) {
    auto [monitor, connectivity] = make();
    QSignalSpy changes(connectivity.get(), &Connectivity::isOnlineChanged);
    monitor->update(false);
    EXPECT_TRUE(connectivity->isOnline());  // not applied until the main thread runs it
    QCoreApplication::processEvents();
    EXPECT_FALSE(connectivity->isOnline());
    EXPECT_EQ(changes.size(), 1);
}

TEST(Connectivity, SameStatusNotifiesNobodyAndUpdatesFromAnotherThreadArrive) {
    auto [monitor, connectivity] = make();
    QSignalSpy changes(connectivity.get(), &Connectivity::isOnlineChanged);
    monitor->update(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 0);
    std::thread([m = monitor] { m->update(false); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(connectivity->isOnline());
    std::thread([m = monitor] { m->update(true); }).join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(connectivity->isOnline());
    EXPECT_EQ(changes.size(), 2);
}

TEST(Connectivity, UpdateAfterTheObjectIsGoneDoesNothing) {
    auto [monitor, connectivity] = make();
    monitor->update(false);
    connectivity.reset();  // the monitor goes with it; the queued update finds nothing
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(Connectivity, RealBackEndFallsBackToOnline) {
    auto monitor = std::make_unique<QtNetworkPathMonitor>();
    auto* raw = monitor.get();
    Connectivity connectivity(std::move(monitor));
    QCoreApplication::processEvents();
    if (!raw->hasBackend()) EXPECT_TRUE(connectivity.isOnline());
    EXPECT_TRUE(&Connectivity::shared() == &Connectivity::shared());
}

TEST(OfflineRule, EverythingButAskBecomesUnavailable) {
    const Feature askOff{false, QStringLiteral("plan"), QStringLiteral("Upgrade"), QStringLiteral("upgrade")};
    const Feature open{};
    const std::map<QString, Feature> features{{"ask", askOff}, {"Ask", open}, {"share", open},
                                              {"notes", Feature{false, "policy", "No", "contact_admin"}}};
    const auto out = restrictedWhileOffline(QStringLiteral("Read only offline"), features);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.at("ask"), askOff);
    const Feature offline{false, QStringLiteral("offline"), QStringLiteral("Read only offline"), std::nullopt};
    EXPECT_EQ(out.at("Ask"), offline);
    EXPECT_EQ(out.at("share"), offline);
    EXPECT_EQ(out.at("notes"), offline);
    EXPECT_TRUE(restrictedWhileOffline(QStringLiteral("m"), std::map<QString, Feature>{}).empty());
}
