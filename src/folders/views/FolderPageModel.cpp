#include "folders/views/FolderPageModel.h"
#include "api/WorkspaceClient.h"

#include "api/APIError.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "folders/views/FirstLines.h"
#include "folders/views/FoldersPageModel.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/search/SearchRows.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace velto::folders::views {

FolderPageModel::FolderPageModel(FolderViewServices services, QString folderId, QObject* parent)
    : QObject(parent), services_(std::move(services)), folderId_(std::move(folderId)) {
    if (auto* store = services_.store) {
        for (auto signal : {&FolderStore::foldersChanged, &FolderStore::browseChanged, &FolderStore::detailsChanged,
                            &FolderStore::summariesChanged, &FolderStore::problemChanged, &FolderStore::fetchedChanged})
            connect(store, signal, this, &FolderPageModel::changed);
        // A folder the store did not hold when the page showed loads once the store learns it.
        connect(store, &FolderStore::foldersChanged, this, [this] {
            if (waitsForFolder_ && found()) show();
        });
        connect(store, &FolderStore::detailsChanged, this, [this] {
            if (waitsForFolder_ && found()) show();
        });
    }
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &FolderPageModel::changed);
    // The application as a GUI one (qGuiApp casts whatever runs, a plain core application too).
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && found()) load();
        });
}

std::optional<api::Folder> FolderPageModel::folder() const {
    return services_.store ? services_.store->folder(folderId_) : std::nullopt;
}

// ---- The header ----

QString FolderPageModel::name() const {
    const auto f = folder();
    return f ? f->name : QString();
}

QString FolderPageModel::description() const {
    const auto f = folder();
    return f ? f->description.value_or(QString()) : QString();
}

QString FolderPageModel::accessLabel() const {
    const auto f = folder();
    if (!f) return {};
    if (f->audience) return *f->audience;
    return core::strings::text(f->visibility == api::FolderVisibility::organization ? "mac.folders.detail.workspace_folder"
                                                                             : "mac.folders.people.access_members");
}

QString FolderPageModel::accessIcon() const {
    const auto f = folder();
    return f && f->visibility == api::FolderVisibility::isPrivate ? QStringLiteral("lock") : QStringLiteral("person.2");
}

int64_t FolderPageModel::meetingCount() const {
    if (continuity_) return int64_t(continuity_->meetings.size());
    if (services_.store)
        if (const auto it = services_.store->summaries().find(folderId_); it != services_.store->summaries().end())
            return it->second.meetings;
    const auto f = folder();
    return f ? f->meetingCount : 0;
}

QString FolderPageModel::meetingsChip() const {
    return core::strings::format("mac.folders.page.row.meetings", qlonglong(meetingCount()));
}

bool FolderPageModel::showsAutoAdd() const {
    const auto f = folder();
    return f && !f->calendarUids.empty();
}

bool FolderPageModel::archived() const {
    const auto f = folder();
    return f && f->isArchived();
}

bool FolderPageModel::showsJoin() const {
    const auto f = folder();
    return f && (f->canJoin.available || f->canFile.isJoinAction());
}

QString FolderPageModel::joinTitle() const {
    const auto f = folder();
    if (f && f->canFile.isJoinAction()) return f->canFile.action->label;
    return core::strings::text("mac.folders.join.button");
}

QString FolderPageModel::joinMessage() const {
    const auto f = folder();
    return f && f->canFile.isJoinAction() ? f->canFile.message.value_or(QString()) : QString();
}

QString FolderPageModel::joinAccessibleName() const { return core::strings::format("mac.folders.join.accessibility", {name()}); }

bool FolderPageModel::showsAdd() const { return !archived() && hasMeetings(); }

bool FolderPageModel::canManage() const {
    const auto f = folder();
    return f && f->canManage;
}

bool FolderPageModel::showsLeave() const {
    const auto f = folder();
    return f && f->canLeave.available;
}

// ---- Panels and dialogs ----

QString FolderPageModel::panelTitle() const {
    if (panel_ == u"filing") return core::strings::text("mac.folders.detail.filing");
    if (panel_ == u"sharing") return core::strings::format("mac.folders.detail.share_title", {name()});
    return {};
}

void FolderPageModel::openPanel(const QString& name) {
    const QString next = name == u"sharing" || name == u"filing" ? name : QString();
    const auto f = folder();
    if (next == panel_ || (!next.isEmpty() && !f)) return;
    panel_ = next;
    // The people section starts afresh with each sharing panel.
    if (people_) people_->deleteLater();
    people_ = next == u"sharing" ? new FolderPeopleModel(services_, *f, this) : nullptr;
    emit panelChanged();
}

QString FolderPageModel::seriesTitle(const QString& uid) const {
    if (services_.nextEvent)
        if (const auto next = services_.nextEvent(); next && next->iCalUID && *next->iCalUID == uid) return next->title;
    if (continuity_ && !continuity_->meetings.empty() && continuity_->meetings.front().title)
        return *continuity_->meetings.front().title;
    return core::strings::text("mac.folders.detail.recurring_fallback");
}

QVariantList FolderPageModel::seriesRows() const {
    QVariantList rows;
    const auto f = folder();
    if (!f) return rows;
    for (const auto& uid : f->calendarUids)
        rows << QVariantMap{{QStringLiteral("uid"), uid}, {QStringLiteral("title"), seriesTitle(uid)}};
    return rows;
}

bool FolderPageModel::showsRecap() const { return services_.store && services_.store->hasFetched(folderId_); }

void FolderPageModel::setAddingMeetings(bool adding) {
    if (adding == addingMeetings_) return;
    addingMeetings_ = adding;
    emit addingMeetingsChanged();
    // The picker closed: what it filed shows.
    if (!adding) load();
}

FolderMeetingPickerModel* FolderPageModel::meetingPicker() {
    auto* picker = new FolderMeetingPickerModel(services_, folderId_);
    QQmlEngine::setObjectOwnership(picker, QQmlEngine::JavaScriptOwnership);
    picker->readFirstLines();
    return picker;
}

QString FolderPageModel::deleteTitle() const { return core::strings::format("mac.folders.detail.delete_title", {name()}); }

QString FolderPageModel::deleteMessage() const {
    const QString message = core::strings::text("mac.folders.detail.delete_message");
    const auto f = folder();
    if (!f || f->subfolderCount < 1) return message;
    return message + QLatin1Char(' ') + core::strings::format("mac.folders.detail.delete_subfolders", qlonglong(f->subfolderCount));
}

QString FolderPageModel::leaveTitle() const { return core::strings::format("mac.folders.leave.confirm_title", {name()}); }

// ---- Loading ----

void FolderPageModel::show() {
    waitsForFolder_ = !found();
    if (!waitsForFolder_) load();
}

QCoro::Task<void> FolderPageModel::load() {
    if (!services_.store) co_return;
    const QPointer<FolderPageModel> self(this);
    const QPointer<FolderStore> store(services_.store);
    const bool hadDetail = store->details().count(folderId_) > 0;
    auto loading = store->loadDetail(folderId_);
    const bool exists = co_await loading;
    if (!self || !store) co_return;
    if (!exists) {
        if (hadDetail) goBack();
        co_return;
    }
    auto reading = store->continuity(folderId_, std::nullopt, false);
    FolderContinuity continuity = co_await reading;
    if (!self) co_return;
    continuity_ = continuity;
    emit changed();
    emit meetingsChanged();
    co_await readFirstLines(std::move(continuity));
}

void FolderPageModel::setContinuity(FolderContinuity continuity) {
    continuity_ = std::move(continuity);
    emit changed();
    emit meetingsChanged();
}

QCoro::Task<void> FolderPageModel::readFirstLines(FolderContinuity continuity) {
    if (!services_.library) co_return;
    const QPointer<FolderPageModel> self(this);
    const auto token = lines_.advance();
    std::vector<std::pair<QString, QUuid>> locals;
    for (const auto& m : continuity.meetings)
        if (m.localId) locals.emplace_back(m.id, *m.localId);
    if (locals.empty()) {
        firstLines_.clear();
        co_return;
    }
    auto reading = readFirstTranscriptLines(*services_.library, std::move(locals));
    QHash<QString, QString> lines = co_await reading;
    if (!self || !lines_.isCurrent(token)) co_return;
    firstLines_ = std::move(lines);
    emit meetingsChanged();
}

void FolderPageModel::goBack() {
    if (services_.router) services_.router->goBack();
}

// ---- The meetings ----

void FolderPageModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    emit meetingsChanged();
}

std::vector<FolderContinuity::Meeting> FolderPageModel::filteredMeetings() const {
    if (!continuity_) return {};
    const QString q = query_.trimmed();
    if (q.isEmpty()) return continuity_->meetings;
    const QString untitled = core::strings::text("mac.folders.detail.untitled");
    std::vector<FolderContinuity::Meeting> out;
    for (const auto& m : continuity_->meetings) {
        if (containsIgnoringCase(m.title.value_or(untitled), q)) {
            out.push_back(m);
            continue;
        }
        if (!m.localId) continue;
        if (const auto it = firstLines_.constFind(m.id); it != firstLines_.cend() && containsIgnoringCase(*it, q))
            out.push_back(m);
    }
    return out;
}

QVariantList FolderPageModel::meetingRows() const {
    QVariantList rows;
    const QString untitled = core::strings::text("mac.folders.detail.untitled");
    for (const auto& m : filteredMeetings()) {
        const QString title = m.title.value_or(untitled);
        rows << QVariantMap{
            {QStringLiteral("id"), m.id},
            {QStringLiteral("title"), title},
            {QStringLiteral("line"), m.localId ? firstLines_.value(m.id) : QString()},
            {QStringLiteral("start"), ui::shell::search::SearchRows::startText(m.startedAt)},
            {QStringLiteral("openName"), core::strings::format("mac.folders.detail.open_meeting", {title})},
        };
    }
    return rows;
}

void FolderPageModel::openMeeting(const QString& meetingId) {
    if (openingMeeting_ || !continuity_) return;
    std::optional<FolderContinuity::Meeting> meeting;
    for (const auto& m : continuity_->meetings)
        if (m.id == meetingId) meeting = m;
    if (!meeting) return;
    failedMeeting_.reset();
    meetingError_.reset();
    auto fail = [&](const QString& text) {
        failedMeeting_ = meeting->id;
        meetingError_ = text;
        emit rowStateChanged();
    };
    auto track = [this] {
        if (services_.trackMeetingOpened) services_.trackMeetingOpened();
        else diagnostics::analytics::trackMeetingOpened(diagnostics::analytics::MeetingOpenSource::folder);
    };
    if (!meeting->localId) {
        if (!online()) return fail(core::strings::text("mac.folders.detail.load_offline"));
        openingMeeting_ = meeting->id;
        emit rowStateChanged();
        fetchWorkspaceMeeting(meeting->id, opening_.advance());
        return;
    }
    if (!services_.library || !services_.library->storedMeeting(*meeting->localId))
        return fail(core::strings::text("mac.folders.detail.load_failed"));
    emit rowStateChanged();
    track();
    if (auto* router = services_.router) {
        const QUuid id = *meeting->localId;
        router->withAnimation([&] { router->openMeeting(id, QString(), std::nullopt); });
    }
}

QCoro::Task<void> FolderPageModel::fetchWorkspaceMeeting(QString meetingId, core::Generation::Token token) {
    const QPointer<FolderPageModel> self(this);
    const auto client = services_.store ? services_.store->client() : nullptr;
    std::optional<api::WorkspaceMeeting> fetched;
    QString error;
    if (client) {
        try {
            auto request = api::areaOf<api::WorkspaceClient>(client.get())->workspaceMeeting(meetingId);
            fetched = co_await request;
        } catch (const std::exception& e) {
            error = api::describeError(e);
        }
    }
    if (!self) co_return;
    // A row that left meanwhile ended this opening: nothing follows its answer.
    if (!opening_.isCurrent(token)) co_return;
    openingMeeting_.reset();
    if (fetched) {
        if (services_.workspaceMeetings) services_.workspaceMeetings->remember({*fetched});
        if (services_.trackMeetingOpened) services_.trackMeetingOpened();
        else diagnostics::analytics::trackMeetingOpened(diagnostics::analytics::MeetingOpenSource::folder);
        if (auto* router = services_.router) {
            const QString id = fetched->id;
            router->withAnimation([&] { router->openWorkspaceMeeting(id); });
        }
    } else {
        failedMeeting_ = meetingId;
        meetingError_ = core::strings::text("mac.folders.detail.load_failed") + QLatin1Char(' ') + error;
    }
    emit rowStateChanged();
}

void FolderPageModel::rowGone(const QString& meetingId) {
    if (openingMeeting_ != meetingId) return;
    opening_.advance();
    openingMeeting_.reset();
    emit rowStateChanged();
}

// ---- The folder's own actions ----

void FolderPageModel::rename(const QString& newName) {
    const auto f = folder();
    if (!f || !services_.store) return;
    services_.store->rename(*f, newName);
}

void FolderPageModel::toggleArchived() {
    const auto f = folder();
    if (!f || !services_.store || !f->canManage || !online()) return;
    services_.store->setArchived(*f, !f->isArchived());
}

void FolderPageModel::join() {
    const auto f = folder();
    if (!f || !services_.store || !showsJoin() || !online()) return;
    services_.store->join(*f);
}

void FolderPageModel::stopFollowing(const QString& seriesUid) {
    const auto f = folder();
    if (!f || !services_.store || !f->canManage || !online()) return;
    services_.store->stopFilingSeries(seriesUid, *f);
}

QCoro::Task<void> FolderPageModel::deleteFolder() {
    const auto f = folder();
    if (!f || !services_.store) co_return;
    const QPointer<ui::shell::AppRouter> router(services_.router);
    auto deleting = services_.store->deleteFolder(*f);
    const bool deleted = co_await deleting;
    // A failed deletion stays, with the store's problem on the page.
    if (deleted && router) router->goBack();
}

QCoro::Task<void> FolderPageModel::leave() {
    const auto f = folder();
    if (!f || !services_.store) co_return;
    const QPointer<ui::shell::AppRouter> router(services_.router);
    auto leaving = services_.store->leave(*f);
    const bool stillOpen = co_await leaving;
    if (!stillOpen && router) router->goBack();
}

}  // namespace velto::folders::views
