#include "notes/views/NotesSettingsRowModel.h"

#include "accounts/AssistSettings.h"
#include "core/Strings.h"

namespace velto::notes::views {

namespace {
using Feature = accounts::model::OrganizationPolicy::Feature;
}

QObject* NotesSettingsRowModel::assistObject() const { return assist_.data(); }

void NotesSettingsRowModel::setAssistObject(QObject* assist) { setAssist(qobject_cast<accounts::AssistSettings*>(assist)); }

void NotesSettingsRowModel::setAssist(accounts::AssistSettings* assist) {
    if (assist_ == assist) return;
    for (auto* connection : {&policy_, &preference_, &preferences_}) disconnect(*connection);
    assist_ = assist;
    if (assist) {
        using A = accounts::AssistSettings;
        policy_ = connect(assist, &A::policyChanged, this, &NotesSettingsRowModel::changed);
        preference_ = connect(assist, &A::writesNotesAfterMeetingChanged, this, &NotesSettingsRowModel::changed);
        preferences_ = connect(assist, &A::preferencesChanged, this, &NotesSettingsRowModel::changed);
    }
    emit changed();
}

bool NotesSettingsRowModel::blocked() const { return assist_ && assist_->policy().blocks(Feature::notes); }

QString NotesSettingsRowModel::blockedText() const {
    if (!blocked()) return {};
    return assist_->blockedMessage(Feature::notes).value_or(core::strings::text("mac.settings.summaries.workspace_keeps_local"));
}

bool NotesSettingsRowModel::isOn() const {
    if (!assist_) return true;
    return !blocked() && assist_->writesNotesAfterMeeting();
}

void NotesSettingsRowModel::setOn(bool on) {
    if (assist_ && !blocked()) assist_->setWritesNotesAfterMeeting(on);
}

}  // namespace velto::notes::views
