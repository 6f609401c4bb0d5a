#include "permissions/views/PermissionReviewModel.h"

#include <QVariantMap>

namespace velto::permissions::views {
namespace {

using Status = PermissionCenter::Status;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QColor pair(const ui::kit::VeltoPalette& palette, const char* light, const char* dark) {
    return QColor(QLatin1String(palette.isDark() ? dark : light));
}

struct CardText {
    PermissionIconKind icon;
    const char* title;
    const char* detail;
    const char* action;
    bool optional;
};

constexpr CardText kCards[] = {
    {PermissionIconKind::microphone, "mac.permissions.voice_title", "mac.permissions.voice_detail",
     "mac.permissions.voice_action", false},
    {PermissionIconKind::systemAudio, "mac.permissions.others_title", "mac.permissions.others_detail",
     "mac.permissions.others_action", false},
    {PermissionIconKind::accessibility, "mac.permissions.speaker_title", "mac.permissions.speaker_detail",
     "mac.permissions.speaker_action", false},
    {PermissionIconKind::screenRecording, "mac.permissions.screen_title", "mac.permissions.screen_detail",
     "mac.permissions.screen_action", true},
};

QVariantMap colorMap(const PermissionReviewModel::TileLook& tile) {
    return {{QStringLiteral("tint"), tile.tint},
            {QStringLiteral("top"), tile.top},
            {QStringLiteral("bottom"), tile.bottom},
            {QStringLiteral("border"), tile.border},
            {QStringLiteral("shadow"), tile.shadow}};
}

}  // namespace

QString permissionPane(PermissionIconKind kind) {
    switch (kind) {
    case PermissionIconKind::microphone: return QStringLiteral("Privacy_Microphone");
    case PermissionIconKind::systemAudio: return QStringLiteral("Privacy_AudioCapture");
    case PermissionIconKind::accessibility: return QStringLiteral("Privacy_Accessibility");
    case PermissionIconKind::screenRecording: return QStringLiteral("Privacy_ScreenCapture");
    }
    return {};
}

PermissionCenter::Status permissionStatus(const PermissionCenter& center, PermissionIconKind kind) {
    switch (kind) {
    case PermissionIconKind::microphone: return center.microphone();
    case PermissionIconKind::systemAudio: return center.systemAudio();
    case PermissionIconKind::accessibility: return center.accessibility();
    case PermissionIconKind::screenRecording: return center.screenRecording();
    }
    return Status::notAsked;
}

void requestPermission(PermissionCenter& center, PermissionIconKind kind) {
    switch (kind) {
    case PermissionIconKind::microphone: {
        auto request = center.requestMicrophone();  // runs on by itself; nothing waits for it
        break;
    }
    case PermissionIconKind::systemAudio: {
        auto request = center.requestSystemAudio();
        break;
    }
    case PermissionIconKind::accessibility: center.requestAccessibility(); break;
    case PermissionIconKind::screenRecording: center.requestScreenRecording(); break;
    }
}

PermissionReviewModel::PermissionReviewModel(QObject* parent) : PermissionViewModel(parent) {}

PermissionReviewModel::~PermissionReviewModel() {
    if (polling_ && center()) center()->stopPolling();
}

void PermissionReviewModel::leavingCenter() {
    resumePolling_ = polling_;
    if (polling_) stopPolling();
}

void PermissionReviewModel::enteredCenter() {
    if (resumePolling_) startPolling();
    resumePolling_ = false;
}

QColor PermissionReviewModel::reviewCardFill() const { return pair(colors(), "#F9F9F7", "#1B1E25"); }

PermissionReviewModel::Step PermissionReviewModel::stepFor(Status microphone, Status systemAudio, Status accessibility) {
    if (microphone != Status::granted) return Step::microphone;
    if (systemAudio != Status::granted) return Step::systemAudio;
    if (accessibility != Status::granted) return Step::accessibility;
    return Step::none;
}

PermissionReviewModel::Step PermissionReviewModel::currentStep() const {
    if (!center()) return Step::microphone;
    return stepFor(center()->microphone(), center()->systemAudio(), center()->accessibility());
}

PermissionReviewModel::CardLook PermissionReviewModel::cardLook(bool isActive, bool isOptional, bool allRequiredReady,
                                                                bool granted, const ui::kit::VeltoPalette& palette) {
    if (isActive) return {1.0, 1.0, palette.surface(), pair(palette, "#D0D7EC", "#3D4C73"), ActiveShadow};
    if (isOptional && allRequiredReady && !granted) return {0.92, 0.92, palette.surface(), palette.hairline(), SoftShadow};
    if (granted) return {0.74, 0.88, withAlpha(palette.surface(), 0.84), withAlpha(palette.hairline(), 0.72), NoShadow};
    return {0.48, 0.82, withAlpha(palette.surfaceSecondary(), 0.65), withAlpha(palette.hairline(), 0.55), NoShadow};
}

PermissionReviewModel::TileLook PermissionReviewModel::tileLook(bool isGranted, bool isActive, const ui::kit::VeltoPalette& palette) {
    if (isGranted)
        return {palette.successInk(), pair(palette, "#F2FBF3", "#243B2C"), pair(palette, "#E3F4E5", "#1C2E22"),
                pair(palette, "#C5E6C8", "#2F523B"), Qt::transparent};
    if (isActive)
        return {palette.accentInk(), pair(palette, "#F5F8FF", "#2A3B5C"), pair(palette, "#E6EEFF", "#202D47"),
                pair(palette, "#C6D6FC", "#3B5485"), withAlpha(palette.accent(), 0.10)};
    return {palette.inkSecondary(), palette.surface(), palette.surfaceSecondary(), palette.hairline(), Qt::transparent};
}

std::vector<PermissionReviewModel::Card> PermissionReviewModel::cardStates() const {
    std::vector<Card> cards;
    const Step step = currentStep();
    const bool ready = allRequiredReady();
    const auto& palette = colors();
    int index = 0;
    for (const CardText& text : kCards) {
        Card card;
        card.icon = text.icon;
        card.titleKey = QString::fromLatin1(text.title);
        card.detailKey = QString::fromLatin1(text.detail);
        card.actionKey = QString::fromLatin1(text.action);
        card.isOptional = text.optional;
        card.status = center() ? permissionStatus(*center(), text.icon) : Status::notAsked;
        // Cards 1 to 3 stand for the steps in order; the optional card for none.
        card.isActive = !text.optional && int(step) == index + 1;
        const bool granted = card.status == Status::granted;
        card.showsDenied = card.status == Status::denied;
        card.buttonKey = card.showsDenied ? QStringLiteral("common.open_settings") : card.actionKey;
        card.buttonProminent = card.isActive && !card.isOptional;
        // A refused permission's button only opens its pane: none where the desktop has no such pane.
        card.showsButton = !granted && (!card.showsDenied || (center() && center()->canOpenPrivacySettingsPane(permissionPane(text.icon))));
        card.look = cardLook(card.isActive, card.isOptional, ready, granted, palette);
        card.tile = tileLook(granted, card.isActive, palette);
        cards.push_back(std::move(card));
        ++index;
    }
    return cards;
}

QVariantList PermissionReviewModel::cards() const {
    QVariantList list;
    for (const Card& card : cardStates()) {
        list.push_back(QVariantMap{
            {QStringLiteral("icon"), int(card.icon)},
            {QStringLiteral("titleKey"), card.titleKey},
            {QStringLiteral("detailKey"), card.detailKey},
            {QStringLiteral("actionKey"), card.actionKey},
            {QStringLiteral("status"), int(card.status)},
            {QStringLiteral("granted"), card.status == Status::granted},
            {QStringLiteral("isActive"), card.isActive},
            {QStringLiteral("isOptional"), card.isOptional},
            {QStringLiteral("showsButton"), card.showsButton},
            {QStringLiteral("buttonKey"), card.buttonKey},
            {QStringLiteral("buttonProminent"), card.buttonProminent},
            {QStringLiteral("showsDenied"), card.showsDenied},
            {QStringLiteral("opacity"), card.look.opacity},
            {QStringLiteral("hoverOpacity"), card.look.hoverOpacity},
            {QStringLiteral("fill"), card.look.fill},
            {QStringLiteral("border"), card.look.border},
            {QStringLiteral("shadow"), int(card.look.shadow)},
            {QStringLiteral("tile"), colorMap(card.tile)},
        });
    }
    return list;
}

void PermissionReviewModel::request(int card) {
    if (!center() || card < 0 || card >= int(std::size(kCards))) return;
    requestPermission(*center(), kCards[card].icon);
}

void PermissionReviewModel::startPolling() {
    if (!center()) return;
    center()->startPolling();
    if (!polling_) {
        polling_ = true;
        emit pollingChanged();
    }
}

void PermissionReviewModel::stopPolling() {
    if (center()) center()->stopPolling();
    if (polling_) {
        polling_ = false;
        emit pollingChanged();
    }
}

}  // namespace velto::permissions::views
