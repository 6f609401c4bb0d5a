#pragma once
// A home page's sources over a temporary library, the fake service and a fixed clock and locale
// (Wednesday 16 December 2026, 09:30 UTC, English).
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"

#include "folders/WorkspaceMeetings.h"
#include "ui/home/HomeModel.h"
#include "ui/shell/AppRouter.h"

#include <QTest>
#include <qcoro/qcorotask.h>

namespace velto::test {

class HomeTest : public LibraryTest {
protected:
    FakeServiceClient fake;
    folders::WorkspaceMeetings workspace{fake.client};
    ui::shell::AppRouter router;
    std::optional<accounts::model::AccountState> account;
    bool cloudAllowed = true;
    int upcomingRefreshes = 0;
    int opened = 0;
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc());

    HomeTest() {
        EXPECT_TRUE(fake.listening());
        fake.signIn();
        library->setOwnerId(QStringLiteral("u1"));
        workspace.setScope(QStringLiteral("u1"), QStringLiteral("o1"));
        accounts::model::AccountState state;
        state.user.id = QStringLiteral("u1");
        state.user.firstName = QStringLiteral("Ada");
        state.user.lastName = QStringLiteral("Lovelace");
        state.user.email = QStringLiteral("ada@example.com");
        state.user.emailVerifiedAt = now.addDays(-1);
        account = state;
    }

    std::unique_ptr<ui::home::HomeModel> makeModel(const std::function<void(ui::home::HomeModel::Sources&)>& adjust = {}) {
        ui::home::HomeModel::Sources s;
        s.library = library.get();
        s.workspaceMeetings = &workspace;
        s.router = &router;
        s.client = fake.client.get();
        s.account = [this] { return account; };
        s.cloudAllowed = [this] { return cloudAllowed; };
        s.refreshUpcoming = [this]() -> QCoro::Task<> {
            ++upcomingRefreshes;
            co_return;
        };
        s.trackMeetingOpened = [this] { ++opened; };
        s.now = [this] { return now; };
        s.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        s.zone = QTimeZone::utc();
        s.isOnline = [] { return true; };
        if (adjust) adjust(s);
        return std::make_unique<ui::home::HomeModel>(std::move(s));
    }

    static nlohmann::json workspaceMeeting(const char* id, const char* title, const char* started, const char* user = "u2") {
        return {{"id", id}, {"user_id", user}, {"owner_name", "Sam Lee"}, {"title", title}, {"kind", "meeting"},
                {"started_at", started}, {"duration_seconds", 600}, {"has_note", true}, {"segment_count", 3}};
    }
    store::model::StoredMeeting stored(const char* title, const QDateTime& start, std::optional<QString> remote = std::nullopt,
                         store::model::MeetingKind kind = store::model::MeetingKind::meeting) {
        store::model::StoredMeeting m = meeting(title);
        m.startedAt = start;
        m.endedAt = start.addSecs(600);
        m.remoteId = remote;
        m.kind = kind;
        library->insertMeeting(m);
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET completed_at = started_at, remote_id = ? WHERE id = ?", remote, core::ids::upper(m.id));
        });
        return m;
    }
    template <class T>
    static T finish(QCoro::Task<T> task) {
        return QCoro::waitFor(std::move(task));
    }
    static void finish(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    static bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
};

}  // namespace velto::test
