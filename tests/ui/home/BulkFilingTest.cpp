// Select mode and bulk filing over a temporary library, the fake service and a controllable toast
// clock: checking a service meeting's right, the failure and result toasts with their expiry and
// undo, the folder menu, cards hidden by the kind filter, failed local writes, the row menu and
// the dialogs it opens.
#include "HomeFixture.h"

#include "core/Strings.h"
#include "folders/FolderStore.h"
#include "ui/home/BulkFilingModel.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::ui::home;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json folderJson(const std::string& id, const std::string& name, json extra = json::object()) {
    json f = {{"id", id}, {"name", name}, {"updated_at", "2025-01-01T00:00:00Z"}, {"is_owner", true},
              {"can_manage", true}, {"member_count", 1}, {"can_file", {{"available", true}}}, {"joined", true}};
    f.update(extra);
    return f;
}

api::Folder folder(const char* id, const char* name) {
    return api::Folder::fromJson(folderJson(id, name));
}

class BulkFilingTest : public test::HomeTest {
protected:
    bool online = true;
    json folderList = json::array();
    // Each toast expiry waits for its own timer; a test starts it to end the wait.
    std::vector<QPointer<QTimer>> expiries;
    folders::FolderStore store{library.get(), fake.client};
    std::unique_ptr<HomeModel> model;

    BulkFilingTest() {
        library->setOrganizationId(QStringLiteral("o1"));
        fake.service.http().script("GET", fake.service.v1(QStringLiteral("folders")),
                                   [this](const HttpRequest&) { return HttpResponse::data(folderList); }, -1);
        model = makeModel([this](HomeModel::Sources& s) {
            s.folders = &store;
            s.isOnline = [this] { return online; };
            s.wait = [this](std::chrono::milliseconds) -> QCoro::Task<void> {
                auto* timer = new QTimer;
                timer->setSingleShot(true);
                timer->start(std::chrono::hours(1));
                expiries.push_back(timer);
                co_await qCoro(timer).waitForTimeout();
                timer->deleteLater();
            };
        });
    }
    ~BulkFilingTest() override {
        model.reset();
        for (const auto& t : expiries)
            if (t) t->start(0);
        QCoreApplication::processEvents();
    }
    BulkFilingModel& bulk() { return *model->bulk(); }
    void listWorkspace(json meetings) {
        fake.service.state["workspace_meetings"] = std::move(meetings);
        finish(workspace.refresh(true));
    }
    void scriptFiling(const char* folderId, json answer, int status = 200) {
        fake.service.http().script("POST", fake.service.v1(QStringLiteral("folders/%1/meetings").arg(folderId)),
                                   status == 200 ? HttpResponse::data(answer)
                                                 : HttpResponse::error(status, QStringLiteral("down"), QStringLiteral("Unavailable")),
                                   -1);
    }
    std::vector<QString> memberships(const QUuid& id) {
        return db->queue().read([&](store::Database& d) { return store::MeetingLibrary::folderIds(d, id); });
    }
    static QString key(const StoredMeeting& m) { return QStringLiteral("local:") + ids::upper(m.id); }
    void waitForCards(size_t n) {
        ASSERT_TRUE(eventually([&] { return model->timelineCards().size() == n; }));
    }
    void expireToast(size_t index) {
        ASSERT_TRUE(expiries.at(index));
        expiries.at(index)->start(0);
        QTest::qWait(5);
    }
};

TEST_F(BulkFilingTest, AServiceCardIsCheckedBeforeItIsSelectedAndAFailedCheckShowsNothing) {
    listWorkspace(json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z"),
                               workspaceMeeting("w2", "Budget", "2026-12-15T09:00:00Z")}));
    waitForCards(2);
    // The list carries no filing right; the meeting itself, fetched, does.
    fake.service.state["workspace_meetings"][0]["actions"] = {{"file", {{"available", true}}}};
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings/w1")),
                               [this](const HttpRequest& r) { return fake.service.http().routeAnswer(r).after(150); });
    model->enterSelectMode();
    bulk().toggleCard(QStringLiteral("workspace:w1"));
    bulk().toggleCard(QStringLiteral("workspace:w1"));  // a second click while it runs checks nothing more
    auto state = bulk().cardState(QStringLiteral("workspace:w1"));
    EXPECT_TRUE(state[QStringLiteral("checking")].toBool());
    EXPECT_FALSE(state[QStringLiteral("enabled")].toBool());
    EXPECT_FALSE(model->isSelected(QStringLiteral("workspace:w1")));
    ASSERT_TRUE(eventually([&] { return model->isSelected(QStringLiteral("workspace:w1")); }));
    EXPECT_FALSE(bulk().isChecking(QStringLiteral("workspace:w1")));
    EXPECT_EQ(fake.service.http().count("GET", fake.service.v1(QStringLiteral("meetings/w1"))), 1);
    EXPECT_EQ(bulk().barCount(), 1);

    // A failed fetch is forgotten: nothing selected, no toast, the card can be clicked again.
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings/w2")),
                               HttpResponse::error(503, QStringLiteral("down"), QStringLiteral("Unavailable")));
    bulk().toggleCard(QStringLiteral("workspace:w2"));
    ASSERT_TRUE(eventually([&] { return !bulk().isChecking(QStringLiteral("workspace:w2")); }));
    EXPECT_FALSE(model->isSelected(QStringLiteral("workspace:w2")));
    EXPECT_FALSE(bulk().hasToast());
    EXPECT_TRUE(bulk().cardState(QStringLiteral("workspace:w2"))[QStringLiteral("enabled")].toBool());

    // Offline the card cannot be checked: disabled and dimmed.
    online = false;
    state = bulk().cardState(QStringLiteral("workspace:w2"));
    EXPECT_FALSE(state[QStringLiteral("checkable")].toBool());
    EXPECT_FALSE(state[QStringLiteral("enabled")].toBool());
    EXPECT_DOUBLE_EQ(state[QStringLiteral("opacity")].toDouble(), 0.55);
}

TEST_F(BulkFilingTest, ACheckThatEndsAfterSelectModeSelectsNothing) {
    listWorkspace(json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")}));
    waitForCards(1);
    fake.service.state["workspace_meetings"][0]["actions"] = {{"file", {{"available", true}}}};
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings/w1")),
                               [this](const HttpRequest& r) { return fake.service.http().routeAnswer(r).after(100); });
    model->enterSelectMode();
    bulk().toggleCard(QStringLiteral("workspace:w1"));
    model->leaveSelectMode();
    ASSERT_TRUE(eventually([&] { return !bulk().isChecking(QStringLiteral("workspace:w1")); }));
    EXPECT_TRUE(model->selected().isEmpty());
}

TEST_F(BulkFilingTest, AFailedServiceCallKeepsTheSelectionAndAToastThatNeverExpires) {
    json w1 = workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z");
    w1["actions"] = {{"file", {{"available", true}}}};
    listWorkspace(json::array({w1}));
    const StoredMeeting local = stored("Standup", now.addSecs(-600));
    waitForCards(2);
    scriptFiling("f1", {}, 503);
    model->enterSelectMode();
    bulk().toggleCard(QStringLiteral("workspace:w1"));
    bulk().toggleCard(key(local));
    ASSERT_EQ(bulk().barCount(), 2);

    finish(bulk().fileSelection(bulk().selectedItems(), folder("f1", "Plans")));
    ASSERT_TRUE(bulk().hasToast());
    EXPECT_TRUE(bulk().toastMessage().startsWith(strings::format("mac.folders.error.change", {"Plans", ""})));
    EXPECT_FALSE(bulk().toastHasUndo());
    EXPECT_TRUE(model->selecting());
    EXPECT_EQ(model->selectedCount(), 2);
    EXPECT_TRUE(memberships(local.id).empty());  // not even the local meeting was filed
    EXPECT_FALSE(bulk().working());
    EXPECT_TRUE(expiries.empty());

    model->leaveSelectMode();
    EXPECT_TRUE(bulk().hasToast());  // leaving keeps it; entering again clears it
    model->enterSelectMode();
    EXPECT_FALSE(bulk().hasToast());
}

TEST_F(BulkFilingTest, FilingWritesWhatItCanCountsOnlyThatAndUndoesIt) {
    json w1 = workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z");
    w1["actions"] = {{"file", {{"available", true}}}};
    json w2 = workspaceMeeting("w2", "Budget", "2026-12-15T09:00:00Z");
    w2["actions"] = {{"file", {{"available", true}}}};
    listWorkspace(json::array({w1, w2}));
    const StoredMeeting kept = stored("Standup", now.addSecs(-600));
    const StoredMeeting refused = stored("Retro", now.addSecs(-1200));
    const StoredMeeting note = stored("Idea", now.addSecs(-1800), std::nullopt, MeetingKind::voiceNote);
    // The database refuses the membership of one meeting.
    write([&](store::Database& d) {
        d.execute("CREATE TRIGGER refuse BEFORE INSERT ON folder_memberships WHEN NEW.meeting_id = '" +
                  ids::upper(refused.id).toStdString() + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    waitForCards(5);
    scriptFiling("f1", {{"added", {"w1"}}, {"removed", json::array()}, {"refused", {{{"meeting_id", "w2"}, {"reason", "not_yours"}}}}});
    model->enterSelectMode();
    for (const QString& k : {QStringLiteral("workspace:w1"), QStringLiteral("workspace:w2"), key(kept), key(refused), key(note)})
        bulk().toggleCard(k);
    EXPECT_EQ(model->selectedCount(), 4);  // the voice note cannot be selected
    EXPECT_EQ(bulk().cardState(key(note))[QStringLiteral("tooltip")].toString(), strings::text("mac.home.bulk.voice_note"));
    // Hidden by the kind filter, still selected, counted and filed.
    model->setConversationFilter(ui::kit::ConversationFilter::voiceNotes);
    EXPECT_EQ(bulk().barCount(), 4);

    finish(bulk().fileSelection(bulk().selectedItems(), folder("f1", "Plans")));
    EXPECT_EQ(bulk().toastMessage(), strings::format("mac.home.bulk.added", {2, "Plans"}));
    EXPECT_EQ(bulk().toastRefusal(), strings::format("mac.home.bulk.refused", {1}));
    ASSERT_TRUE(bulk().bulkDone()->undo);
    EXPECT_EQ(bulk().bulkDone()->undo->locals, std::vector<QUuid>{kept.id});
    EXPECT_EQ(bulk().bulkDone()->undo->remotes, std::vector<QString>{"w1"});
    EXPECT_EQ(memberships(kept.id), std::vector<QString>{"f1"});
    EXPECT_FALSE(model->selecting());
    EXPECT_TRUE(model->selected().isEmpty());
    EXPECT_EQ(workspace.meeting("w1")->folderIds, std::optional(std::vector<QString>{"f1"}));
    ASSERT_EQ(expiries.size(), 1u);

    fake.service.http().script("POST", fake.service.v1(QStringLiteral("folders/f1/meetings/remove")),
                               HttpResponse::data({{"added", json::array()}, {"removed", {"w1"}}, {"refused", json::array()}}));
    finish(bulk().undoBulkFiling());
    EXPECT_FALSE(bulk().hasToast());
    EXPECT_TRUE(memberships(kept.id).empty());
    EXPECT_EQ(workspace.meeting("w1")->folderIds, std::optional(std::vector<QString>{}));
    EXPECT_EQ(fake.service.http().count("POST", fake.service.v1(QStringLiteral("folders/f1/meetings/remove"))), 1);
}

TEST_F(BulkFilingTest, AFailedUndoReplacesTheResultToast) {
    json w1 = workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z");
    w1["actions"] = {{"file", {{"available", true}}}};
    listWorkspace(json::array({w1}));
    waitForCards(1);
    scriptFiling("f1", {{"added", {"w1"}}, {"removed", json::array()}, {"refused", json::array()}});
    model->enterSelectMode();
    bulk().toggleCard(QStringLiteral("workspace:w1"));
    finish(bulk().fileSelection(bulk().selectedItems(), folder("f1", "Plans")));
    ASSERT_TRUE(bulk().toastHasUndo());
    fake.service.http().script("POST", fake.service.v1(QStringLiteral("folders/f1/meetings/remove")),
                               HttpResponse::error(503, QStringLiteral("down"), QStringLiteral("Unavailable")));
    finish(bulk().undoBulkFiling());
    ASSERT_TRUE(bulk().hasToast());
    EXPECT_FALSE(bulk().toastHasUndo());
    EXPECT_TRUE(bulk().toastMessage().startsWith(strings::format("mac.folders.error.change", {"Plans", ""})));
    EXPECT_EQ(workspace.meeting("w1")->folderIds, std::optional(std::vector<QString>{"f1"}));
}

TEST_F(BulkFilingTest, AnOlderExpiryLeavesANewerToastAlone) {
    const StoredMeeting a = stored("Standup", now.addSecs(-600));
    const StoredMeeting b = stored("Retro", now.addSecs(-1200));
    waitForCards(2);
    model->enterSelectMode();
    bulk().toggleCard(key(a));
    finish(bulk().fileSelection(bulk().selectedItems(), folder("f1", "Plans")));
    const QUuid first = bulk().bulkDone()->id;
    model->enterSelectMode();  // clears the first toast; its expiry still waits
    bulk().toggleCard(key(b));
    finish(bulk().fileSelection(bulk().selectedItems(), folder("f1", "Plans")));
    ASSERT_TRUE(bulk().hasToast());
    EXPECT_NE(bulk().bulkDone()->id, first);
    ASSERT_EQ(expiries.size(), 2u);
    expireToast(0);
    EXPECT_TRUE(bulk().hasToast());
    expireToast(1);
    EXPECT_FALSE(bulk().hasToast());

    // Everything already in the folder: nothing new, no undo, still an expiry.
    model->enterSelectMode();
    bulk().toggleCard(key(a));
    finish(bulk().fileSelection(bulk().selectedItems(), folder("f1", "Plans")));
    EXPECT_EQ(bulk().toastMessage(), strings::format("mac.home.bulk.nothing_new", {"Plans"}));
    EXPECT_FALSE(bulk().toastHasUndo());
    EXPECT_TRUE(bulk().toastRefusal().isEmpty());
    EXPECT_EQ(expiries.size(), 3u);
}

TEST_F(BulkFilingTest, TheFolderMenuListsActiveFoldersByNameAndTheirRights) {
    const StoredMeeting a = stored("Standup", now.addSecs(-600));
    waitForCards(1);
    model->enterSelectMode();
    bulk().toggleCard(key(a));
    const auto menu = bulk().filingMenuEntries();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0].toMap()[QStringLiteral("label")].toString(), strings::text("mac.folders.filing.empty"));

    folderList = json::array({folderJson("f1", "beta"), folderJson("f2", "Alpha", {{"can_file", {{"available", false}, {"message", "Read only"}}}}),
                              folderJson("f3", "alpha", {{"visibility", "organization"}}),
                              folderJson("f4", "Old", {{"archived_at", "2025-06-01T00:00:00Z"}})});
    finish(store.refresh());
    ASSERT_EQ(store.folders().size(), 4u);
    QStringList ids;
    const auto entries = bulk().filingMenu(bulk().selectedItems());
    for (const auto& e : entries) ids << e.folder.id;
    // "Alpha" and "alpha" compare equal and keep the store's order, whatever it is.
    std::vector<QString> storeOrder;
    for (const auto& f : store.activeFolders()) storeOrder.push_back(f.id);
    const auto f2 = std::find(storeOrder.begin(), storeOrder.end(), "f2") - storeOrder.begin();
    const auto f3 = std::find(storeOrder.begin(), storeOrder.end(), "f3") - storeOrder.begin();
    EXPECT_EQ(ids, f2 < f3 ? QStringList({"f2", "f3", "f1"}) : QStringList({"f3", "f2", "f1"}));
    for (const auto& e : entries) {
        if (e.folder.id == "f3") EXPECT_EQ(e.label, strings::format("mac.folders.filing.workspace_folder", {"alpha"}));
        // Only local meetings are selected: the folder's own right does not limit them.
        EXPECT_TRUE(e.right.available) << e.folder.id.toStdString();
    }
}

TEST_F(BulkFilingTest, TheRowMenuFollowsTheMeetingsAccess) {
    listWorkspace(json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")}));
    const StoredMeeting own = stored("Standup", now.addSecs(-600));
    const StoredMeeting cloud = stored("Synced", now.addSecs(-1200), QStringLiteral("w9"));
    write([&](store::Database& d) { d.execute("UPDATE meetings SET mode = 'cloud' WHERE id = ?", ids::upper(cloud.id)); });
    waitForCards(3);
    const auto actions = [&](const QString& k) {
        QStringList out;
        for (const auto& e : bulk().rowMenu(k)) out << e.toMap()[QStringLiteral("action")].toString();
        return out;
    };
    EXPECT_EQ(actions(key(own)), QStringList({"rename", "delete"}));
    EXPECT_TRUE(actions(QStringLiteral("workspace:w1")).isEmpty());
    EXPECT_TRUE(actions(key(cloud)).isEmpty());  // its service meeting is not loaded: no actions
    online = false;
    EXPECT_EQ(actions(key(own)), QStringList({"rename", "delete"}));
    online = true;
    model->enterSelectMode();
    EXPECT_TRUE(actions(key(own)).isEmpty());
}

TEST_F(BulkFilingTest, TheDialogsGetTheCardsIdAndTitle) {
    listWorkspace(json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")}));
    const StoredMeeting note = stored(nullptr, now.addSecs(-600), std::nullopt, MeetingKind::voiceNote);
    const StoredMeeting untitled = stored(nullptr, now.addSecs(-1200));
    waitForCards(3);
    bulk().deleteCard(QStringLiteral("workspace:w1"));
    EXPECT_TRUE(bulk().deleting());
    EXPECT_TRUE(bulk().deleteMeetingId().isEmpty());
    EXPECT_EQ(bulk().deleteTitle(), "Roadmap");
    bulk().deleteCard(key(note));
    EXPECT_EQ(bulk().deleteTitle(), strings::text("mac.recording.voice_note_title"));
    EXPECT_EQ(bulk().deleteMeetingId(), ids::upper(note.id));
    bulk().deleteCard(key(untitled));
    EXPECT_EQ(bulk().deleteTitle(), strings::text("mac.home.detail.untitled"));
    bulk().dismissDelete();
    EXPECT_FALSE(bulk().deleting());
    EXPECT_TRUE(bulk().deleteTitle().isEmpty());
    bulk().renameCard(key(untitled));
    EXPECT_TRUE(bulk().renaming());
    EXPECT_TRUE(bulk().renameTitle().isEmpty());
    EXPECT_EQ(bulk().renameMeetingId(), ids::upper(untitled.id));
    EXPECT_TRUE(bulk().renameModel()->isPresented());
    EXPECT_TRUE(bulk().renameModel()->newTitle().isEmpty());
    bulk().renameModel()->cancel();
    EXPECT_FALSE(bulk().renaming());
    bulk().deleteCard(key(note));
    EXPECT_EQ(bulk().deleteModel()->meetingId(), std::optional(note.id));
}

TEST(BulkFolderIds, AddSortsWithoutDuplicatesAndRemoveKeepsTheOrder) {
    EXPECT_EQ(changedFolderIds(std::nullopt, "b", true), (std::vector<QString>{"b"}));
    EXPECT_EQ(changedFolderIds(std::vector<QString>{"c", "a"}, "b", true), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(changedFolderIds(std::vector<QString>{"a", "b"}, "b", true), (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(changedFolderIds(std::vector<QString>{"c", "b", "a", "b"}, "b", false), (std::vector<QString>{"c", "a"}));
}

}  // namespace
