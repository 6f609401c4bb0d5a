#pragma once
// Sharing and export models that keep their state in plain fields: what the meeting page uses
// until the export subsystem's models are wired, and what previews and tests drive.

#include "ui/meeting/ShareServices.h"

#include <functional>
#include <map>
#include <vector>

namespace velto::ui::meeting {

class StandInMeetingSharing final : public MeetingSharingPort {
    Q_OBJECT
public:
    using MeetingSharingPort::MeetingSharingPort;

    bool cloud = false;
    std::optional<ShareScope> copiedScope;
    std::optional<QString> failureText;
    bool isBusy = false;
    std::map<QUuid, QList<api::MeetingShareLink>> linkLists;
    // The links a load finds (none: the load changes nothing).
    std::optional<QList<api::MeetingShareLink>> serviceLinks;
    int loads = 0;
    std::vector<ShareScope> copies;
    int fileShares = 0;

    // Changes a field and tells the observers.
    void set(const std::function<void(StandInMeetingSharing&)>& change) {
        change(*this);
        emit stateChanged();
    }

    [[nodiscard]] std::optional<ShareScope> copied() const override { return copiedScope; }
    [[nodiscard]] std::optional<QString> failure() const override { return failureText; }
    [[nodiscard]] bool busy() const override { return isBusy; }
    [[nodiscard]] QList<api::MeetingShareLink> links(const QUuid& id) const override {
        const auto found = linkLists.find(id);
        return found == linkLists.end() ? QList<api::MeetingShareLink>() : found->second;
    }
    [[nodiscard]] bool isCloudMeeting(const store::model::StoredMeeting&) const override { return cloud; }
    QCoro::Task<> loadLinks(store::model::StoredMeeting meeting) override {
        ++loads;
        if (cloud && meeting.remoteId && serviceLinks) {
            linkLists[meeting.id] = *serviceLinks;
            emit stateChanged();
        }
        co_return;
    }
    QCoro::Task<> copyLink(store::model::StoredMeeting, ShareScope scope) override {
        copies.push_back(scope);
        co_return;
    }
    // The path a file share says it wrote (none: something showed the file).
    std::optional<QString> writesUnshown;
    std::optional<QString> written;
    void shareFile(const store::model::StoredMeeting&) override {
        ++fileShares;
        if (writesUnshown) {
            written = writesUnshown;
            emit stateChanged();
        }
    }
    [[nodiscard]] std::optional<QString> writtenFile() const override { return written; }
    void clearWrittenFile() override {
        if (!written) return;
        written.reset();
        emit stateChanged();
    }
    void clearFailure() override {
        if (!failureText) return;
        failureText.reset();
        emit stateChanged();
    }
};

class StandInMeetingExporter final : public MeetingExporterPort {
    Q_OBJECT
public:
    using MeetingExporterPort::MeetingExporterPort;

    struct Export {
        ExportFormat format;
        ExportScope scope;
        friend bool operator==(const Export&, const Export&) = default;
    };
    std::vector<Export> exports;
    // An export fails with this text.
    std::optional<QString> failWith;
    std::optional<QString> failureText;
    QString markdown = QStringLiteral("# Meeting\n");
    mutable std::vector<ExportScope> markdownScopes;
    // The store holds notes of the meeting (written since the page loaded, typed).
    bool storeHoldsNotes = false;

    [[nodiscard]] std::optional<QString> failure() const override { return failureText; }
    // Each export's naming, and where an export writes (none: nothing is written).
    std::vector<bool> namedForPart;
    std::optional<QString> writes;
    void exportMeeting(const store::model::StoredMeeting&, ExportFormat format, ExportScope scope, bool partName = false) override {
        exports.push_back({format, scope});
        namedForPart.push_back(partName);
        if (writes && !failWith) emit written(*writes);
        const std::optional<QString> before = failureText;
        failureText = failWith;
        if (before != failureText) emit failureChanged();
    }
    [[nodiscard]] QString markdownText(const store::model::StoredMeeting&, ExportScope scope) const override {
        markdownScopes.push_back(scope);
        return markdown;
    }
    [[nodiscard]] bool holdsNotes(const store::model::StoredMeeting&) const override { return storeHoldsNotes; }
    void clearFailure() override {
        if (!failureText) return;
        failureText.reset();
        emit failureChanged();
    }
};

class StandInPostingTargets final : public PostingTargets {
public:
    bool any = false;
    [[nodiscard]] bool hasPostingTargets() const override { return any; }
};

}  // namespace velto::ui::meeting
