#include "ui/home/BulkFilingModel.h"

#include "accounts/MeetingAccess.h"
#include "api/APIError.h"
#include "folders/MeetingFiling.h"
#include "core/Strings.h"
#include "folders/FolderMemberships.h"
#include "folders/FolderStore.h"
#include "folders/FollowUndo.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "store/MeetingLibrary.h"
#include "ui/home/HomeModel.h"

#include <QCollator>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <set>

Q_LOGGING_CATEGORY(lcBulkFiling, "velto.home.bulk")

namespace velto::ui::home {

using store::model::MeetingKind;
using store::model::StoredMeeting;

namespace {

std::optional<accounts::model::PolicyFeature> fileRight(const api::WorkspaceMeeting& meeting) {
    if (const auto it = meeting.actions.find(QStringLiteral("file")); it != meeting.actions.end()) return it->second;
    return std::nullopt;
}

// One membership row on the library's database queue; false (and logged) when the write fails.
QCoro::Task<bool> writeMembership(store::MeetingLibrary* library, QUuid id, QString folderId, bool add) {
    if (!library) co_return false;
    auto writing = folders::writeFolderMembership(*library, id, folderId, add);
    const std::optional<QString> failure = co_await writing;
    if (failure) qCWarning(lcBulkFiling) << "A folder membership could not be written:" << *failure;
    co_return !failure;
}

// What the access rules read, over the library and the workspace list.
class StoredMeetingAccess final : public accounts::MeetingAccessLookup {
public:
    StoredMeetingAccess(std::function<bool(const QUuid&)> cloud, std::function<const StoredMeeting*(const QUuid&)> stored,
           const folders::WorkspaceMeetings* workspace)
        : cloud_(std::move(cloud)), stored_(std::move(stored)), workspace_(workspace) {}
    [[nodiscard]] bool isCloudMeeting(const QUuid& meeting) const override { return cloud_(meeting); }
    [[nodiscard]] std::optional<QString> remoteIdentifier(const QUuid& meeting) const override {
        const StoredMeeting* m = stored_(meeting);
        return m ? m->remoteId : std::nullopt;
    }
    [[nodiscard]] std::optional<accounts::ActionMap> workspaceActions(const QString& remote) const override {
        if (!workspace_) return std::nullopt;
        if (const auto m = workspace_->meeting(remote)) return m->actions;
        return std::nullopt;
    }

private:
    std::function<bool(const QUuid&)> cloud_;
    std::function<const StoredMeeting*(const QUuid&)> stored_;
    const folders::WorkspaceMeetings* workspace_;
};

// The delete dialog's hold on the workspace list.
class WorkspaceRemoval final : public ui::meeting::WorkspaceMeetingRemoval {
public:
    explicit WorkspaceRemoval(folders::WorkspaceMeetings* workspace) : workspace_(workspace) {}
    void removeWorkspaceMeeting(const QString& remoteId) override {
        if (workspace_) workspace_->remove(remoteId);
    }

private:
    QPointer<folders::WorkspaceMeetings> workspace_;
};

}  // namespace

BulkFilingModel::BulkFilingModel(HomeModel& home, Sources sources, QObject* parent)
    : QObject(parent),
      home_(home),
      sources_(std::move(sources)),
      rename_(new ui::meeting::RenameMeetingModel(this)),
      delete_(new ui::meeting::DeleteMeetingModel(this)),
      removal_(std::make_unique<WorkspaceRemoval>(sources_.workspaceMeetings)) {
    rename_->setLibrary(sources_.library);
    delete_->setLibrary(sources_.library);
    delete_->setWorkspaceMeetings(removal_.get());
    // Closing the rename alert lets its card go.
    connect(rename_, &ui::meeting::RenameMeetingModel::presentedChanged, this, [this] {
        if (!rename_->isPresented()) setMeetingToRename(std::nullopt);
    });
    if (!sources_.wait) sources_.wait = folders::FollowUndo::monotonicWait();
    if (auto* library = sources_.library)
        connect(library, &store::MeetingLibrary::meetingsChanged, this, [this] {
            byId_.reset();
            cloud_.clear();
            touch();
        });
    if (auto* workspace = sources_.workspaceMeetings) {
        connect(workspace, &folders::WorkspaceMeetings::meetingsChanged, this, &BulkFilingModel::touch);
        connect(workspace, &folders::WorkspaceMeetings::extraChanged, this, &BulkFilingModel::touch);
    }
    if (auto* store = sources_.folders) connect(store, &folders::FolderStore::foldersChanged, this, &BulkFilingModel::touch);
    connect(&home_, &HomeModel::timelineChanged, this, &BulkFilingModel::touch);
    connect(&home_, &HomeModel::selectedChanged, this, &BulkFilingModel::touch);
    connect(&home_, &HomeModel::selectingChanged, this, &BulkFilingModel::touch);
    if (!sources_.isOnline)
        connect(&platform::network::Connectivity::shared(), &platform::network::Connectivity::isOnlineChanged, this,
                &BulkFilingModel::touch);
}

void BulkFilingModel::touch() {
    ++revision_;
    emit changed();
}

bool BulkFilingModel::online() const {
    return sources_.isOnline ? sources_.isOnline() : platform::network::Connectivity::shared().isOnline();
}

void BulkFilingModel::setWorking(bool working) {
    if (working_ == working) return;
    working_ = working;
    touch();
}

void BulkFilingModel::setBulkDone(std::optional<BulkDone> done) {
    if (!done && !bulkDone_) return;
    bulkDone_ = std::move(done);
    emit toastChanged();
}

// ---- Entries ----

const StoredMeeting* BulkFilingModel::storedMeeting(const QUuid& id) const {
    if (!sources_.library) return nullptr;
    if (!byId_) {
        byId_.emplace();
        for (const StoredMeeting& m : sources_.library->meetings())
            if (!byId_->contains(m.id)) byId_->insert(m.id, &m);
    }
    return byId_->value(id, nullptr);
}

bool BulkFilingModel::isCloudMeeting(const QUuid& id) const {
    if (!sources_.library) return false;
    if (const auto it = cloud_.constFind(id); it != cloud_.constEnd()) return *it;
    const bool cloud = sources_.library->isCloudMeeting(id);
    cloud_.insert(id, cloud);
    return cloud;
}

std::optional<api::WorkspaceMeeting> BulkFilingModel::serviceMeeting(const QString& remoteId) const {
    if (const auto it = checkedRows_.find(remoteId); it != checkedRows_.end()) return it->second;
    if (sources_.workspaceMeetings) return sources_.workspaceMeetings->meeting(remoteId);
    return std::nullopt;
}

std::optional<BulkItem> BulkFilingModel::bulkItem(const meeting::MeetingCard& card) const {
    if (card.meetingId) {
        if (const StoredMeeting* stored = storedMeeting(*card.meetingId)) {
            BulkItem item;
            item.id = card.rowKey();
            if (stored->remoteId && isCloudMeeting(stored->id)) item.remoteId = stored->remoteId;
            std::optional<api::WorkspaceMeeting> remote;
            if (item.remoteId) remote = serviceMeeting(*item.remoteId);
            if (remote) item.file = fileRight(*remote);
            item.folderIds = remote && remote->folderIds ? *remote->folderIds : stored->folderIds;
            item.isVoiceNote = stored->kind == MeetingKind::voiceNote;
            return item;
        }
    }
    if (card.workspaceId) {
        std::optional<api::WorkspaceMeeting> remote = serviceMeeting(*card.workspaceId);
        if (!remote) {
            for (const auto& m : home_.topicFilter()->workspace())
                if (m.id == *card.workspaceId) {
                    remote = m;
                    break;
                }
        }
        if (!remote) return std::nullopt;
        BulkItem item;
        item.id = card.rowKey();
        item.remoteId = *card.workspaceId;
        item.file = fileRight(*remote);
        item.folderIds = remote->folderIds.value_or(std::vector<QString>{});
        item.isVoiceNote = remote->kind == QStringLiteral("quick_thought");
        return item;
    }
    return std::nullopt;
}

std::vector<BulkItem> BulkFilingModel::selectedItems() const {
    std::vector<BulkItem> out;
    const QSet<QString>& selected = home_.selected();
    if (selected.isEmpty()) return out;
    // Every card of the timeline, whatever the kind filter hides.
    for (const meeting::MeetingCard& card : home_.timelineCards())
        if (selected.contains(card.rowKey()))
            if (auto item = bulkItem(card)) out.push_back(std::move(*item));
    return out;
}

// ---- Card control ----

QVariantMap BulkFilingModel::cardState(const QString& rowKey) const {
    const meeting::MeetingCard* card = home_.card(rowKey);
    if (!card) return {};
    const bool selecting = home_.selecting();
    const std::optional<BulkItem> item = selecting ? bulkItem(*card) : std::nullopt;
    const accounts::model::PolicyFeature right = item ? folders::BulkFiling::refusal(*item) : api::fallbackFeature();
    const bool selected = home_.selected().contains(rowKey);
    const bool checking = checking_.contains(rowKey);
    const bool checkable = item && item->needsFileCheck() && online();
    bool enabled = true;
    double opacity = 1.0;
    QString tooltip;
    if (selecting) {
        if (right.available)
            enabled = !checking;
        else
            enabled = checkable && !checking;
        if (!right.available && !checkable) opacity = 0.55;
        if (!right.available)
            tooltip = item && item->isVoiceNote ? core::strings::text("mac.home.bulk.voice_note") : right.message.value_or(QString());
    }
    const QString title = card->displayTitle(core::strings::text("mac.home.timeline.row.untitled"));
    return QVariantMap{
        {QStringLiteral("selected"), selected},
        {QStringLiteral("checking"), checking},
        {QStringLiteral("checkable"), checkable},
        {QStringLiteral("available"), right.available},
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("opacity"), opacity},
        {QStringLiteral("tooltip"), tooltip},
        {QStringLiteral("accessibleName"), core::strings::format(selecting ? "mac.home.bulk.select_row" : "mac.home.timeline.open_meeting",
                                                           {title})},
        {QStringLiteral("accessibleValue"),
         selecting ? QString() : card->participantNames.join(QStringLiteral(" & "))},
    };
}

void BulkFilingModel::toggleCard(const QString& rowKey) {
    const meeting::MeetingCard* card = home_.card(rowKey);
    if (!card) return;
    // What a click can reach: a disabled control does nothing.
    if (!cardState(rowKey).value(QStringLiteral("enabled")).toBool()) return;
    const meeting::MeetingCard copy = *card;
    toggleCard(copy, home_.selected().contains(rowKey), home_.selecting() ? bulkItem(copy) : std::nullopt);
}

void BulkFilingModel::toggleCard(const meeting::MeetingCard& card, bool selected, const std::optional<BulkItem>& item) {
    if (!home_.selecting()) {
        home_.openCard(card);
        return;
    }
    if (selected) {
        home_.removeSelected(card.rowKey());
        return;
    }
    if (item && item->needsFileCheck()) {
        checkCard(card, *item->remoteId);
        return;
    }
    home_.insertSelected(card.rowKey());
}

QCoro::Task<void> BulkFilingModel::checkCard(meeting::MeetingCard card, QString remoteId) {
    const QString key = card.rowKey();
    if (checking_.contains(key) || !online() || !sources_.client) co_return;
    const QPointer<BulkFilingModel> self(this);
    checking_.insert(key);
    touch();
    std::optional<api::WorkspaceMeeting> fetched;
    try {
        const folders::MeetingFiling filing(sources_.client);
        auto request = filing.meeting(remoteId);
        fetched = co_await request;
    } catch (const std::exception& error) {
        if (self) qCInfo(lcBulkFiling) << "The rights of a meeting could not be fetched:" << error.what();
    }
    if (!self) co_return;
    if (!fetched) {
        checking_.remove(key);
        touch();
        co_return;
    }
    checkedRows_[remoteId] = *fetched;
    if (auto* workspace = sources_.workspaceMeetings) {
        workspace->remember({*fetched});
        workspace->update(*fetched);
    }
    if (home_.selecting()) {
        const auto item = bulkItem(card);
        if (item && folders::BulkFiling::refusal(*item).available) home_.insertSelected(key);
    }
    checking_.remove(key);
    touch();
}

// ---- Bar and menu ----

QString BulkFilingModel::barText() const { return core::strings::format("mac.home.bulk.selected", {barCount()}); }

bool BulkFilingModel::barOffline() const {
    for (const BulkItem& item : selectedItems())
        if (item.remoteId) return !online();
    return false;
}

bool BulkFilingModel::menuEnabled() const { return barCount() > 0 && !barOffline() && !working_; }

std::vector<BulkFilingModel::MenuEntry> BulkFilingModel::filingMenu(const std::vector<BulkItem>& items) const {
    std::vector<MenuEntry> out;
    if (!sources_.folders) return out;
    std::vector<api::Folder> active = sources_.folders->activeFolders();
    QCollator collator(sources_.locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> names;
    names.reserve(active.size());
    std::vector<size_t> order(active.size());
    for (size_t i = 0; i < active.size(); ++i) {
        order[i] = i;
        names.push_back(active[i].qualifiedName());
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return collator.compare(names[a], names[b]) < 0; });
    for (size_t i : order) {
        const api::Folder& folder = active[i];
        const QString label = folder.visibility == api::FolderVisibility::organization
                                  ? core::strings::format("mac.folders.filing.workspace_folder", {names[i]})
                                  : names[i];
        out.push_back({folder, label, folders::BulkFiling::folderFeature(items, folder)});
    }
    return out;
}

QVariantList BulkFilingModel::filingMenuEntries() const {
    const auto entries = filingMenu(selectedItems());
    if (entries.empty())
        return {QVariantMap{{QStringLiteral("kind"), QStringLiteral("empty")},
                            {QStringLiteral("label"), core::strings::text("mac.folders.filing.empty")}}};
    QVariantList out;
    for (const MenuEntry& entry : entries)
        out.push_back(QVariantMap{{QStringLiteral("kind"), QStringLiteral("folder")},
                                  {QStringLiteral("id"), entry.folder.id},
                                  {QStringLiteral("label"), entry.label},
                                  {QStringLiteral("enabled"), entry.right.available},
                                  {QStringLiteral("tooltip"), entry.right.available ? QString() : entry.right.message.value_or(QString())}});
    return out;
}

void BulkFilingModel::fileInto(const QString& folderId) {
    const auto items = selectedItems();
    for (const MenuEntry& entry : filingMenu(items))
        if (entry.folder.id == folderId) {
            if (!entry.right.available) return;
            fileSelection(items, entry.folder);
            return;
        }
}

// ---- Filing ----

BulkDone BulkFilingModel::failureToast(const api::Folder& folder, const std::exception& error) const {
    return BulkDone{QUuid::createUuid(), core::strings::format("mac.folders.error.change", {folder.name, api::describeError(error)}),
                    std::nullopt, std::nullopt};
}

QCoro::Task<void> BulkFilingModel::fileSelection(std::vector<BulkItem> items, api::Folder folder) {
    const QPointer<BulkFilingModel> self(this);
    const auto plan = folders::BulkFiling::plan(items, folder);
    setWorking(true);
    std::vector<QUuid> locals;
    for (const QString& key : plan.local)
        if (const meeting::MeetingCard* card = home_.card(key); card && card->meetingId) locals.push_back(*card->meetingId);

    std::vector<QString> changed;
    size_t serviceRefused = 0;
    if (!plan.cloud.empty()) {
        if (!sources_.client) {
            setWorking(false);
            co_return;
        }
        try {
            const folders::MeetingFiling filing(sources_.client);
            auto request = filing.fileMany(plan.cloud, folder.id, true);
            const api::FolderMembershipChange answer = co_await request;
            if (!self) co_return;
            changed = answer.added;
            serviceRefused = answer.refused.size();
        } catch (const std::exception& error) {
            if (!self) co_return;
            setBulkDone(failureToast(folder, error));
            setWorking(false);
            co_return;
        }
    }
    auto step = bulkFileStep(locals, changed, folder.id, true);
    const std::vector<QUuid> written = co_await step;
    if (!self) co_return;

    // Only the memberships that were really written count and can be undone.
    const size_t changedCount = written.size() + changed.size();
    const size_t refused = plan.refused.size() + serviceRefused;
    BulkDone done;
    done.id = QUuid::createUuid();
    done.message = changedCount == 0 ? core::strings::format("mac.home.bulk.nothing_new", {folder.name})
                                     : core::strings::countedFormat("mac.home.bulk.added", qlonglong(changedCount), {qlonglong(changedCount), folder.name});
    if (refused > 0) {
        QString line = core::strings::format("mac.home.bulk.refused", {qlonglong(refused)});
        std::set<QString> messages;
        for (const auto& refusal : plan.refused)
            if (refusal.message) messages.insert(*refusal.message);
        if (messages.size() == 1 && serviceRefused == 0) line += QLatin1Char(' ') + *messages.begin();
        done.refusal = line;
    }
    if (changedCount > 0) done.undo = BulkDone::Undo{folder, written, changed, true};
    setBulkDone(std::move(done));
    home_.endSelectModeAfterFiling();

    auto reloading = reloadAfterFiling();
    co_await reloading;
    if (!self) co_return;
    expireBulkDone();
    setWorking(false);
}

void BulkFilingModel::updateFolderIds(const QString& remoteId, const QString& folderId, bool add) {
    if (const auto it = checkedRows_.find(remoteId); it != checkedRows_.end())
        it->second.folderIds = folders::changedFolderIds(it->second.folderIds, folderId, add);
    if (auto* workspace = sources_.workspaceMeetings) folders::updateHeldFolderIds(*workspace, remoteId, folderId, add);
}

QCoro::Task<std::vector<QUuid>> BulkFilingModel::bulkFileStep(std::vector<QUuid> locals, std::vector<QString> remotes,
                                                              QString folderId, bool add) {
    const QPointer<BulkFilingModel> self(this);
    std::vector<QUuid> written;
    store::MeetingLibrary* library = sources_.library;
    for (const QUuid& id : locals) {
        auto writing = writeMembership(library, id, folderId, add);
        const bool ok = co_await writing;
        if (!self) co_return written;
        if (ok) written.push_back(id);
    }
    for (const QString& remote : remotes) {
        updateFolderIds(remote, folderId, add);
        if (!library) continue;
        std::optional<QUuid> local;
        for (const StoredMeeting& m : library->meetings())
            if (m.remoteId == remote) {
                local = m.id;
                break;
            }
        if (!local) continue;
        auto writing = writeMembership(library, *local, folderId, add);
        co_await writing;
        if (!self) co_return written;
    }
    touch();
    co_return written;
}

QCoro::Task<void> BulkFilingModel::reloadAfterFiling() {
    const QPointer<BulkFilingModel> self(this);
    if (auto* store = sources_.folders) {
        auto refreshing = store->refresh();
        co_await refreshing;
        if (!self) co_return;
    }
    auto reloading = reloadTopic();
    co_await reloading;
}

QCoro::Task<void> BulkFilingModel::reloadTopic() {
    TopicFilter* topics = home_.topicFilter();
    if (const auto topic = topics->selected()) {
        auto selecting = topics->select(*topic, sources_.library);
        co_await selecting;
    }
}

void BulkFilingModel::expireBulkDone() {
    if (!bulkDone_) return;
    const QUuid id = bulkDone_->id;
    [](QPointer<BulkFilingModel> self, QUuid id, Wait wait) -> QCoro::Task<void> {
        auto waiting = wait(toastLifetime);
        co_await waiting;
        if (self && self->bulkDone_ && self->bulkDone_->id == id) self->setBulkDone(std::nullopt);
    }(QPointer<BulkFilingModel>(this), id, sources_.wait);
}

QCoro::Task<void> BulkFilingModel::undoBulkFiling() {
    if (!bulkDone_ || !bulkDone_->undo || working_) co_return;
    const QPointer<BulkFilingModel> self(this);
    const BulkDone::Undo undo = *bulkDone_->undo;
    setBulkDone(std::nullopt);
    setWorking(true);
    if (!undo.remotes.empty() && sources_.client) {
        try {
            const folders::MeetingFiling filing(sources_.client);
            auto request = filing.fileMany(undo.remotes, undo.folder.id, !undo.added);
            co_await request;
            if (!self) co_return;
        } catch (const std::exception& error) {
            if (!self) co_return;
            setBulkDone(failureToast(undo.folder, error));
            setWorking(false);
            co_return;
        }
    }
    auto step = bulkFileStep(undo.locals, undo.remotes, undo.folder.id, !undo.added);
    co_await step;
    if (!self) co_return;
    auto reloading = reloadAfterFiling();
    co_await reloading;
    if (!self) co_return;
    setWorking(false);
}

// ---- Select mode ----

void BulkFilingModel::selectModeEntered() {
    setBulkDone(std::nullopt);
    checkedRows_.clear();
    touch();
}

void BulkFilingModel::selectModeLeft() {
    checkedRows_.clear();
    touch();
}

// ---- Row menu ----

QVariantList BulkFilingModel::rowMenu(const QString& rowKey) const {
    const meeting::MeetingCard* card = home_.card(rowKey);
    if (!card || home_.selecting() || !card->meetingId) return {};
    const StoredMeetingAccess lookup([this](const QUuid& id) { return isCloudMeeting(id); },
                        [this](const QUuid& id) { return storedMeeting(id); }, sources_.workspaceMeetings);
    const accounts::MeetingAccess access = accounts::accessForMeeting(card->meetingId, lookup, online());
    QVariantList out;
    if (access.allows(QStringLiteral("rename")))
        out.push_back(QVariantMap{{QStringLiteral("action"), QStringLiteral("rename")},
                                  {QStringLiteral("label"), core::strings::text("mac.home.timeline.rename")},
                                  {QStringLiteral("destructive"), false}});
    if (access.allows(QStringLiteral("delete")))
        out.push_back(QVariantMap{{QStringLiteral("action"), QStringLiteral("delete")},
                                  {QStringLiteral("label"), core::strings::text("mac.home.timeline.delete")},
                                  {QStringLiteral("destructive"), true}});
    return out;
}

void BulkFilingModel::renameCard(const QString& rowKey) {
    if (const meeting::MeetingCard* card = home_.card(rowKey)) setMeetingToRename(*card);
}

void BulkFilingModel::deleteCard(const QString& rowKey) {
    if (const meeting::MeetingCard* card = home_.card(rowKey)) setMeetingToDelete(*card);
}

void BulkFilingModel::setMeetingToRename(std::optional<meeting::MeetingCard> card) {
    if (!card && !meetingToRename_) return;
    meetingToRename_ = std::move(card);
    if (meetingToRename_) {
        rename_->setMeetingId(meetingToRename_->meetingId);
        rename_->setTitle(renameTitle());
        rename_->setPresented(true);
    } else {
        rename_->setPresented(false);
    }
    emit dialogsChanged();
}

void BulkFilingModel::setMeetingToDelete(std::optional<meeting::MeetingCard> card) {
    if (!card && !meetingToDelete_) return;
    meetingToDelete_ = std::move(card);
    delete_->setMeetingId(meetingToDelete_ ? meetingToDelete_->meetingId : std::nullopt);
    delete_->setTitle(deleteTitle());
    emit dialogsChanged();
}

QString BulkFilingModel::renameMeetingId() const {
    return meetingToRename_ ? ui::meeting::meetingIdText(meetingToRename_->meetingId) : QString();
}

QString BulkFilingModel::renameTitle() const {
    return meetingToRename_ ? meetingToRename_->title.value_or(QString()) : QString();
}

QString BulkFilingModel::deleteMeetingId() const {
    return meetingToDelete_ ? ui::meeting::meetingIdText(meetingToDelete_->meetingId) : QString();
}

QString BulkFilingModel::deleteTitle() const {
    return meetingToDelete_ ? meetingToDelete_->displayTitle(core::strings::text("mac.home.detail.untitled")) : QString();
}

}  // namespace velto::ui::home
