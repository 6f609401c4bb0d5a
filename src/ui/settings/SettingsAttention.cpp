#include "ui/settings/SettingsAttention.h"

#include "core/AppStrings.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/settings/links/SettingsRequest.h"

VELTO_LOGGING_CATEGORY(lcAttention, "velto.settings")

namespace velto::ui::settings {

namespace {
QString modelLabel(SettingsFacts::Model model) {
    return core::strings::text(model == SettingsFacts::Model::standard ? "mac.settings.attention.standard"
                                                                 : "mac.settings.attention.enhanced");
}

QVariantList toVariants(const std::vector<AttentionItem>& items) {
    QVariantList list;
    for (const AttentionItem& item : items)
        list.push_back(QVariantMap{{QStringLiteral("id"), item.id},
                                   {QStringLiteral("message"), item.message},
                                   {QStringLiteral("action"), item.action}});
    return list;
}
}  // namespace

std::vector<AttentionItem> attentionItems(const SettingsFacts& facts) {
    std::vector<AttentionItem> items;
    if (!facts.essentialsGranted)
        items.push_back({QStringLiteral("permissions"), core::strings::text("mac.settings.attention.permissions"),
                         core::strings::text("mac.settings.attention.review_permissions")});
    using Download = SettingsFacts::Download;
    const QString label = modelLabel(facts.selectedModel);
    const QString openTranscription = core::strings::text("mac.settings.attention.open_transcription");
    if (facts.selectedDownload == Download::failed) {
        items.push_back({QStringLiteral("model"), core::AppStrings::settingsAttentionModelFailed(label), openTranscription});
    } else if (facts.selectedDownload == Download::notDownloaded && facts.selectedModel == SettingsFacts::Model::enhanced &&
               (facts.builtInRecogniserAvailable || !facts.usesCloud)) {
        items.push_back({QStringLiteral("model"), core::AppStrings::settingsAttentionModelMissing(label), openTranscription});
    }
    if (facts.couldNotCheckPolicy)
        items.push_back({QStringLiteral("policy"), core::strings::text("mac.meeting.policy.could_not_check"),
                         core::strings::text("common.try_again")});
    return items;
}

std::vector<AttentionItem> stripItems(const std::vector<AttentionItem>& items, bool workspaceNoticeOnly) {
    std::vector<AttentionItem> kept;
    for (const AttentionItem& item : items)
        if ((item.id == QLatin1String("policy")) == workspaceNoticeOnly) kept.push_back(item);
    return kept;
}

SettingsAttentionModel::SettingsAttentionModel(SettingsStatus& status, detection::prompts::CaptureCoordinator* capture, QObject* parent)
    : QObject(parent), status_(status), capture_(capture), shown_(current()) {
    connect(&status_, &SettingsStatus::changed, this, [this] {
        auto now = current();
        if (now == shown_) return;
        shown_ = std::move(now);
        emit itemsChanged();
    });
}

QVariantList SettingsAttentionModel::items() const { return toVariants(stripItems(shown_, false)); }

QVariantList SettingsAttentionModel::noticeItems() const { return toVariants(stripItems(shown_, true)); }

void SettingsAttentionModel::perform(const QString& id) {
    const bool shown = std::any_of(shown_.begin(), shown_.end(), [&](const AttentionItem& item) { return item.id == id; });
    if (!shown) return;
    if (id == QLatin1String("permissions")) {
        if (!status_.reviewRequested()) status_.setReviewRequested(true);
    } else if (id == QLatin1String("model")) {
        if (!capture_) {
            qCWarning(lcAttention, "No capture coordinator to open the transcription settings");
            return;
        }
        capture_->open(links::toRequest(links::SettingsDestination::at(links::SettingsAnchor::transcription)));
    } else if (id == QLatin1String("policy")) {
        status_.retryPolicyCheck();
    }
}

}  // namespace velto::ui::settings
