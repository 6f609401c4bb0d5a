#include "ui/settings/MeetingSettingsRowsModels.h"

#include "core/Strings.h"
#include "permissions/PermissionCenter.h"

#include <QVariantMap>
#include <cmath>

namespace velto::ui::settings {

namespace {
using Feature = accounts::model::OrganizationPolicy::Feature;
using Status = permissions::PermissionCenter::Status;
const QString kScreenPane = QStringLiteral("Privacy_ScreenCapture");
}  // namespace

// ---- Live assist

LiveAssistRowsModel::LiveAssistRowsModel(accounts::AssistSettings* assist, permissions::PermissionCenter* permissions, QObject* parent)
    : QObject(parent), assist_(assist), permissions_(permissions) {
    if (assist) {
        using A = accounts::AssistSettings;
        for (auto signal : {&A::policyChanged, &A::includesScreenWithQuestionChanged, &A::preferencesChanged})
            connect(assist, signal, this, &LiveAssistRowsModel::changed);
    }
    if (permissions) connect(permissions, &permissions::PermissionCenter::screenRecordingChanged, this, &LiveAssistRowsModel::changed);
}

bool LiveAssistRowsModel::blocked() const { return assist_ && assist_->policy().blocks(Feature::liveAssist); }

QString LiveAssistRowsModel::blockedText() const {
    if (!blocked()) return {};
    return assist_->blockedMessage(Feature::liveAssist).value_or(core::strings::text("mac.settings.live_assist.workspace_off"));
}

bool LiveAssistRowsModel::includesScreen() const { return !assist_ || assist_->includesScreenWithQuestion(); }

bool LiveAssistRowsModel::showsScreenNotice() const {
    if (blocked() || !includesScreen()) return false;
    return !permissions_ || permissions_->screenRecording() != Status::granted;
}

bool LiveAssistRowsModel::showsNoticeButton() const {
    if (!showsScreenNotice() || !permissions_) return false;
    // After a refusal the button can only open the desktop's settings; before it, it asks.
    return permissions_->screenRecording() == Status::denied ? permissions_->canOpenPrivacySettingsPane(kScreenPane)
                                                             : permissions_->canRequestScreenRecording();
}

QString LiveAssistRowsModel::noticeButtonTitle() const {
    const bool denied = permissions_ && permissions_->screenRecording() == Status::denied;
    return core::strings::text(denied ? "mac.settings.permissions.open_settings" : "mac.settings.permissions.allow");
}

void LiveAssistRowsModel::setIncludesScreen(bool on) {
    if (assist_) assist_->setIncludesScreenWithQuestion(on);
}

void LiveAssistRowsModel::requestScreenRecording() {
    if (permissions_) permissions_->requestScreenRecording();
}

// ---- Call detection

CallDetectionRowsModel::CallDetectionRowsModel(detection::CallDetectionPreferences* preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {
    if (!preferences) return;
    using P = detection::CallDetectionPreferences;
    for (auto signal : {&P::ignoredChanged, &P::stopsWhenCallEndsChanged, &P::preferencesChanged})
        connect(preferences, signal, this, &CallDetectionRowsModel::changed);
}

QString CallDetectionRowsModel::shownName(Source source) {
    switch (source) {
    case Source::googleMeet: return QStringLiteral("Google Meet");
    case Source::zoom: return QStringLiteral("Zoom");
    case Source::teams: return QStringLiteral("Microsoft Teams");
    case Source::slack: return QStringLiteral("Slack");
    case Source::webex: return QStringLiteral("Webex");
    case Source::faceTime: return QStringLiteral("FaceTime");
    case Source::discord: return QStringLiteral("Discord");
    }
    return {};
}

int CallDetectionRowsModel::columns(double width) {
    if (!(width > 0)) return 1;
    const int fit = int(std::floor((width + kColumnSpacing) / (kMinimumColumnWidth + kColumnSpacing)));
    return std::max(1, fit);
}

bool CallDetectionRowsModel::stopsWhenCallEnds() const { return !preferences_ || preferences_->stopsWhenCallEnds(); }

bool CallDetectionRowsModel::isOffered(Source source) const {
    return !preferences_ || !preferences_->ignored().contains(source);
}

QVariantList CallDetectionRowsModel::services() {
    QVariantList list;
    for (const Source source : detection::CallDetectionPreferences::allSources) {
        list.push_back(QVariantMap{{QStringLiteral("source"), detection::CallDetectionPreferences::rawText(source)},
                                   {QStringLiteral("name"), shownName(source)}});
    }
    return list;
}

QStringList CallDetectionRowsModel::ignored() const { return preferences_ ? preferences_->ignoredSources() : QStringList(); }

void CallDetectionRowsModel::setStopsWhenCallEnds(bool on) {
    if (preferences_) preferences_->setStopsWhenCallEnds(on);
}

void CallDetectionRowsModel::setOffered(const QString& source, bool on) {
    const auto found = detection::CallDetectionPreferences::sourceFromText(source);
    if (preferences_ && found) preferences_->setEnabled(on, *found);
}

}  // namespace velto::ui::settings
