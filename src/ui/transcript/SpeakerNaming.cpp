#include "ui/transcript/SpeakerNaming.h"

#include "speakers/SpeakerName.h"

namespace velto::ui::transcript {

void NameSpeakerFormModel::setName(const QString& name) {
    if (name == name_) return;
    const bool could = canSave();
    name_ = name;
    emit nameChanged();
    if (canSave() != could) emit canSaveChanged();
}

bool NameSpeakerFormModel::hasName() const { return speakers::normalizedSpeakerName(name_).has_value(); }

void NameSpeakerFormModel::submit() {
    if (!hasName() || isSaving_) return;
    setSaving(true);
    setFailure({});
    emit saveRequested(name_);
}

void NameSpeakerFormModel::finishSave(const QString& failure) {
    if (!isSaving_) return;
    if (failure.isEmpty()) {
        emit closeRequested();
    } else {
        setFailure(failure);
    }
    setSaving(false);
}

void NameSpeakerFormModel::setSaving(bool on) {
    if (on == isSaving_) return;
    const bool could = canSave();
    isSaving_ = on;
    emit isSavingChanged();
    if (canSave() != could) emit canSaveChanged();
}

void NameSpeakerFormModel::setFailure(const QString& failure) {
    if (failure == failure_) return;
    failure_ = failure;
    emit failureChanged();
}

bool LiveVoiceNamingState::names(const QString& voiceId, const QString& passageId) const {
    return value_ == LiveVoiceNaming{voiceId, QUuid::fromString(passageId)};
}

void LiveVoiceNamingState::open(const QString& voiceId, const QString& passageId) {
    set(LiveVoiceNaming{voiceId, QUuid::fromString(passageId)});
}

void LiveVoiceNamingState::closeIfNaming(const QString& voiceId, const QString& passageId) {
    if (names(voiceId, passageId)) set(std::nullopt);
}

void LiveVoiceNamingState::set(std::optional<LiveVoiceNaming> value) {
    if (value == value_) return;
    value_ = std::move(value);
    emit changed();
}

}  // namespace velto::ui::transcript
