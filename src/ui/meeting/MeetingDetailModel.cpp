#include "ui/meeting/MeetingDetailModel.h"

#include "core/SerialQueue.h"
#include "core/Strings.h"
#include "diagnostics/MeetingPerformance.h"
#include "ui/meeting/DeleteMeetingModel.h"
#include "ui/meeting/EditableTitleModel.h"
#include "ui/meeting/ExportMenuModel.h"
#include "ui/meeting/NotesTabModel.h"
#include "ui/meeting/RecordingSection.h"
#include "ui/meeting/ShareControlModel.h"
#include "ui/transcript/PeoplePickerModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace velto::ui::meeting {

using store::model::AudioChannel;
using store::model::MeetingKind;
using store::model::MeetingNote;
using store::model::MeetingSpeaker;
using store::model::MeetingTranscript;
using store::model::TranscriptSegment;

namespace {

QString untitledText() { return core::strings::text("mac.home.detail.untitled"); }

// The page's own queue: the transcript entries of long meetings are built here.
core::SerialQueue& entryQueue() {
    static core::SerialQueue queue(QStringLiteral("velto.meeting.entries"));
    return queue;
}

}  // namespace

std::optional<MeetingFocus> MeetingFocus::fromRoute(const std::optional<QString>& kind,
                                                    const std::optional<QString>& ref, std::optional<qint64> atMs) {
    if (!kind || !ref) return std::nullopt;
    if (*kind == u"title") return MeetingFocus{Kind::title, *ref, {}};
    if (*kind == u"transcript") return MeetingFocus{Kind::transcript, *ref, atMs};
    if (*kind == u"note") return MeetingFocus{Kind::note, *ref, {}};
    return std::nullopt;
}

MeetingDetailModel::MeetingDetailModel(MeetingPageServices* services, MeetingCard meeting,
                                       std::optional<MeetingFocus> focus, QObject* parent)
    : QObject(parent),
      services_(services),
      meeting_(std::move(meeting)),
      focus_(std::move(focus)),
      player_(new RecordingStripPlayback(this)),
      entries_(new TranscriptEntryModel(this)),
      notesTab_(nullptr),
      share_(new ShareControlModel(this)),
      export_(new ExportMenuModel(this)),
      delete_(new DeleteMeetingModel(this)),
      recording_(new RecordingSectionModel(this)) {
    notesTab_ = new NotesTabModel(this);
    recording_->setPlayback(player_);
    if (services_) {
        entries_->setCorrectionServices(services_->correctionServices());
        services_->prepare(*share_);
        services_->prepare(*export_);
        services_->prepare(*delete_);
        services_->prepare(*recording_);
        lastFinished_ = services_->lastFinished();
        const auto reread = [this] {
            readStoredMeeting();
            sourcesChanged();
        };
        connect(services_, &MeetingPageServices::libraryChanged, this, reread);
        connect(services_, &MeetingPageServices::recorderChanged, this, reread);
        connect(services_, &MeetingPageServices::environmentChanged, this, &MeetingDetailModel::sourcesChanged);
        connect(services_, &MeetingPageServices::lastFinishedChanged, this, [this] {
            const auto finished = services_->lastFinished();
            const bool changedValue = finished != lastFinished_;
            lastFinished_ = finished;
            readStoredMeeting();
            sourcesChanged();
            if (changedValue && finished && finished == meeting_.meetingId) reloadContent(*finished);
        });
        connect(services_, &MeetingPageServices::mixRevisionChanged, this, [this](const QUuid& id) {
            if (meeting_.meetingId && id == *meeting_.meetingId) reloadRecordings(id);
        });
        connect(services_, &MeetingPageServices::mixingChanged, this, [this](const QUuid& id) {
            if (meeting_.meetingId && id == *meeting_.meetingId) reloadRecordings(id);
        });
        // A finish that fails leaves the takes to the next start's repair: the section stops
        // waiting for a mix that will not come.
        connect(services_, &MeetingPageServices::recorderChanged, this, [this] {
            if (meeting_.meetingId && player_->isPreparing() && finishFailure()) reloadRecordings(*meeting_.meetingId);
        });
        if (auto* writer = services_->noteWriter()) {
            lastWriting_ = writer->writing();
            connect(writer, &PageNoteWriter::changed, this, &MeetingDetailModel::sourcesChanged);
            connect(writer, &PageNoteWriter::writingChanged, this, [this, writer] {
                const auto writing = writer->writing();
                if (writing == lastWriting_) return;
                lastWriting_ = writing;
                sourcesChanged();
                if (meeting_.meetingId) reloadNote(*meeting_.meetingId);
            });
        }
    }
    connect(player_, &RecordingStripPlayback::positionChanged, this, &MeetingDetailModel::playbackMoved);
    connect(player_, &RecordingStripPlayback::isPlayingChanged, this, &MeetingDetailModel::playbackMoved);
    connect(player_, &RecordingStripPlayback::tracksChanged, this, [this] { emit changed(); });
    connect(entries_, &TranscriptEntryModel::corrected, this, [this] {
        if (const auto& stored = storedMeeting()) reloadTranscript(stored->id);
    });
    connect(delete_, &DeleteMeetingModel::deleted, this, [this] {
        if (services_) services_->goBack();
    });
    connect(recording_, &RecordingSectionModel::deleted, this, [this] {
        player_->pause();
        if (meeting_.meetingId) reloadRecordings(*meeting_.meetingId);
    });
    delete_->setMeetingId(meeting_.meetingId);
    readStoredMeeting();
    updateParts();
}

MeetingDetailModel::~MeetingDetailModel() = default;

// ---- State

void MeetingDetailModel::setSelectedTab(int tab) {
    tab = tab == 1 ? 1 : 0;
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    emit selectedTabChanged();
    emit changed();
}

void MeetingDetailModel::setLandedOn(std::optional<QString> value) {
    if (value == landedOn_) {
        landOnReference(value);  // a second landing on the same entry scrolls again
        return;
    }
    landedOn_ = std::move(value);
    updateMarks();
    emit landedOnChanged();
    landOnReference(landedOn_);
}

void MeetingDetailModel::setConfirmsDelete(bool on) {
    if (on == confirmsDelete_) return;
    confirmsDelete_ = on;
    emit confirmsDeleteChanged();
}

void MeetingDetailModel::setVisible(bool on) {
    if (on == isVisible_) return;
    isVisible_ = on;
    emit isVisibleChanged();
}

// ---- Derived values

void MeetingDetailModel::readStoredMeeting() {
    stored_.reset();
    workspaceId_.reset();
    cloud_ = false;
    if (!meeting_.meetingId || !services_) return;
    const QUuid id = *meeting_.meetingId;
    if (auto finishing = services_->finishingMeeting();
        finishing && finishing->id == id && services_->lastFinished() != meeting_.meetingId)
        stored_ = std::move(finishing);
    else if (auto stored = services_->storedMeeting(id))
        stored_ = std::move(stored);
    else
        stored_ = services_->listedMeeting(id);  // one the store cannot read now
    if (!stored_) return;
    cloud_ = services_->isCloudMeeting(stored_->id);
    workspaceId_ = services_->workspaceId(stored_->id);
}

accounts::MeetingAccess MeetingDetailModel::meetingAccess() const {
    const auto& ws = workspaceId();
    if (!ws) return accounts::MeetingAccess::own();
    accounts::ActionMap actions;
    if (serverMeeting_)
        actions = serverMeeting_->actions;
    else if (auto listed = services_->workspaceMeeting(*ws))
        actions = listed->actions;
    return accounts::MeetingAccess::cloud(accounts::addOfflineReadOnly(actions, services_->isOnline()));
}

bool MeetingDetailModel::allows(const QString& key) const { return meetingAccess().allows(key); }

bool MeetingDetailModel::isFinishingThisMeeting() const {
    if (!services_ || !meeting_.meetingId) return false;
    const auto finishing = services_->finishingMeeting();
    return finishing && finishing->id == *meeting_.meetingId &&
           services_->recorderState().kind == RecorderState::Kind::finishing;
}

std::optional<QString> MeetingDetailModel::finishFailure() const {
    if (!services_ || !meeting_.meetingId) return std::nullopt;
    const auto finishing = services_->finishingMeeting();
    const auto state = services_->recorderState();
    if (finishing && finishing->id == *meeting_.meetingId && state.kind == RecorderState::Kind::failed &&
        !state.message.isEmpty())
        return state.message;
    return std::nullopt;
}

bool MeetingDetailModel::isWritingNotes() const {
    if (!services_ || !meeting_.meetingId || !services_->noteWriter()) return false;
    const auto* writer = services_->noteWriter();
    return writer->pending() == meeting_.meetingId || writer->writing() == meeting_.meetingId;
}

std::optional<MeetingNote> MeetingDetailModel::draftNote() const {
    if (note_ || !meeting_.meetingId || !services_ || !services_->noteWriter()) return std::nullopt;
    return services_->noteWriter()->draft(*meeting_.meetingId);
}

bool MeetingDetailModel::showsFinishing() const {
    if (finishFailure()) return false;
    if (isFinishingThisMeeting()) return true;
    return selectedTab_ == 0 && isWritingNotes() && !draftNote();
}

QString MeetingDetailModel::finishingText() const {
    return core::strings::text(isFinishingThisMeeting() ? "mac.home.detail.finishing.transcript"
                                                  : "mac.home.detail.finishing.writing_summary");
}

QString MeetingDetailModel::displayedTitle() const {
    if (const auto& stored = storedMeeting()) return stored->displayTitle(untitledText());
    return meeting_.displayTitle(untitledText());
}

QString MeetingDetailModel::currentName() const {
    if (const auto& stored = storedMeeting(); stored && stored->title) return *stored->title;
    return meeting_.title.value_or(QString());
}

QString MeetingDetailModel::durationText() const {
    const auto& stored = storedMeeting();
    if (!stored) return meeting_.duration;
    const qint64 seconds = std::max<qint64>(0, stored->startedAt.secsTo(stored->endedAt));
    return homeCardDurationText(seconds, QLocale(), 3);
}

QString MeetingDetailModel::timeLine() const { return timeText() + QStringLiteral(" · ") + durationText(); }

bool MeetingDetailModel::showsVoiceNote() const {
    if (const auto& stored = storedMeeting()) return stored->kind == MeetingKind::voiceNote;
    return meeting_.isVoiceNote;
}

bool MeetingDetailModel::inPerson() const {
    if (serverMeeting_ && serverMeeting_->inPerson) return true;
    if (const auto& ws = workspaceId())
        if (const auto listed = services_->workspaceMeeting(*ws); listed && listed->inPerson) return true;
    return transcript_ && std::any_of(transcript_->segments.begin(), transcript_->segments.end(), [](const auto& s) {
               return s.channel == AudioChannel::room;
           });
}

bool MeetingDetailModel::showsOfflineNote() const { return isCloudAccess() && services_ && !services_->isOnline(); }

std::vector<QString> MeetingDetailModel::shownFolderIds() const {
    const auto& stored = storedMeeting();
    if (!stored) return {};
    const auto& ws = workspaceId();
    if (serverMeeting_ && serverMeeting_->folderIds) return ws ? *serverMeeting_->folderIds : stored->folderIds;
    if (ws)
        if (const auto listed = services_->workspaceMeeting(*ws); listed && listed->folderIds) return *listed->folderIds;
    return stored->folderIds;
}

QStringList MeetingDetailModel::shownFolderIdList() const {
    QStringList out;
    for (const auto& id : shownFolderIds()) out << id;
    return out;
}

bool MeetingDetailModel::canRename() const {
    return hasStoredMeeting() && allows(QStringLiteral("rename")) && !isFinishingThisMeeting();
}

bool MeetingDetailModel::showsFiling() const {
    const auto& stored = storedMeeting();
    return stored && allows(QStringLiteral("file")) && stored->kind != MeetingKind::voiceNote;
}

QString MeetingDetailModel::filingMenuUrl() {
    static const QString file = QStringLiteral(":/Velto/Folders/FolderFilingMenu.qml");
    return QFile::exists(file) ? QStringLiteral("qrc") + file : QString();
}

bool MeetingDetailModel::showsRecordingSection() const {
    return !isFinishingThisMeeting() && !takes_.empty() && (player_->hasContent() || canDelete()) &&
           meeting_.meetingId.has_value();
}

bool MeetingDetailModel::canCorrect() const { return !isFinishingThisMeeting() && allows(QStringLiteral("correct")); }

QString MeetingDetailModel::generatedTitle() const {
    if (!meeting_.meetingId || !services_) return {};
    return services_->generatedTitle(*meeting_.meetingId).value_or(QString());
}

QDateTime MeetingDetailModel::generatedTitleAt() const {
    if (!meeting_.meetingId || !services_) return {};
    return services_->generatedTitleAt(*meeting_.meetingId).value_or(QDateTime());
}

QString MeetingDetailModel::contentKind() const {
    if (!meeting_.meetingId) return QStringLiteral("none");
    if (showsFinishing()) return QStringLiteral("finishing");
    return selectedTab_ == 0 ? QStringLiteral("notes") : QStringLiteral("transcript");
}

bool MeetingDetailModel::showsEntryList() const {
    return transcript_ && (!transcript_->segments.empty() || !screenshots_.empty() || !personalNotes_.empty());
}

std::optional<QUuid> MeetingDetailModel::currentSegment() const {
    if (!transcript_) return std::nullopt;
    return player_->currentSegmentId(transcript_->segments);
}

std::optional<QUuid> MeetingDetailModel::heardSegment() const {
    if (!player_->isPlaying()) return std::nullopt;
    return currentSegment();
}

// ---- Reactions

void MeetingDetailModel::sourcesChanged() {
    updateParts();
    emit changed();
    restartServerTask();
}

void MeetingDetailModel::updateParts() {
    const auto& stored = storedMeeting();
    entries_->setCanCorrect(canCorrect());
    if (stored) {
        share_->setMeeting(*stored);
        export_->setMeeting(*stored);
    }
    share_->setAccess(meetingAccess());
    share_->setHasNote(note_.has_value());
    export_->setHasNote(note_.has_value());
    delete_->setTitle(displayedTitle());
    recording_->setCanDelete(canDelete());
}

void MeetingDetailModel::updateMarks() {
    const auto heard = heardSegment();
    entries_->setMarks(landedOn_, heard ? std::optional<QString>(referenceText(*heard)) : std::nullopt);
}

void MeetingDetailModel::playbackMoved() {
    const auto current = currentSegment();
    const bool playing = player_->isPlaying();
    updateMarks();
    // Playing from a line follows it too, even when the position already lay on it.
    if (current != lastHeard_ || (playing && !wasPlaying_)) {
        lastHeard_ = current;
        wasPlaying_ = playing;
        followPlayback(current);
    }
    wasPlaying_ = playing;
}

void MeetingDetailModel::restartServerTask() {
    if (!serverKeyKnown_) return;  // the task runs only while the page is on screen
    const auto key = workspaceId();
    if (key == serverKey_) return;
    serverKey_ = key;
    ++serverGeneration_;
    if (key) loadServerMeeting();
}

// ---- Lifecycle

void MeetingDetailModel::appear() {
    loadContent();
    serverKey_ = workspaceId();
    serverKeyKnown_ = true;
    ++serverGeneration_;
    if (serverKey_) loadServerMeeting();
}

void MeetingDetailModel::disappear() {
    ++revealGeneration_;
    ++serverGeneration_;
    serverKeyKnown_ = false;
    setVisible(false);
    player_->pause();
}

void MeetingDetailModel::revealTranscript() {
    if (isVisible_) return;
    const uint64_t generation = ++revealGeneration_;
    QTimer::singleShot(30, this, [this, generation] {
        if (generation == revealGeneration_) setVisible(true);
    });
}

// ---- Loading

QCoro::Task<> MeetingDetailModel::loadContent() {
    if (!meeting_.meetingId || !services_) co_return;
    auto run = runLoad(*meeting_.meetingId, ContentParts::all(), true);
    co_await run;
}

QCoro::Task<> MeetingDetailModel::reloadContent(QUuid meetingId) {
    auto run = runLoad(meetingId, ContentParts::all(), false);
    co_await run;
}

QCoro::Task<> MeetingDetailModel::reloadNote(QUuid meetingId) {
    auto run = runLoad(meetingId, ContentParts::onlyNote(), false);
    co_await run;
}

QCoro::Task<> MeetingDetailModel::reloadTranscript(QUuid meetingId) {
    auto run = runLoad(meetingId, ContentParts::onlyTranscript(), false);
    co_await run;
}

QCoro::Task<> MeetingDetailModel::reloadRecordings(QUuid meetingId) {
    auto run = runLoad(meetingId, ContentParts::onlyTakes(), false);
    co_await run;
}

QCoro::Task<> MeetingDetailModel::runLoad(QUuid meetingId, ContentParts parts, bool initial) {
    if (!services_) co_return;
    QPointer<MeetingDetailModel> self(this);
    QElapsedTimer clock;
    clock.start();
    const bool mixes = initial && services_->recordingMeetingId() != std::optional<QUuid>(meetingId);
    auto reading = services_->readContent(meetingId, parts);
    MeetingContent content = co_await reading;
    if (!self || !services_) co_return;
    const qint64 readNs = clock.nsecsElapsed();

    // The entries change only with the transcript, the screenshots or the notes.
    const bool rebuilds = parts.transcript || parts.screenshots || parts.personalNotes;
    std::vector<TranscriptEntry> built;
    qint64 builtNs = readNs;
    if (rebuilds) {
        const auto& transcript = parts.transcript ? content.transcript : transcript_;
        const auto segments = transcript ? transcript->segments : std::vector<TranscriptSegment>{};
        const auto speakers = transcript ? transcript->speakers : std::vector<MeetingSpeaker>{};
        const auto shots = parts.screenshots ? content.screenshots : screenshots_;
        const auto notes = parts.personalNotes ? content.personalNotes : personalNotes_;
        auto building = entryQueue().run([segments, speakers, shots, notes] {
            return TranscriptEntry::build(segments, shots, notes, speakers);
        });
        built = co_await building;
        if (!self) co_return;
        builtNs = clock.nsecsElapsed();
    }

    apply(std::move(content), parts);
    if (mixes) services_->mixedRecording(meetingId);
    if (parts.takes) player_->load(takes_, services_->unmixableRecordings(), takesLeftForRepair());
    if (rebuilds) rebuildEntries(std::move(built));
    updateParts();
    emit contentChanged();
    emit changed();

    if (initial) {
        if (transcript_) {
            const qint64 readMs = readNs / 1000000;
            const QString message = QString::number(transcript_->segments.size()) + QStringLiteral(" lines → ") +
                                    QString::number(entries_->count()) + QStringLiteral(" rows; read ") +
                                    QString::number(readMs) + QStringLiteral(" ms, grouped ") +
                                    QString::number((builtNs - readNs) / 1000000) + QStringLiteral(" ms");
            diagnostics::MeetingPerformance::logIfSlow(QStringLiteral("meeting page"), message, double(builtNs) / 1e6);
        }
        chooseTabAndLand();
    }
    emit loadFinished();
}

void MeetingDetailModel::apply(MeetingContent content, ContentParts parts) {
    if (parts.transcript) {
        transcript_ = content.transcript ? std::move(content.transcript) : std::optional<MeetingTranscript>(MeetingTranscript{});
        latestCorrection_ = content.latestCorrection;
    }
    if (parts.notebook) notes_ = std::move(content.notebookText);
    if (parts.note) note_ = std::move(content.note);
    if (parts.screenshots) screenshots_ = std::move(content.screenshots);
    if (parts.personalNotes) personalNotes_ = std::move(content.personalNotes);
    if (parts.takes) takes_ = std::move(content.takes);
    if (parts.takes && meeting_.meetingId) recording_->setMeeting(*meeting_.meetingId, takes_);
}

std::set<QUuid> MeetingDetailModel::takesLeftForRepair() const {
    std::set<QUuid> left;
    if (!services_) return left;
    const auto unfinished = services_->unfinishedRecordings();
    const bool finishFailed = finishFailure().has_value();
    for (const auto& take : takes_) {
        if (unfinished.contains(take.id) || (finishFailed && !services_->isMixingRecording(take.id))) left.insert(take.id);
    }
    return left;
}

void MeetingDetailModel::rebuildEntries(std::vector<TranscriptEntry> entries) {
    TranscriptEntryModel::Inputs inputs;
    inputs.entries = std::move(entries);
    inputs.transcript = transcript_.value_or(MeetingTranscript{});
    inputs.meeting = storedMeeting();
    inputs.canCorrect = canCorrect();
    QPointer<RecordingStripPlayback> player(player_);
    inputs.play = [player](const TranscriptSegment& segment) -> std::function<void()> {
        if (!player || !player->canPlay(segment)) return {};
        return [player, segment] {
            if (player) player->playFromSegment(segment, true);
        };
    };
    entries_->setInputs(std::move(inputs));
    updateMarks();
}

void MeetingDetailModel::chooseTabAndLand() {
    if (focus_) {
        const bool transcript = focus_->kind == MeetingFocus::Kind::transcript;
        setSelectedTab(transcript ? 1 : 0);
        setLandedOn(transcript ? focusedLine(*focus_) : focus_->refId);
        clearLanding();
        return;
    }
    if (isFinishingThisMeeting() || isWritingNotes()) {
        if (services_->notesBlocked())
            setSelectedTab(1);
        else
            setSelectedTab(services_->writesNotesAfterMeeting() ? 0 : 1);
        return;
    }
    const bool nothing = !note_ && !notes_ && personalNotes_.empty() && screenshots_.empty();
    setSelectedTab(nothing ? 1 : 0);
}

void MeetingDetailModel::clearLanding() {
    const uint64_t generation = ++landingGeneration_;
    QTimer::singleShot(landingClearMs_, this, [this, generation] {
        if (generation != landingGeneration_) return;  // landed again since
        setLandedOn(std::nullopt);
        emit landingCleared();
    });
}

void MeetingDetailModel::jumpToEntry(const QUuid& id, const QString& prefix) {
    ++landingGeneration_;  // a jump's mark stays
    setSelectedTab(1);
    setLandedOn(prefix + referenceText(id));
}

void MeetingDetailModel::jumpToScreenshot(const QString& id) {
    jumpToEntry(QUuid::fromString(id), QStringLiteral("screenshot-"));
}

void MeetingDetailModel::jumpToNote(const QString& id) { jumpToEntry(QUuid::fromString(id), QStringLiteral("note-")); }

QString MeetingDetailModel::entryId(const QString& reference) const {
    if (!transcript_) return reference;
    const int row = entries_->rowOf(reference);
    return row < 0 ? reference : entries_->entries()[size_t(row)].id();
}

QString MeetingDetailModel::focusedLine(const MeetingFocus& focus) const {
    if (!transcript_ || !focus.atMs) return focus.refId;
    const auto& segments = transcript_->segments;
    if (std::any_of(segments.begin(), segments.end(), [&](const TranscriptSegment& s) { return referenceText(s.id) == focus.refId; }))
        return focus.refId;
    // The line that holds the time, else the last one that starts before it, else the first.
    const double at = double(*focus.atMs) / 1000.0;
    const TranscriptSegment* found = nullptr;
    for (const auto& s : segments) {
        if (s.start <= at && at < s.end) {
            found = &s;
            break;
        }
        if (s.start <= at && (!found || s.start >= found->start)) found = &s;
    }
    if (!found && !segments.empty())
        found = &*std::min_element(segments.begin(), segments.end(),
                                   [](const TranscriptSegment& a, const TranscriptSegment& b) { return a.start < b.start; });
    return found ? referenceText(found->id) : focus.refId;
}

void MeetingDetailModel::landOnReference(const std::optional<QString>& value) {
    if (!value) return;
    if (transcript_) {
        const auto& segments = transcript_->segments;
        const auto it = std::find_if(segments.begin(), segments.end(),
                                     [&](const TranscriptSegment& s) { return referenceText(s.id) == *value; });
        if (it != segments.end()) player_->playFromSegment(*it, false);
    }
    const int row = entries_->rowOf(entryId(*value));
    if (row >= 0) emit scrollRequested(row, !reduceMotion());
}

void MeetingDetailModel::followPlayback(const std::optional<QUuid>& segment) {
    if (!player_->isPlaying() || !segment) return;
    const int row = entries_->rowOf(entryId(referenceText(*segment)));
    if (row >= 0) emit scrollRequested(row, true);
}

void MeetingDetailModel::playLine(const QString& segmentId) {
    if (!transcript_) return;
    const QUuid id = QUuid::fromString(segmentId);
    for (const auto& s : transcript_->segments)
        if (s.id == id && player_->canPlay(s)) {
            player_->playFromSegment(s, true);
            return;
        }
}

// ---- Service copy, filing, rename

QCoro::Task<> MeetingDetailModel::loadServerMeeting() {
    if (!services_) co_return;
    const std::optional<QString> ws = workspaceId();  // a copy: the page may read it again meanwhile
    if (!ws) co_return;
    const uint64_t generation = serverGeneration_;
    QPointer<MeetingDetailModel> self(this);
    std::optional<api::WorkspaceMeeting> fetched;
    try {
        auto fetching = services_->fetchWorkspaceMeeting(*ws);
        fetched = co_await fetching;
    } catch (...) {
        co_return;
    }
    if (!self || !services_ || generation != serverGeneration_) co_return;
    serverMeeting_ = *fetched;
    services_->updateWorkspaceMeeting(*fetched);
    if (const auto& stored = storedMeeting()) services_->applyGeneratedTitle(*fetched, stored->id);
    if (fetched->folderIds)
        services_->syncFolderMemberships({{*ws, *fetched->folderIds}}, services_->recordingMeetingId());
    updateParts();
    emit changed();
}

QCoro::Task<> MeetingDetailModel::fileInFolder(QString folderId, bool filed) {
    if (!stored_ || !services_) co_return;
    QPointer<MeetingDetailModel> self(this);
    auto filing = services_->setFiled(*stored_, folderId, filed);
    const bool done = co_await filing;
    if (!self || !done || !isCloudAccess()) co_return;
    auto loading = loadServerMeeting();
    co_await loading;
}

void MeetingDetailModel::setFiled(const QString& folderId, bool filed) { fileInFolder(folderId, filed); }

QCoro::Task<> MeetingDetailModel::saveTitle(QString title) {
    if (!meeting_.meetingId || !services_) co_return;
    QPointer<MeetingDetailModel> self(this);
    auto renaming = services_->rename(title, *meeting_.meetingId);
    co_await renaming;
    if (!self || !services_) co_return;
    auto pushing = services_->pushPendingTitles();
    co_await pushing;
}

void MeetingDetailModel::saveTitleFrom(const QString& title, EditableTitleModel* editor) {
    QPointer<EditableTitleModel> target(editor);
    [](MeetingDetailModel* page, QString text, QPointer<EditableTitleModel> target) -> QCoro::Task<> {
        try {
            auto saving = page->saveTitle(text);
            co_await saving;
            if (target) target->finishSave();
        } catch (...) {
            if (target) target->failSave(transcript::failureText(std::current_exception()));
        }
    }(this, title, target);
}

}  // namespace velto::ui::meeting
