#include "permissions/views/SettingsPermissionsModel.h"

#include <QVariantMap>

namespace velto::permissions::views {
namespace {

using Status = PermissionCenter::Status;

struct RowText {
    PermissionIconKind kind;
    const char* title;
    const char* detail;
    const char* symbol;
    bool optional;
};

constexpr RowText kRows[] = {
    {PermissionIconKind::microphone, "mac.settings.permissions.microphone", "mac.settings.permissions.microphone_detail",
     "mic", false},
    {PermissionIconKind::systemAudio, "mac.settings.permissions.audio", "mac.settings.permissions.audio_detail",
     "speaker.wave.2", false},
    {PermissionIconKind::accessibility, "mac.settings.permissions.accessibility",
     "mac.settings.permissions.accessibility_detail", "accessibility", false},
    {PermissionIconKind::screenRecording, "mac.settings.permissions.screen",
     "mac.settings.permissions.screen_short_detail", "rectangle.on.rectangle", true},
};

}  // namespace

SettingsPermissionsModel::SettingsPermissionsModel(QObject* parent) : PermissionViewModel(parent) {}

SettingsPermissionsModel::~SettingsPermissionsModel() { setRefreshing(false); }

void SettingsPermissionsModel::leavingCenter() {
    resumeRefreshing_ = refreshing();
    setRefreshing(false);
}

void SettingsPermissionsModel::enteredCenter() {
    setRefreshing(resumeRefreshing_);
    resumeRefreshing_ = false;
}

void SettingsPermissionsModel::setRefreshing(bool on) {
    if (on == refreshing()) return;
    if (on) {
        if (!center()) return;
        refresh_ = std::make_shared<Refresh>();
        refreshLoop(QPointer<SettingsPermissionsModel>(this), QPointer<PermissionCenter>(center()), refresh_);
    } else {
        refresh_->cancelled = true;
        refresh_.reset();
    }
    emit refreshingChanged();
}

QCoro::Task<> SettingsPermissionsModel::refreshLoop(QPointer<SettingsPermissionsModel> self, QPointer<PermissionCenter> center,
                                                    std::shared_ptr<Refresh> refresh) {
    using namespace std::chrono_literals;
    for (;;) {
        if (refresh->cancelled || !self || !center) co_return;
        center->refreshPermissions();
        auto pause = center->clock().sleepCountingSuspend(2s);
        co_await pause;
    }
}

std::vector<SettingsPermissionsModel::Row> SettingsPermissionsModel::rowStates() const {
    std::vector<Row> rows;
    const auto& palette = colors();
    for (const RowText& text : kRows) {
        Row row;
        row.kind = text.kind;
        row.titleKey = QString::fromLatin1(text.title);
        row.detailKey = QString::fromLatin1(text.detail);
        row.symbol = QString::fromLatin1(text.symbol);
        row.pane = permissionPane(text.kind);
        row.isOptional = text.optional;
        row.status = center() ? permissionStatus(*center(), text.kind) : Status::notAsked;
        const bool paneExists = center() && center()->canOpenPrivacySettingsPane(row.pane);
        if (row.status == Status::granted) {
            row.symbolColor = palette.successInk();
            row.tileFill = palette.successSoft();
            row.control = AllowedChip;
            row.showsButton = false;
            row.showsManage = paneExists;  // it only opens the pane
        } else {
            row.symbolColor = row.isOptional ? palette.inkSecondary() : palette.warningInk();
            row.tileFill = row.isOptional ? palette.surfaceSecondary() : palette.warningSoft();
            const bool denied = row.status == Status::denied;
            row.control = denied ? OpenSettingsButton : AllowButton;
            row.buttonKey = denied ? QStringLiteral("mac.settings.permissions.open_settings")
                                   : QStringLiteral("mac.settings.permissions.allow");
            row.primary = !row.isOptional;
            // A refused permission's request only opens its pane.
            row.showsButton = !denied || paneExists;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QVariantList SettingsPermissionsModel::rows() const {
    QVariantList list;
    for (const Row& row : rowStates()) {
        list.push_back(QVariantMap{
            {QStringLiteral("titleKey"), row.titleKey},
            {QStringLiteral("detailKey"), row.detailKey},
            {QStringLiteral("symbol"), row.symbol},
            {QStringLiteral("pane"), row.pane},
            {QStringLiteral("isOptional"), row.isOptional},
            {QStringLiteral("status"), int(row.status)},
            {QStringLiteral("granted"), row.status == Status::granted},
            {QStringLiteral("symbolColor"), row.symbolColor},
            {QStringLiteral("tileFill"), row.tileFill},
            {QStringLiteral("control"), int(row.control)},
            {QStringLiteral("buttonKey"), row.buttonKey},
            {QStringLiteral("primary"), row.primary},
            {QStringLiteral("showsButton"), row.showsButton},
            {QStringLiteral("showsManage"), row.showsManage},
        });
    }
    return list;
}

int SettingsPermissionsModel::missingCount() const {
    if (!center()) return 3;
    int missing = 0;
    for (const Status status : {center()->microphone(), center()->systemAudio(), center()->accessibility()})
        if (status != Status::granted) ++missing;
    return missing;
}

QString SettingsPermissionsModel::badgeSymbol() const {
    return missingCount() == 0 ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle");
}

QColor SettingsPermissionsModel::badgeInk() const {
    return missingCount() == 0 ? colors().successInk() : colors().warningInk();
}

QColor SettingsPermissionsModel::badgeFill() const {
    return missingCount() == 0 ? colors().successSoft() : colors().warningSoft();
}

void SettingsPermissionsModel::request(int row) {
    if (!center() || row < 0 || row >= int(std::size(kRows))) return;
    requestPermission(*center(), kRows[row].kind);
}

void SettingsPermissionsModel::manage(int row) {
    if (!center() || row < 0 || row >= int(std::size(kRows))) return;
    center()->openPrivacySettingsPane(permissionPane(kRows[row].kind));
}

}  // namespace velto::permissions::views
