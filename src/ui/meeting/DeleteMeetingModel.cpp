#include "ui/meeting/DeleteMeetingModel.h"

#include "ui/meeting/HomeCard.h"

#include "core/AppStrings.h"
#include "core/Strings.h"

#include <QSet>
#include <QStringList>

namespace velto::ui::meeting {
namespace {

// Meetings whose deletion runs, across every dialog (all on the main thread): a second
// confirmation of the same meeting would only fail once the first has removed it.
QSet<QUuid>& runningDeletions() {
    static QSet<QUuid> running;
    return running;
}

}  // namespace

QString deletionMessage(const store::MeetingLibrary::DeletionSummary& summary) {
    QStringList parts;
    if (summary.isCloud) {
        parts << (summary.screenshotCount <= 0
                      ? core::strings::appText("mac.meeting.delete.cloud")
                      : core::strings::format("mac.meeting.delete.cloud_with_screenshots", qlonglong(summary.screenshotCount)));
        if (summary.hasRecording) {
            parts << core::strings::appText("mac.meeting.delete.recording_too");
        }
    } else {
        parts << core::strings::appText(summary.hasServerCopy ? "mac.meeting.delete.local_with_server" : "mac.meeting.delete.local");
        if (summary.hasRecording) {
            parts << core::strings::appText("mac.meeting.delete.recording_too");
        }
        if (summary.screenshotCount >= 1) {
            parts << (summary.screenshotFolder
                          ? core::AppStrings::meetingDeleteScreenshotsStayInFolder(*summary.screenshotFolder, summary.screenshotCount)
                          : core::strings::format("mac.meeting.delete.screenshots_stay", qlonglong(summary.screenshotCount)));
        }
    }
    parts << core::strings::appText("mac.meeting.delete.cannot_undo");
    return parts.join(QLatin1Char(' '));
}

DeleteMeetingModel::DeleteMeetingModel(QObject* parent) : QObject(parent) {}

void DeleteMeetingModel::setMeetingId(std::optional<QUuid> id) {
    if (id && id->isNull()) {
        id.reset();
    }
    if (id != meetingId_) {
        meetingId_ = id;
        emit meetingIdChanged();
        emit deletingChanged();
    }
}

QString DeleteMeetingModel::meetingIdText() const { return ui::meeting::meetingIdText(meetingId_); }

void DeleteMeetingModel::setMeetingIdText(const QString& id) { setMeetingId(meetingIdFromText(id)); }

void DeleteMeetingModel::setTitle(const QString& title) {
    if (title != title_) {
        title_ = title;
        emit titleChanged();
    }
}

QString DeleteMeetingModel::dialogTitle() const {
    return core::AppStrings::meetingDeleteTitle(title_);
}

bool DeleteMeetingModel::deleting() const {
    return meetingId_ && runningDeletions().contains(*meetingId_);
}

QString DeleteMeetingModel::message() const {
    if (meetingId_ && previewSummary_) return deletionMessage(*previewSummary_);
    if (!meetingId_ || !library_) {
        return {};
    }
    return deletionMessage(library_->deletionSummary(*meetingId_));
}

void DeleteMeetingModel::confirmDelete() {
    deleteMeeting();
}

void DeleteMeetingModel::dismissFailure() {
    setFailure(std::nullopt);
}

void DeleteMeetingModel::setFailure(std::optional<QString> failure) {
    if (failure != failure_) {
        failure_ = std::move(failure);
        emit failureChanged();
    }
}

QCoro::Task<> DeleteMeetingModel::deleteMeeting() {
    if (!meetingId_ || !library_) {
        co_return;
    }
    const QUuid id = *meetingId_;
    if (runningDeletions().contains(id)) {
        co_return;  // the first confirmation is still deleting it
    }
    QPointer<DeleteMeetingModel> self(this);
    QPointer<store::MeetingLibrary> library = library_;
    WorkspaceMeetingRemoval* workspace = workspace_;
    std::optional<QString> remoteId;
    if (const auto stored = library->storedMeeting(id)) {
        remoteId = stored->remoteId;
    }
    runningDeletions().insert(id);
    emit deletingChanged();
    std::optional<QString> error;
    try {
        co_await library->deleteMeeting(id);
    } catch (const store::DeleteError& e) {
        error = e.localizedDescription();
    } catch (const store::LibraryError& e) {
        error = e.localizedDescription();
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    runningDeletions().remove(id);
    if (self) {
        emit self->deletingChanged();
    }
    if (error) {
        if (self) {
            self->setFailure(error);
        }
        co_return;
    }
    if (remoteId && workspace) {
        workspace->removeWorkspaceMeeting(*remoteId);
    }
    if (self) {
        emit self->deleted();
    }
}

}  // namespace velto::ui::meeting
