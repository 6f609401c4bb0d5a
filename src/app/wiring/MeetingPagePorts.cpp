#include "app/wiring/MeetingPagePorts.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "api/VeltoClient.h"
#include "app/wiring/NoteWriterPorts.h"
#include "app/wiring/RecorderPorts.h"
#include "app/wiring/VeltoApp.h"
#include "core/Ids.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "integrations/Integrations.h"
#include "platform/network/Connectivity.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "store/notebook/MeetingNotebooks.h"
#include "ui/meeting/DeleteMeetingModel.h"
#include "ui/meeting/ExportMenuModel.h"
#include "ui/meeting/HomeCard.h"
#include "ui/meeting/MeetingDetailModel.h"
#include "ui/meeting/RecordingSection.h"
#include "ui/meeting/ShareControlModel.h"
#include "notes/views/MeetingTagsModel.h"
#include "ui/shell/AppRouter.h"
#include "transcript/TranscriptCorrections.h"
#include "uploads/RecordingLibrary.h"
#include "uploads/RecordingTake.h"

namespace velto::app::wiring {

using store::model::StoredMeeting;

namespace {

// What the access rules read: the library's mode and remote id, and the workspace list.
class PageAccessLookup final : public accounts::MeetingAccessLookup {
public:
    PageAccessLookup(store::MeetingLibrary& library, folders::WorkspaceMeetings& workspace)
        : library_(library), workspace_(workspace) {}
    bool isCloudMeeting(const QUuid& meeting) const override { return library_.isCloudMeeting(meeting); }
    std::optional<QString> remoteIdentifier(const QUuid& meeting) const override {
        const auto stored = library_.storedMeeting(meeting);
        return stored ? stored->remoteId : std::nullopt;
    }
    std::optional<accounts::ActionMap> workspaceActions(const QString& remote) const override {
        const auto listed = workspace_.meeting(remote);
        return listed ? std::optional<accounts::ActionMap>(listed->actions) : std::nullopt;
    }

private:
    store::MeetingLibrary& library_;
    folders::WorkspaceMeetings& workspace_;
};

}  // namespace

struct AppMeetingPage::Removal final : ui::meeting::WorkspaceMeetingRemoval {
    explicit Removal(folders::WorkspaceMeetings& list) : list(list) {}
    void removeWorkspaceMeeting(const QString& remoteId) override { list.remove(remoteId); }
    folders::WorkspaceMeetings& list;
};

AppMeetingPage::AppMeetingPage(VeltoApp& graph, ui::shell::AppRouter* router, QObject* parent)
    : MeetingPageServices(parent),
      graph_(graph),
      router_(router),
      writer_(std::make_unique<PageNoteWriterAdapter>(graph.noteWriter())),
      corrections_(std::make_unique<transcript::TranscriptCorrections>(graph.library(), graph.client())),
      removal_(std::make_unique<Removal>(graph.workspaceMeetings())) {
    auto* library = &graph.library();
    connect(library, &store::MeetingLibrary::meetingsChanged, this, &MeetingPageServices::libraryChanged);
    connect(library, &store::MeetingLibrary::generatedTitleChangesChanged, this, &MeetingPageServices::libraryChanged);
    auto* recorder = &graph.recorder();
    for (auto signal : {&recorder::MeetingRecorder::stateChanged, &recorder::MeetingRecorder::finishingMeetingChanged,
                        &recorder::MeetingRecorder::meetingIdChanged}) {
        connect(recorder, signal, this, &MeetingPageServices::recorderChanged);
        connect(recorder, signal, this, &MeetingPageServices::lastFinishedChanged);
    }
    connect(&graph.recordings(), &uploads::RecordingLibrary::recordingMixRevisionChanged, this,
            &MeetingPageServices::mixRevisionChanged);
    connect(&graph.recordings(), &uploads::RecordingLibrary::mixingRecordingsChanged, this,
            &MeetingPageServices::mixingChanged);
    connect(&graph.accounts(), &accounts::AccountStore::statusChanged, this, &MeetingPageServices::environmentChanged);
    connect(&graph.workspaceMeetings(), &folders::WorkspaceMeetings::meetingsChanged, this,
            &MeetingPageServices::environmentChanged);
    connect(&platform::network::Connectivity::shared(), &platform::network::Connectivity::isOnlineChanged, this,
            &MeetingPageServices::environmentChanged);
}

AppMeetingPage::~AppMeetingPage() = default;

std::optional<StoredMeeting> AppMeetingPage::storedMeeting(const QUuid& id) const { return graph_.library().storedMeeting(id); }

std::optional<StoredMeeting> AppMeetingPage::listedMeeting(const QUuid& id) const {
    for (const auto& m : graph_.library().meetings())
        if (m.id == id) return m;
    return std::nullopt;
}

std::unique_ptr<velto::notes::views::MeetingTagsModel> AppMeetingPage::makeTagsModel(const StoredMeeting& meeting,
                                                                       accounts::MeetingAccess access, bool hasNote) {
    return std::make_unique<velto::notes::views::MeetingTagsModel>(velto::notes::views::MeetingTagsModel::Inputs{meeting, hasNote, std::move(access), 6},
                                                     &graph_.library(), graph_.sharedClient(), &graph_.tagNoteWriter());
}

void AppMeetingPage::openSettings(const QString& category, const QString& anchor) {
    graph_.capture().open(detection::prompts::SettingsDestination{category, anchor});
}

bool AppMeetingPage::isCloudMeeting(const QUuid& id) const { return graph_.library().isCloudMeeting(id); }

std::optional<QString> AppMeetingPage::workspaceId(const QUuid& id) const {
    PageAccessLookup lookup(graph_.library(), graph_.workspaceMeetings());
    return accounts::workspaceIdForMeeting(id, lookup);
}

std::optional<QString> AppMeetingPage::generatedTitle(const QUuid& id) const {
    const auto& changes = graph_.library().generatedTitleChanges();
    const auto it = changes.find(id);
    return it == changes.end() ? std::nullopt : std::optional<QString>(it->second.title);
}

std::optional<QDateTime> AppMeetingPage::generatedTitleAt(const QUuid& id) const {
    const auto& changes = graph_.library().generatedTitleChanges();
    const auto it = changes.find(id);
    return it == changes.end() ? std::nullopt : std::optional<QDateTime>(it->second.createdAt);
}

QCoro::Task<> AppMeetingPage::rename(QString title, QUuid id) {
    auto renaming = graph_.library().rename(std::move(title), id);
    co_await renaming;
}

QCoro::Task<> AppMeetingPage::pushPendingTitles() {
    auto pushing = graph_.library().pushPendingTitles();
    co_await pushing;
}

void AppMeetingPage::applyGeneratedTitle(const api::WorkspaceMeeting& meeting, const QUuid& id) {
    graph_.library().applyGeneratedTitle({meeting.id, meeting.title, meeting.isUntitled}, id);
}

void AppMeetingPage::syncFolderMemberships(const std::map<QString, std::vector<QString>>& folders,
                                           const std::optional<QUuid>& leaveAlone) {
    graph_.library().syncFolderMemberships(folders, leaveAlone);
}

QCoro::Task<ui::meeting::MeetingContent> AppMeetingPage::readContent(QUuid id, ui::meeting::ContentParts parts) {
    store::MeetingLibrary* library = &graph_.library();
    store::annotations::AnnotationQueue* annotations = store::annotations::AnnotationQueue::of(*library);
    // One job on the database queue; the library's own reads run inside it, in the page's order.
    auto reading = library->database().queue().readAsync([library, annotations, id, parts](store::Database& db) {
        ui::meeting::MeetingContent out;
        if (parts.transcript) {
            out.transcript = library->transcript(id);
            try {
                out.latestCorrection = transcript::TranscriptCorrections::latestCorrectionDate(db, id);
            } catch (const std::exception&) {
            }
        }
        if (parts.notebook) try {
                out.notebookText = store::notebook::MeetingNotebooks::notebookText(db, id);
            } catch (const std::exception&) {
            }
        if (parts.note) try {
                out.note = library->note(id);
            } catch (const std::exception&) {
            }
        if (parts.screenshots && annotations) out.screenshots = annotations->screenshots(id);
        if (parts.personalNotes) try {
                out.personalNotes = store::annotations::AnnotationQueue::personalNotes(db, id);
            } catch (const std::exception&) {
            }
        if (parts.takes) try {
                out.takes = uploads::RecordingTakeStore::readRecordingTakes(db, id);
            } catch (const std::exception&) {
            }
        return out;
    });
    try {
        co_return co_await reading;
    } catch (const std::exception&) {
        co_return ui::meeting::MeetingContent{};
    }
}

int AppMeetingPage::recordingMixRevision(const QUuid& id) const { return graph_.recordings().recordingMixRevision(id); }

std::set<QUuid> AppMeetingPage::unmixableRecordings() const { return graph_.recordings().unmixableRecordings(); }
std::set<QUuid> AppMeetingPage::unfinishedRecordings() const { return graph_.recordings().unfinishedRecordings(); }
bool AppMeetingPage::isMixingRecording(const QUuid& takeId) const { return graph_.recordings().isMixing(takeId); }

void AppMeetingPage::mixedRecording(const QUuid& id) { graph_.recordings().mixedRecording(id); }

std::optional<StoredMeeting> AppMeetingPage::finishingMeeting() const {
    const auto& finishing = graph_.recorder().finishingMeeting();
    if (!finishing) return std::nullopt;
    return LibraryRecorderStore::storedMeeting(finishing->meeting, finishing->remoteId);
}

std::optional<QUuid> AppMeetingPage::lastFinished() const { return graph_.recorder().lastFinished(); }

recorder::RecorderState AppMeetingPage::recorderState() const { return graph_.recorder().state(); }

std::optional<QUuid> AppMeetingPage::recordingMeetingId() const { return graph_.recorder().meetingId(); }

bool AppMeetingPage::can(const QString& capability) const { return graph_.accounts().can(capability); }

bool AppMeetingPage::notesBlocked() const {
    return graph_.assist().policy().blocks(accounts::model::OrganizationPolicy::Feature::notes);
}

bool AppMeetingPage::writesNotesAfterMeeting() const { return graph_.assist().writesNotesAfterMeeting(); }

bool AppMeetingPage::isOnline() const { return platform::network::Connectivity::shared().isOnline(); }

std::optional<api::WorkspaceMeeting> AppMeetingPage::workspaceMeeting(const QString& id) const {
    return graph_.workspaceMeetings().meeting(id);
}

QCoro::Task<api::WorkspaceMeeting> AppMeetingPage::fetchWorkspaceMeeting(QString id) {
    auto fetching = graph_.client().workspaceMeeting(std::move(id));
    co_return co_await fetching;
}

void AppMeetingPage::updateWorkspaceMeeting(const api::WorkspaceMeeting& meeting) {
    graph_.workspaceMeetings().update(meeting);
}

QCoro::Task<bool> AppMeetingPage::setFiled(StoredMeeting meeting, QString folderId, bool filed) {
    auto filing = graph_.folderStore().setFiled(std::move(meeting), std::move(folderId), filed);
    co_return co_await filing;
}

void AppMeetingPage::goBack() {
    if (router_) router_->goBack();
}

ui::transcript::CorrectionServices AppMeetingPage::correctionServices() const {
    ui::transcript::CorrectionServices services;
    services.corrections = corrections_.get();
    services.library = &graph_.library();
    services.client = &graph_.client();
    accounts::AccountStore* accounts = &graph_.accounts();
    services.can = [accounts](const QString& capability) { return accounts->can(capability); };
    return services;
}

IntegrationPostingTargets::IntegrationPostingTargets(integrations::Integrations& model) : model_(&model) {}

bool IntegrationPostingTargets::hasPostingTargets() const { return model_ && !model_->postingTargets().empty(); }

void AppMeetingPage::prepare(ui::meeting::ShareControlModel& share) {
    share.setSharing(&graph_.sharingPort());
    if (!postingTargets_) postingTargets_ = std::make_unique<IntegrationPostingTargets>(graph_.integrations());
    const ui::meeting::PostingTargets* targets = postingTargets_.get();
    share.setPostingTargets(targets);
    // The control asks again whenever the catalogue changes (a messaging account connected or gone).
    QObject::connect(&graph_.integrations(), &integrations::Integrations::catalogChanged, &share,
                     [control = &share, targets] { control->setPostingTargets(targets); });
}

void AppMeetingPage::prepare(ui::meeting::ExportMenuModel& menu) {
    menu.setExporter(&graph_.exporterPort());
    menu.setClipboard(&ui::kit::SystemClipboard::shared());
}

void AppMeetingPage::prepare(ui::meeting::DeleteMeetingModel& dialog) {
    dialog.setLibrary(&graph_.library());
    dialog.setWorkspaceMeetings(removal_.get());
}

void AppMeetingPage::prepare(ui::meeting::RecordingSectionModel& section) {
    section.setLibrary(&graph_.library());
    section.setRecordings(&graph_.recordings());
}

ui::meeting::MeetingDetailModel* AppMeetingPage::makePage(const QVariantMap& route, QObject* parent) {
    const auto id = ui::meeting::meetingIdFromText(route.value(QStringLiteral("meetingId")).toString());
    if (!id) return nullptr;
    store::MeetingLibrary& library = graph_.library();
    const auto stored = library.storedMeeting(*id);
    if (!stored) return nullptr;
    std::optional<QString> preview;
    try {
        preview = library.database().queue().read(
            [&](store::Database& db) { return store::MeetingLibrary::firstTranscriptLine(db, *id); });
    } catch (const std::exception&) {
    }
    QStringList people;
    for (const auto& name : library.participants(*id)) people << name;
    const auto card = ui::meeting::makeHomeCard(*stored, preview, people);
    auto text = [&](const char* key) -> std::optional<QString> {
        const QVariant value = route.value(QString::fromLatin1(key));
        if (!value.isValid() || value.isNull()) return std::nullopt;
        return value.toString();
    };
    std::optional<qint64> atMs;
    if (const QVariant at = route.value(QStringLiteral("focusAtMs")); at.isValid() && !at.isNull()) atMs = qint64(at.toDouble());
    return new ui::meeting::MeetingDetailModel(this, card, ui::meeting::MeetingFocus::fromRoute(text("focusKind"), text("focusRef"), atMs),
                                      parent);
}

}  // namespace velto::app::wiring
