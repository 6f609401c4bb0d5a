#pragma once
// A meeting page's surroundings held in memory, for the previews, the view tests and the model
// tests: stored meetings, their material, the recorder's finishing meeting and state, a scripted
// note writer, the account's gates, the workspace list and its service copies. Content reads
// resume through the event loop, as the database queue's do.
#include "ui/meeting/MeetingPageServices.h"
#include "ui/meeting/ScriptedPageNoteWriter.h"

#include <QCoreApplication>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <map>
#include <optional>
#include <set>

namespace velto::ui::meeting {

class MemoryMeetingPage final : public MeetingPageServices {
public:
    std::map<QUuid, store::model::StoredMeeting> stored;
    std::map<QUuid, MeetingContent> content;
    std::set<QUuid> cloud;
    std::map<QUuid, QString> remoteIds;
    std::map<QString, api::WorkspaceMeeting> workspace;  // the list
    std::map<QString, api::WorkspaceMeeting> service;    // what a fetch answers
    std::optional<store::model::StoredMeeting> finishing;
    std::optional<QUuid> finished;
    RecorderState state;
    std::optional<QUuid> recording;
    std::set<QString> capabilities{QStringLiteral("notes.view")};
    bool blocked = false;
    bool afterEach = true;
    bool online = true;
    ScriptedPageNoteWriter writer;
    int reads = 0;
    // The library's reads of one meeting (stored, listed, cloud mode, workspace), counted.
    mutable int storeReads = 0;
    int fetches = 0;
    std::vector<QUuid> mixed;
    std::set<QUuid> unfinished;  // takes nothing finishes in this run
    std::set<QUuid> mixing;      // takes whose mix runs or waits
    std::vector<std::pair<QString, QUuid>> renames;
    int pushes = 0;
    int backs = 0;
    std::vector<std::pair<QString, QString>> settingsOpened;  // category, anchor
    std::vector<std::pair<QString, bool>> filings;
    bool filingSucceeds = true;

    std::optional<store::model::StoredMeeting> storedMeeting(const QUuid& id) const override {
        ++storeReads;
        const auto it = stored.find(id);
        return it == stored.end() ? std::nullopt : std::optional<store::model::StoredMeeting>(it->second);
    }
    std::optional<store::model::StoredMeeting> listedMeeting(const QUuid& id) const override { return storedMeeting(id); }
    bool isCloudMeeting(const QUuid& id) const override {
        ++storeReads;
        return cloud.contains(id);
    }
    std::optional<QString> workspaceId(const QUuid& id) const override {
        ++storeReads;
        const auto it = remoteIds.find(id);
        if (!cloud.contains(id) || it == remoteIds.end()) return std::nullopt;
        return it->second;
    }
    std::optional<QString> generatedTitle(const QUuid&) const override { return std::nullopt; }
    std::optional<QDateTime> generatedTitleAt(const QUuid&) const override { return std::nullopt; }
    QCoro::Task<> rename(QString title, QUuid id) override {
        renames.emplace_back(title, id);
        co_return;
    }
    QCoro::Task<> pushPendingTitles() override {
        ++pushes;
        co_return;
    }
    void applyGeneratedTitle(const api::WorkspaceMeeting&, const QUuid&) override {}
    void syncFolderMemberships(const std::map<QString, std::vector<QString>>&, const std::optional<QUuid>&) override {}
    QCoro::Task<MeetingContent> readContent(QUuid id, ContentParts parts) override {
        ++reads;
        MeetingContent found = content.contains(id) ? content[id] : MeetingContent{};
        if (!found.transcript) found.transcript = store::model::MeetingTranscript{};
        co_await yieldOnce();
        (void)parts;
        co_return found;
    }
    int recordingMixRevision(const QUuid&) const override { return 0; }
    std::set<QUuid> unmixableRecordings() const override { return {}; }
    std::set<QUuid> unfinishedRecordings() const override { return unfinished; }
    bool isMixingRecording(const QUuid& take) const override { return mixing.contains(take); }
    void mixedRecording(const QUuid& id) override { mixed.push_back(id); }
    std::optional<store::model::StoredMeeting> finishingMeeting() const override { return finishing; }
    std::optional<QUuid> lastFinished() const override { return finished; }
    RecorderState recorderState() const override { return state; }
    std::optional<QUuid> recordingMeetingId() const override { return recording; }
    bool can(const QString& capability) const override { return capabilities.contains(capability); }
    bool notesBlocked() const override { return blocked; }
    bool writesNotesAfterMeeting() const override { return afterEach; }
    bool isOnline() const override { return online; }
    std::optional<api::WorkspaceMeeting> workspaceMeeting(const QString& id) const override {
        const auto it = workspace.find(id);
        return it == workspace.end() ? std::nullopt : std::optional<api::WorkspaceMeeting>(it->second);
    }
    QCoro::Task<api::WorkspaceMeeting> fetchWorkspaceMeeting(QString id) override {
        ++fetches;
        co_await yieldOnce();
        const auto it = service.find(id);
        if (it == service.end()) throw std::runtime_error("not found");
        co_return it->second;
    }
    void updateWorkspaceMeeting(const api::WorkspaceMeeting& meeting) override { workspace[meeting.id] = meeting; }
    QCoro::Task<bool> setFiled(store::model::StoredMeeting, QString folderId, bool filed) override {
        filings.emplace_back(folderId, filed);
        co_return filingSucceeds;
    }
    PageNoteWriter* noteWriter() const override { return const_cast<ScriptedPageNoteWriter*>(&writer); }
    void goBack() override { ++backs; }
    void openSettings(const QString& category, const QString& anchor) override { settingsOpened.emplace_back(category, anchor); }

    // Resumes on the next turn of the event loop.
    static QCoro::Task<> yieldOnce() {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        auto waiting = qCoro(&timer).waitForTimeout();
        co_await waiting;
    }
};

}  // namespace velto::ui::meeting
