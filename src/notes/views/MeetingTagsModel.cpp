#include "notes/views/MeetingTagsModel.h"

#include "api/APIError.h"
#include "api/WorkspaceClient.h"
#include "core/Clock.h"
#include "core/Logging.h"
#include "store/MeetingLibrary.h"
#include "notes/views/TagNoteWriter.h"

#include <QVariantMap>

namespace velto::notes::views {

namespace {

// The localized description of the failure being handled.
QString tagsFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const api::APIError& e) {
        return e.localizedDescription();
    } catch (const api::TransportError& e) {
        return e.description();
    } catch (const store::MeetingTagName::Invalid& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

api::MeetingTag fromStore(const store::MeetingTag& tag) {
    return {tag.id, tag.name,
            tag.source == store::MeetingTag::Source::person ? api::MeetingTag::Source::person
                                                            : api::MeetingTag::Source::generated};
}

}  // namespace

MeetingTagsModel::MeetingTagsModel(Inputs inputs, store::MeetingLibrary* library, std::shared_ptr<api::VeltoClient> client,
                                   TagNoteWriter* noteWriter, core::Clock* clock, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), library_(library), client_(std::move(client)),
      noteWriter_(noteWriter), clock_(clock ? clock : &core::Clock::system()) {
    if (noteWriter_) connect(noteWriter_, &TagNoteWriter::changed, this, &MeetingTagsModel::noteWriterChanged);
}

MeetingTagsModel::~MeetingTagsModel() {
    for (auto& [id, pending] : pending_) *pending.cancelled = true;
}

std::optional<QString> MeetingTagsModel::cloudRemoteId() const {
    if (!inputs_.meeting.remoteId || !library_) return std::nullopt;
    if (!library_->isCloudMeeting(inputs_.meeting.id)) return std::nullopt;
    return inputs_.meeting.remoteId;
}

bool MeetingTagsModel::allows(const QString& feature) const {
    accounts::ActionMap map;
    if (freshActions_) map = accounts::addOfflineReadOnly(*freshActions_);
    else if (inputs_.access.kind() == accounts::MeetingAccess::Kind::own) return true;
    else map = inputs_.access.actions();
    auto found = map.find(feature);
    return found != map.end() && found->second.available;
}

bool MeetingTagsModel::canTag() const { return cloudRemoteId() ? allows(QStringLiteral("tag")) : true; }

bool MeetingTagsModel::canAdd() const {
    if (cloudRemoteId()) return allows(QStringLiteral("add_tag"));
    return static_cast<int>(tags_.size()) < inputs_.maxTags;
}

bool MeetingTagsModel::canSuggest() const {
    if (cloudRemoteId()) return allows(QStringLiteral("suggest_tags"));
    const bool writerProblem = noteWriter_ && noteWriter_->tagProblem(inputs_.meeting.id).has_value();
    return inputs_.hasNote && (tags_.empty() || problem_.has_value() || writerProblem);
}

QVariantList MeetingTagsModel::tagsForView() const {
    QVariantList list;
    for (const auto& tag : tags_)
        list.push_back(QVariantMap{{QStringLiteral("id"), tag.id},
                                   {QStringLiteral("name"), tag.name},
                                   {QStringLiteral("pending"), pending_.contains(tag.id)}});
    return list;
}

QString MeetingTagsModel::problemLine() const {
    if (problem_) return *problem_;
    if (noteWriter_) {
        if (auto p = noteWriter_->tagProblem(inputs_.meeting.id)) return *p;
    }
    return {};
}

bool MeetingTagsModel::showsNoTopics() const {
    if (!problemLine().isEmpty() || !tags_.empty()) return false;
    return noTopics_ || (noteWriter_ && noteWriter_->hasEmptyTopics(inputs_.meeting.id));
}

void MeetingTagsModel::setHasNote(bool hasNote) {
    if (inputs_.hasNote == hasNote) return;
    inputs_.hasNote = hasNote;
    emit hasNoteChanged();
    emit gatesChanged();
    loadTags();
}

void MeetingTagsModel::setAdding(bool adding) {
    if (adding_ == adding) return;
    adding_ = adding;
    emit addingChanged();
}

void MeetingTagsModel::setNewName(const QString& name) {
    if (newName_ == name) return;
    newName_ = name;
    emit newNameChanged();
}

void MeetingTagsModel::setTags(std::vector<api::MeetingTag> tags) {
    if (tags_ == tags) return;
    tags_ = std::move(tags);
    emit tagsChanged();
    emit gatesChanged();
    emit lineChanged();
}

void MeetingTagsModel::tagsChangedByUser(std::vector<api::MeetingTag> tags) {
    ++changesFinished_;
    setTags(std::move(tags));
}

void MeetingTagsModel::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged();
}

void MeetingTagsModel::setProblem(std::optional<QString> problem) {
    if (problem_ == problem) return;
    problem_ = std::move(problem);
    emit gatesChanged();
    emit lineChanged();
}

void MeetingTagsModel::setNoTopics(bool noTopics) {
    if (noTopics_ == noTopics) return;
    noTopics_ = noTopics;
    emit lineChanged();
}

void MeetingTagsModel::noteWriterChanged() {
    emit gatesChanged();
    emit lineChanged();
    if (onScreen_ && noteWriter_ && noteWriter_->tagRevision() != loadedRevision_) loadTags();
}

void MeetingTagsModel::setOnScreen(bool onScreen) {
    if (onScreen_ == onScreen) return;
    onScreen_ = onScreen;
    if (onScreen_) loadTags();
    else ++loadGeneration_;  // the running load is cancelled with the row
}

std::vector<api::MeetingTag> MeetingTagsModel::readLocalTags() const {
    std::vector<api::MeetingTag> tags;
    if (!library_) return tags;
    try {
        for (const auto& tag : library_->tags(inputs_.meeting.id)) tags.push_back(fromStore(tag));
    } catch (const std::exception&) {
        tags.clear();
    }
    return tags;
}

void MeetingTagsModel::loadTags() { load(); }
void MeetingTagsModel::submitNewTag() { submit(); }
void MeetingTagsModel::suggest() { suggestNow(); }

QCoro::Task<> MeetingTagsModel::load() {
    QPointer<MeetingTagsModel> self(this);
    const quint64 generation = ++loadGeneration_;
    const quint64 changesAtStart = changesFinished_;
    loadedRevision_ = noteWriter_ ? noteWriter_->tagRevision() : 0;
    auto current = [&] { return self && loadGeneration_ == generation; };
    auto fresh = [&] { return current() && changesFinished_ == changesAtStart; };

    const auto remoteId = cloudRemoteId();
    if (!remoteId) {
        auto tags = readLocalTags();
        if (fresh()) setTags(std::move(tags));
        co_return;
    }

    std::optional<QString> failure;
    try {
        auto tags = co_await api::areaOf<api::WorkspaceClient>(client_.get())->meetingTags(*remoteId);
        if (!current()) co_return;
        if (fresh()) setTags(std::move(tags));
        setProblem(std::nullopt);
        if (inputs_.hasNote) {
            auto status = co_await api::areaOf<api::WorkspaceClient>(client_.get())->tagStatus(*remoteId);
            if (!current()) co_return;
            setProblem(status.error);
            setNoTopics(status.status == u"empty");
        }
    } catch (...) {
        failure = tagsFailureText(std::current_exception());
    }
    if (!current()) co_return;
    if (failure) setProblem(failure);
    co_await refreshActions();
}

QCoro::Task<> MeetingTagsModel::refreshActions() {
    const auto remoteId = cloudRemoteId();
    if (!remoteId || !client_) co_return;
    QPointer<MeetingTagsModel> self(this);
    try {
        auto meeting = co_await api::areaOf<api::WorkspaceClient>(client_.get())->workspaceMeeting(*remoteId);
        if (!self || meeting.actions.empty()) co_return;
        if (freshActions_ != meeting.actions) {
            freshActions_ = std::move(meeting.actions);
            emit gatesChanged();
        }
    } catch (...) {
        // The map in force stays.
    }
}

void MeetingTagsModel::startAdding() {
    setNewName({});
    setAdding(true);
}

QCoro::Task<> MeetingTagsModel::submit() {
    const QString name = newName_.trimmed();
    if (name.isEmpty()) co_return;
    QPointer<MeetingTagsModel> self(this);
    setBusy(true);
    setProblem(std::nullopt);
    std::optional<QString> failure;
    try {
        co_await addTagToStore(name);
    } catch (...) {
        failure = tagsFailureText(std::current_exception());
    }
    if (!self) co_return;
    if (failure) setProblem(failure);
    co_await refreshActions();
    if (self) setBusy(false);
}

QCoro::Task<> MeetingTagsModel::addTagToStore(QString name) {
    QPointer<MeetingTagsModel> self(this);
    if (const auto remoteId = cloudRemoteId()) {
        auto tags = co_await api::areaOf<api::WorkspaceClient>(client_.get())->addTag(*remoteId, name);
        if (self) tagsChangedByUser(std::move(tags));
        co_return;
    }
    if (!library_) co_return;
    library_->addPersonTag(name, inputs_.meeting.id);
    tagsChangedByUser(readLocalTags());
}

QCoro::Task<> MeetingTagsModel::removeTagFromStore(api::MeetingTag tag) {
    QPointer<MeetingTagsModel> self(this);
    if (const auto remoteId = cloudRemoteId()) {
        auto tags = co_await api::areaOf<api::WorkspaceClient>(client_.get())->removeTag(*remoteId, tag.id);
        if (self) tagsChangedByUser(std::move(tags));
        co_return;
    }
    if (!library_) co_return;
    library_->removeTag(store::MeetingTagName::key(tag.name), inputs_.meeting.id);
    tagsChangedByUser(readLocalTags());
}

void MeetingTagsModel::scheduleRemoval(const QString& tagId) {
    if (pending_.contains(tagId)) return;
    auto found = std::find_if(tags_.begin(), tags_.end(), [&](const api::MeetingTag& t) { return t.id == tagId; });
    if (found == tags_.end()) return;
    auto cancelled = std::make_shared<bool>(false);
    pending_.emplace(tagId, Pending{cancelled, *found});
    emit tagsChanged();
    runRemoval(*found, cancelled);
}

void MeetingTagsModel::undoRemoval(const QString& tagId) {
    auto found = pending_.find(tagId);
    if (found == pending_.end()) return;
    *found->second.cancelled = true;
    pending_.erase(found);
    emit tagsChanged();
}

QCoro::Task<> MeetingTagsModel::runRemoval(api::MeetingTag tag, std::shared_ptr<bool> cancelled) {
    QPointer<MeetingTagsModel> self(this);
    core::Clock* clock = clock_;
    co_await clock->sleepCountingSuspend(undoWindow);
    if (*cancelled || !self) co_return;
    while (busy_) {
        co_await clock->sleepCountingSuspend(busyPoll);
        if (*cancelled || !self) co_return;
    }
    co_await commitRemoval(tag);
    if (!self || *cancelled) co_return;
    pending_.erase(tag.id);
    emit tagsChanged();
}

QCoro::Task<> MeetingTagsModel::commitRemoval(api::MeetingTag tag) {
    QPointer<MeetingTagsModel> self(this);
    setBusy(true);
    setProblem(std::nullopt);
    std::optional<QString> failure;
    try {
        co_await removeTagFromStore(tag);
    } catch (...) {
        failure = tagsFailureText(std::current_exception());
    }
    if (!self) co_return;
    if (failure) setProblem(failure);
    co_await refreshActions();
    if (self) setBusy(false);
}

QCoro::Task<> MeetingTagsModel::suggestNow() {
    QPointer<MeetingTagsModel> self(this);
    setBusy(true);
    setProblem(std::nullopt);
    std::optional<QString> failure;
    try {
        if (!noteWriter_) throw std::runtime_error("no note writer");
        auto tags = co_await noteWriter_->suggestTags(inputs_.meeting);
        if (self) tagsChangedByUser(std::move(tags));
    } catch (...) {
        failure = tagsFailureText(std::current_exception());
    }
    if (!self) co_return;
    if (failure) setProblem(failure);
    co_await refreshActions();
    if (self) setBusy(false);
}

}  // namespace velto::notes::views
