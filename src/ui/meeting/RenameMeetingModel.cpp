#include "ui/meeting/RenameMeetingModel.h"

#include "ui/meeting/HomeCard.h"

namespace velto::ui::meeting {

RenameMeetingModel::RenameMeetingModel(QObject* parent) : QObject(parent) {}

void RenameMeetingModel::setMeetingId(std::optional<QUuid> id) {
    if (id && id->isNull()) id.reset();
    if (id == meetingId_) return;
    meetingId_ = id;
    emit meetingIdChanged();
}

QString RenameMeetingModel::meetingIdText() const { return ui::meeting::meetingIdText(meetingId_); }

void RenameMeetingModel::setMeetingIdText(const QString& id) { setMeetingId(meetingIdFromText(id)); }

void RenameMeetingModel::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    emit titleChanged();
}

void RenameMeetingModel::setNewTitle(const QString& title) {
    if (title == newTitle_) return;
    newTitle_ = title;
    emit newTitleChanged();
}

void RenameMeetingModel::setPresented(bool presented) {
    if (presented == presented_) return;
    presented_ = presented;
    if (presented_) setNewTitle(title_);
    emit presentedChanged();
}

void RenameMeetingModel::confirm() {
    setPresented(false);
    rename();
}

void RenameMeetingModel::cancel() { setPresented(false); }

void RenameMeetingModel::dismissFailure() { setFailure(std::nullopt); }

void RenameMeetingModel::setFailure(std::optional<QString> failure) {
    if (failure == failure_) return;
    failure_ = std::move(failure);
    emit failureChanged();
}

QCoro::Task<> RenameMeetingModel::rename() {
    if (!meetingId_ || !library_) co_return;
    QPointer<RenameMeetingModel> self(this);
    QPointer<store::MeetingLibrary> library = library_;
    std::optional<QString> error;
    try {
        auto renaming = library->rename(newTitle_, *meetingId_);
        co_await renaming;
    } catch (const store::LibraryError& e) {
        error = e.localizedDescription();
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    if (error) {
        if (self) self->setFailure(error);
        co_return;
    }
    if (!library) co_return;
    try {
        auto pushing = library->pushPendingTitles();
        co_await pushing;
    } catch (const std::exception&) {
        // The push retries later; its failures are not the rename's.
    }
}

}  // namespace velto::ui::meeting
