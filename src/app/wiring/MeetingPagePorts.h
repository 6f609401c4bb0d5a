#pragma once
// The meeting page's surroundings over the application's models: the library with its recordings,
// screenshots and notebooks, the recorder, the account and its policy, the workspace's meetings,
// the folder store, the main window's router, and a stand-in note writer until the note writer is
// joined to the page. Also installs the factory that builds a page's model for a meeting route.
#include "ui/meeting/MeetingPageServices.h"
#include "ui/meeting/ShareServices.h"

#include <QPointer>
#include <memory>

namespace velto::ui::shell {
class AppRouter;
}
namespace velto::ui::meeting {
class MeetingDetailModel;
}
namespace velto::transcript {
class TranscriptCorrections;
}

namespace velto::integrations {
class Integrations;
}

namespace velto::app::wiring {

class VeltoApp;

// Whether a recap can be posted: some connection of the integrations model takes messages.
class IntegrationPostingTargets final : public ui::meeting::PostingTargets {
public:
    explicit IntegrationPostingTargets(integrations::Integrations& model);
    [[nodiscard]] bool hasPostingTargets() const override;

private:
    QPointer<integrations::Integrations> model_;
};

class AppMeetingPage final : public ui::meeting::MeetingPageServices {
    Q_OBJECT
public:
    AppMeetingPage(VeltoApp& graph, ui::shell::AppRouter* router, QObject* parent = nullptr);
    ~AppMeetingPage() override;

    std::optional<store::model::StoredMeeting> storedMeeting(const QUuid& id) const override;
    std::optional<store::model::StoredMeeting> listedMeeting(const QUuid& id) const override;
    bool isCloudMeeting(const QUuid& id) const override;
    std::optional<QString> workspaceId(const QUuid& id) const override;
    std::optional<QString> generatedTitle(const QUuid& id) const override;
    std::optional<QDateTime> generatedTitleAt(const QUuid& id) const override;
    QCoro::Task<> rename(QString title, QUuid id) override;
    QCoro::Task<> pushPendingTitles() override;
    void applyGeneratedTitle(const api::WorkspaceMeeting& meeting, const QUuid& id) override;
    void syncFolderMemberships(const std::map<QString, std::vector<QString>>& folders,
                               const std::optional<QUuid>& leaveAlone) override;
    QCoro::Task<ui::meeting::MeetingContent> readContent(QUuid id, ui::meeting::ContentParts parts) override;
    int recordingMixRevision(const QUuid& id) const override;
    std::set<QUuid> unmixableRecordings() const override;
    std::set<QUuid> unfinishedRecordings() const override;
    bool isMixingRecording(const QUuid& takeId) const override;
    void mixedRecording(const QUuid& id) override;
    std::optional<store::model::StoredMeeting> finishingMeeting() const override;
    std::optional<QUuid> lastFinished() const override;
    recorder::RecorderState recorderState() const override;
    std::optional<QUuid> recordingMeetingId() const override;
    bool can(const QString& capability) const override;
    bool notesBlocked() const override;
    bool writesNotesAfterMeeting() const override;
    bool isOnline() const override;
    std::optional<api::WorkspaceMeeting> workspaceMeeting(const QString& id) const override;
    QCoro::Task<api::WorkspaceMeeting> fetchWorkspaceMeeting(QString id) override;
    void updateWorkspaceMeeting(const api::WorkspaceMeeting& meeting) override;
    QCoro::Task<bool> setFiled(store::model::StoredMeeting meeting, QString folderId, bool filed) override;
    ui::meeting::PageNoteWriter* noteWriter() const override { return writer_.get(); }
    std::unique_ptr<velto::notes::views::MeetingTagsModel> makeTagsModel(const store::model::StoredMeeting& meeting, accounts::MeetingAccess access,
                                                           bool hasNote) override;
    void goBack() override;
    void openSettings(const QString& category, const QString& anchor) override;
    ui::transcript::CorrectionServices correctionServices() const override;
    void prepare(ui::meeting::ShareControlModel& share) override;
    void prepare(ui::meeting::ExportMenuModel& menu) override;
    void prepare(ui::meeting::DeleteMeetingModel& dialog) override;
    void prepare(ui::meeting::RecordingSectionModel& section) override;

    // The page's model for a meeting route ({meetingId, focusKind, focusRef}); null when the
    // library no longer holds the meeting.
    ui::meeting::MeetingDetailModel* makePage(const QVariantMap& route, QObject* parent);

private:
    VeltoApp& graph_;
    QPointer<ui::shell::AppRouter> router_;
    std::unique_ptr<ui::meeting::PageNoteWriter> writer_;
    std::unique_ptr<transcript::TranscriptCorrections> corrections_;
    struct Removal;
    std::unique_ptr<Removal> removal_;
    std::unique_ptr<IntegrationPostingTargets> postingTargets_;
};

}  // namespace velto::app::wiring
