#include "notes/views/MeetingNotebookSyncStatus.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "store/notebook/MeetingNotebooks.h"

#include <exception>

namespace velto::notes::views {

QObject* MeetingNotebookSyncStatus::notebooksObject() const { return notebooks_.data(); }

void MeetingNotebookSyncStatus::setNotebooksObject(QObject* notebooks) {
    setNotebooks(qobject_cast<store::notebook::MeetingNotebooks*>(notebooks));
}

void MeetingNotebookSyncStatus::setNotebooks(store::notebook::MeetingNotebooks* notebooks) {
    if (notebooks_ == notebooks) return;
    disconnect(revisionConnection_);
    notebooks_ = notebooks;
    if (notebooks)
        revisionConnection_ = connect(notebooks, &store::notebook::MeetingNotebooks::notebookSyncRevisionChanged, this,
                                      [this](const QUuid& id) {
                                          if (id == QUuid::fromString(meetingId_)) refresh();
                                      });
    emit inputsChanged();
    refresh();
}

void MeetingNotebookSyncStatus::setMeetingId(const QString& id) {
    if (meetingId_ == id) return;
    meetingId_ = id;
    emit inputsChanged();
    refresh();
}

void MeetingNotebookSyncStatus::setShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    emit inputsChanged();
    refresh();
}

QString MeetingNotebookSyncStatus::line() const {
    if (!problem_.isEmpty()) return core::AppStrings::meetingNotebookSyncFailed(problem_);
    if (pending_) return core::strings::text("mac.meeting.notebook.sync_pending");
    return {};
}

QString MeetingNotebookSyncStatus::currentKey() const {
    const QUuid id = QUuid::fromString(meetingId_);
    if (!notebooks_ || id.isNull()) return {};
    return meetingId_ + QLatin1Char('-') + QString::number(notebooks_->notebookSyncRevision(id));
}

void MeetingNotebookSyncStatus::refresh() {
    const QString key = currentKey();
    if (key.isEmpty()) {
        generation_.advance();
        readKey_.clear();
        reading_ = false;
        set(false, {});
        return;
    }
    if (!shown_ || key == readKey_) return;
    readKey_ = key;
    ++reads_;
    reading_ = true;
    read(this, notebooks_, QUuid::fromString(meetingId_), generation_.advance());
}

QCoro::Task<> MeetingNotebookSyncStatus::read(QPointer<MeetingNotebookSyncStatus> self,
                                              QPointer<store::notebook::MeetingNotebooks> notebooks, QUuid meetingId,
                                              core::Generation::Token token) {
    bool failed = false;
    QString failure;
    store::notebook::MeetingNotebooks::SyncState state;
    try {
        state = co_await notebooks->notebookSyncError(meetingId);
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromUtf8(error.what());
    }
    if (!self || !self->generation_.isCurrent(token)) co_return;
    self->reading_ = false;
    if (failed)
        self->set(self->pending_, failure);
    else
        self->set(state.pending, state.error.value_or(QString()));
}

void MeetingNotebookSyncStatus::set(bool pending, const QString& problem) {
    if (pending_ == pending && problem_ == problem) return;
    pending_ = pending;
    problem_ = problem;
    emit changed();
}

}  // namespace velto::notes::views
