#include "folders/views/FolderMeetingPickerModel.h"

#include "api/APIError.h"
#include "api/FolderClient.h"
#include "api/WorkspaceClient.h"
#include "core/Ids.h"
#include "core/Strings.h"
#include "folders/FolderMemberships.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "store/MeetingLibrary.h"
#include "folders/views/FirstLines.h"
#include "ui/kit/DateFormats.h"

#include <QPointer>
#include <algorithm>

namespace velto::folders::views {

using store::model::MeetingKind;
using store::model::StoredMeeting;

namespace {

std::optional<accounts::model::PolicyFeature> fileAction(const api::WorkspaceMeeting& meeting) {
    const auto it = meeting.actions.find(QStringLiteral("file"));
    if (it == meeting.actions.end()) return std::nullopt;
    return it->second;
}

QString untitled() { return core::strings::text("mac.folders.detail.untitled"); }

}  // namespace

FolderMeetingPickerModel::FolderMeetingPickerModel(FolderViewServices services, QString folderId, QObject* parent)
    : QObject(parent), services_(std::move(services)), folderId_(std::move(folderId)) {
    if (services_.store) connect(services_.store, &FolderStore::foldersChanged, this, &FolderMeetingPickerModel::invalidate);
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &FolderMeetingPickerModel::changed);
    if (services_.workspaceMeetings) {
        connect(services_.workspaceMeetings, &WorkspaceMeetings::meetingsChanged, this, &FolderMeetingPickerModel::invalidate);
        connect(services_.workspaceMeetings, &WorkspaceMeetings::extraChanged, this, &FolderMeetingPickerModel::invalidate);
        connect(services_.workspaceMeetings, &WorkspaceMeetings::hasMoreChanged, this, &FolderMeetingPickerModel::changed);
    }
    if (services_.library)
        connect(services_.library, &store::MeetingLibrary::meetingsChanged, this, &FolderMeetingPickerModel::invalidate);
}

std::optional<api::Folder> FolderMeetingPickerModel::folder() const {
    return services_.store ? services_.store->folder(folderId_) : std::nullopt;
}

QString FolderMeetingPickerModel::title() const {
    const auto f = folder();
    return core::strings::format("mac.folders.picker.title", {f ? f->name : QString()});
}

QString FolderMeetingPickerModel::audience() const {
    const auto f = folder();
    return f && f->audience ? *f->audience : QString();
}

void FolderMeetingPickerModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit changed();
}

void FolderMeetingPickerModel::invalidate() {
    candidates_.reset();
    emit changed();
}

const std::vector<FolderMeetingPickerModel::Candidate>& FolderMeetingPickerModel::candidates() const {
    if (!candidates_) candidates_ = makeCandidates();
    return *candidates_;
}

std::vector<FolderMeetingPickerModel::Candidate> FolderMeetingPickerModel::makeCandidates() const {
    static const std::vector<StoredMeeting> noMeetings;
    static const std::vector<api::WorkspaceMeeting> noWorkspace;
    const auto& stored = services_.library ? services_.library->meetings() : noMeetings;
    const auto& workspace = services_.workspaceMeetings ? services_.workspaceMeetings->meetings() : noWorkspace;
    const auto merged = api::mergeWorkspaceMeetings(
        stored, workspace, [](const StoredMeeting& m) { return m.remoteId; },
        [](const StoredMeeting& m) { return m.startedAt; });
    std::vector<Candidate> out;
    out.reserve(merged.size());
    for (const auto& entry : merged) {
        Candidate c;
        if (entry.workspace) {
            const auto& w = *entry.workspace;
            if (w.kind == u"quick_thought") continue;
            c.id = QStringLiteral("remote:") + w.id;
            c.title = w.isUntitled || w.title.isEmpty() ? untitled() : w.title;
            c.date = w.startedAt;
            c.filing = {c.id, w.id, fileAction(w), w.folderIds.value_or(std::vector<QString>{}), false};
        } else if (entry.local) {
            const auto& m = *entry.local;
            if (m.kind == MeetingKind::voiceNote) continue;
            c.id = QStringLiteral("local:") + core::ids::upper(m.id);
            c.title = m.displayTitle(untitled());
            c.date = m.startedAt;
            c.localId = m.id;
            std::optional<QString> remote;
            if (m.remoteId && services_.library->isCloudMeeting(m.id)) remote = m.remoteId;
            std::optional<api::WorkspaceMeeting> held;
            if (remote && services_.workspaceMeetings) held = services_.workspaceMeetings->meeting(*remote);
            c.filing = {c.id, remote, held ? fileAction(*held) : std::nullopt,
                        held && held->folderIds ? *held->folderIds : m.folderIds, false};
        } else {
            continue;
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<FolderMeetingPickerModel::Candidate> FolderMeetingPickerModel::available() const {
    std::vector<Candidate> out;
    for (const auto& c : candidates())
        if (std::find(c.filing.folderIds.begin(), c.filing.folderIds.end(), folderId_) == c.filing.folderIds.end())
            out.push_back(c);
    return out;
}

std::vector<FolderMeetingPickerModel::Candidate> FolderMeetingPickerModel::shown() const {
    const QString q = query_.trimmed();
    if (q.isEmpty()) return available();
    std::vector<Candidate> out;
    for (auto& c : available())
        if (c.title.contains(q, Qt::CaseInsensitive)) out.push_back(std::move(c));
    return out;
}

std::vector<FolderMeetingPickerModel::Candidate> FolderMeetingPickerModel::selectedCandidates() const {
    std::vector<Candidate> out;
    for (auto& c : available())
        if (selected_.contains(c.id)) out.push_back(std::move(c));
    return out;
}

bool FolderMeetingPickerModel::selectable(const Candidate& candidate) const {
    const auto f = folder();
    if (!f) return false;
    if (!BulkFiling::folderFeature(std::vector{candidate.filing}, *f).available) return false;
    return BulkFiling::refusal(candidate.filing).available || candidate.filing.needsFileCheck();
}

QVariantList FolderMeetingPickerModel::rowList() const {
    QVariantList out;
    const auto f = folder();
    for (const auto& c : shown()) {
        QString tooltip;
        if (f) {
            const auto folderRight = BulkFiling::folderFeature(std::vector{c.filing}, *f);
            const auto itemRight = BulkFiling::refusal(c.filing);
            tooltip = folderRight.message.value_or(itemRight.message.value_or(QString()));
        }
        QVariantMap row;
        row.insert(QStringLiteral("id"), c.id);
        row.insert(QStringLiteral("title"), c.title);
        row.insert(QStringLiteral("line"), c.localId ? firstLines_.value(c.id) : QString());
        row.insert(QStringLiteral("date"), ui::kit::formats::abbreviatedDate(c.date) + QStringLiteral(", ") +
                                               ui::kit::formats::shortTime(c.date, QLocale(), QTimeZone::systemTimeZone()));
        row.insert(QStringLiteral("enabled"), selectable(c) && !working_ && !checking_.contains(c.id) && online());
        row.insert(QStringLiteral("selected"), selected_.contains(c.id));
        row.insert(QStringLiteral("checking"), checking_.contains(c.id));
        row.insert(QStringLiteral("tooltip"), tooltip);
        out << row;
    }
    return out;
}

QString FolderMeetingPickerModel::placeholder() const {
    if (!shown().empty()) return {};
    if (!query_.isEmpty()) return QStringLiteral("noMatch");
    if (!candidates().empty()) return QStringLiteral("allAdded");
    return QStringLiteral("empty");
}

bool FolderMeetingPickerModel::hasMore() const {
    return services_.workspaceMeetings && services_.workspaceMeetings->hasMore();
}

QString FolderMeetingPickerModel::selectionText() const {
    return core::strings::format("mac.home.bulk.selected", {qlonglong(selectedCandidates().size())});
}

QString FolderMeetingPickerModel::addLabel() const {
    const auto n = selectedCandidates().size();
    if (n == 0) return core::strings::text("mac.folders.add_meetings");
    if (n == 1) return core::strings::text("mac.folders.picker.add_one");
    return core::strings::format("mac.folders.picker.add", qlonglong(n));
}

bool FolderMeetingPickerModel::addEnabled() const { return !selectedCandidates().empty() && !working_ && online(); }

QCoro::Task<void> FolderMeetingPickerModel::readFirstLines() {
    if (!services_.library) co_return;
    const QPointer<FolderMeetingPickerModel> self(this);
    std::vector<std::pair<QString, QUuid>> locals;
    for (const auto& c : candidates())
        if (c.localId) locals.emplace_back(c.id, *c.localId);
    if (locals.empty()) co_return;
    auto reading = readFirstTranscriptLines(*services_.library, std::move(locals));
    QHash<QString, QString> lines = co_await reading;
    if (!self) co_return;
    firstLines_ = std::move(lines);
    emit changed();
}

void FolderMeetingPickerModel::click(const QString& id) {
    for (const auto& c : shown()) {
        if (c.id != id) continue;
        if (!selectable(c) || working_ || checking_.contains(id) || !online()) return;
        if (c.filing.needsFileCheck() && c.filing.remoteId) {
            check(id);
            return;
        }
        if (selected_.contains(id))
            selected_.remove(id);
        else
            selected_.insert(id);
        emit changed();
        return;
    }
}

QCoro::Task<void> FolderMeetingPickerModel::check(QString id) {
    std::optional<QString> remote;
    for (const auto& c : candidates())
        if (c.id == id) remote = c.filing.remoteId;
    if (!remote || !services_.store || !services_.store->client()) co_return;
    const QPointer<FolderMeetingPickerModel> self(this);
    const auto client = services_.store->client();
    checking_.insert(id);
    emit changed();
    try {
        auto request = api::areaOf<api::WorkspaceClient>(client.get())->workspaceMeeting(*remote);
        const api::WorkspaceMeeting meeting = co_await request;
        if (!self) co_return;
        if (services_.workspaceMeetings) {
            services_.workspaceMeetings->remember({meeting});
            services_.workspaceMeetings->update(meeting);
        }
        const auto right = fileAction(meeting);
        if (right && right->available)
            selected_.insert(id);
        else
            failure_ = right ? right->message : std::nullopt;
    } catch (const std::exception& error) {
        if (!self) co_return;
        failure_ = api::describeError(error);
    }
    checking_.remove(id);
    emit changed();
}

void FolderMeetingPickerModel::loadMore() {
    if (!loadMoreEnabled() || !services_.workspaceMeetings) return;
    services_.workspaceMeetings->loadMore();
}

void FolderMeetingPickerModel::cancel() {
    if (working_) return;
    emit dismissed();
}

QCoro::Task<std::optional<QString>> FolderMeetingPickerModel::writeMembership(QUuid meetingId) {
    if (!services_.library) co_return std::nullopt;
    auto writing = writeFolderMembership(*services_.library, meetingId, folderId_, true);
    co_return co_await writing;
}

QCoro::Task<void> FolderMeetingPickerModel::addSelected() {
    if (working_ || !online() || !services_.store) co_return;
    const auto current = folder();
    if (!current || current->isArchived()) co_return;
    const QPointer<FolderMeetingPickerModel> self(this);
    const QPointer<FolderStore> store(services_.store);
    working_ = true;
    failure_.reset();
    emit changed();

    const std::vector<Candidate> snapshot = selectedCandidates();
    std::vector<BulkFiling::Item<QString>> items;
    for (const auto& c : snapshot) items.push_back(c.filing);
    const auto plan = BulkFiling::plan(items, *current);
    size_t refused = plan.refused.size();
    // The first membership that could not be written; the run still writes the others and
    // reads the store again, so that this computer and the service stay together.
    std::optional<QString> firstWriteFailure;

    if (!plan.cloud.empty()) {
        api::FolderMembershipChange answer;
        try {
            auto request = api::areaOf<api::FolderClient>(store->client().get())->fileMeetings(plan.cloud, current->id);
            answer = co_await request;
            if (!self) co_return;
        } catch (const std::exception& error) {
            if (!self) co_return;
            failure_ = api::describeError(error);
            working_ = false;
            emit changed();
            co_return;
        }
        refused += answer.refused.size();
        for (const QString& added : answer.added) {
            if (auto* workspace = services_.workspaceMeetings) updateHeldFolderIds(*workspace, added, current->id, true);
            if (services_.library)
                for (const StoredMeeting& m : services_.library->meetings())
                    if (m.remoteId == added) {
                        auto writing = writeMembership(m.id);
                        const auto failed = co_await writing;
                        if (!self) co_return;
                        if (failed && !firstWriteFailure) firstWriteFailure = failed;
                        break;
                    }
            for (const auto& c : snapshot)
                if (c.filing.remoteId == added) selected_.remove(c.id);
        }
    }
    for (const QString& id : plan.local) {
        const auto found = std::find_if(snapshot.begin(), snapshot.end(), [&](const Candidate& c) { return c.id == id; });
        if (found == snapshot.end() || !found->localId) continue;
        auto writing = writeMembership(*found->localId);
        const auto failed = co_await writing;
        if (!self) co_return;
        if (failed) {
            if (!firstWriteFailure) firstWriteFailure = failed;
            continue;
        }
        selected_.remove(id);
    }
    if (store) {
        auto refreshing = store->refresh();
        co_await refreshing;
        if (!self) co_return;
    }
    working_ = false;
    if (firstWriteFailure)
        failure_ = firstWriteFailure;
    else if (refused > 0)
        failure_ = core::strings::text("mac.folders.picker.refused");
    emit changed();
    if (!firstWriteFailure && refused == 0) emit dismissed();
}

}  // namespace velto::folders::views
