#include "ui/transcript/CorrectionViewModel.h"

#include "ui/transcript/SpeakerNaming.h"
#include "transcript/TranscriptCorrections.h"

#include <QPointer>

namespace velto::ui::transcript {

using store::model::MeetingTranscript;
using store::model::StoredMeeting;

CorrectionViewModel::CorrectionViewModel(CorrectionServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    menu_.pick = [this](PickerPurpose purpose) { setPicker(std::move(purpose)); };
}

CorrectionViewModel::~CorrectionViewModel() = default;

bool CorrectionViewModel::needsName() const { return transcript_.isUnnamedRoomSpeaker(speakerKey()); }

void CorrectionViewModel::setHovering(bool on) {
    if (on == isHovering_) return;
    isHovering_ = on;
    emit isHoveringChanged();
}

void CorrectionViewModel::setEditing(bool on) {
    if (on == isEditing_) return;
    isEditing_ = on;
    emit isEditingChanged();
}

void CorrectionViewModel::setSaving(bool on) {
    if (on == isSaving_) return;
    isSaving_ = on;
    emit isSavingChanged();
}

void CorrectionViewModel::setFailure(const QString& failure) {
    if (failure == failure_) return;
    failure_ = failure;
    emit failureChanged();
}

void CorrectionViewModel::setTranscript(StoredMeeting meeting, MeetingTranscript transcript) {
    meeting_ = std::move(meeting);
    transcript_ = std::move(transcript);
}

void CorrectionViewModel::updateMenu() { menu_.setSpeaker(transcript_, speakerKey(), speakerName()); }

void CorrectionViewModel::setPicker(std::optional<PickerPurpose> purpose) {
    if (purpose == picker_) return;
    picker_ = std::move(purpose);
    if (peoplePicker_) {
        peoplePicker_->deleteLater();
        peoplePicker_ = nullptr;
    }
    if (picker_ && picker_->showsPeoplePicker()) {
        QPointer<CorrectionViewModel> self(this);
        peoplePicker_ = new PeoplePickerModel(meeting_, *picker_, services_,
                                              [self](api::DirectoryPerson person) -> QCoro::Task<> {
                                                  if (!self) co_return;
                                                  auto applied = self->pickPerson(std::move(person));
                                                  co_await applied;
                                              },
                                              this);
        PeoplePickerModel* sheet = peoplePicker_;
        connect(sheet, &PeoplePickerModel::dismissRequested, this, [this, sheet]() {
            if (peoplePicker_ == sheet) closePicker();
        });
    }
    emit pickerChanged();
}

QCoro::Task<> CorrectionViewModel::pickPerson(api::DirectoryPerson person) {
    if (!picker_) co_return;
    QPointer<CorrectionViewModel> self(this);
    const PickerPurpose purpose = *picker_;
    if (purpose.kind == PickerPurpose::Kind::speaker) {
        auto pending = store().linkSpeakerToPerson(purpose.id, person, meeting_);
        co_await pending;
    } else {
        std::exception_ptr failure;
        try {
            auto pending = assignToPerson(person);
            co_await pending;
        } catch (...) {
            failure = std::current_exception();
        }
        // Lines before a failure may have been changed: the page reloads, the picker shows the failure.
        if (failure) {
            if (self && assignsLineByLine()) emit changed();
            std::rethrow_exception(failure);
        }
    }
    if (self) emit changed();
}

void CorrectionViewModel::runCorrection(std::function<QCoro::Task<>()> work, bool reloadAfterFailure) {
    setFailure({});
    setSaving(true);
    run(std::move(work), reloadAfterFailure);
}

QCoro::Task<> CorrectionViewModel::run(std::function<QCoro::Task<>()> work, bool reloadAfterFailure) {
    QPointer<CorrectionViewModel> self(this);
    std::exception_ptr failure;
    try {
        auto pending = work();
        co_await pending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        setFailure(failureText(failure));
        if (reloadAfterFailure) emit changed();
    } else {
        emit changed();
    }
    if (self) setSaving(false);
}

void CorrectionViewModel::saveName(const QString& key, const QString& name, NameSpeakerFormModel* form) {
    runNaming(key, name, QPointer<NameSpeakerFormModel>(form));
}

QCoro::Task<> CorrectionViewModel::runNaming(QString key, QString name, QPointer<NameSpeakerFormModel> form) {
    QPointer<CorrectionViewModel> self(this);
    QString failure;
    try {
        auto pending = store().nameSpeaker(key, name, meeting_);
        co_await pending;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (self && failure.isEmpty()) emit changed();
    if (form) form->finishSave(failure);
}

}  // namespace velto::ui::transcript
