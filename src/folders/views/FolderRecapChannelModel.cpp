#include "folders/views/FolderRecapChannelModel.h"

#include "core/Strings.h"
#include "platform/network/Connectivity.h"

#include <QVariantMap>

namespace velto::folders::views {

using velto::integrations::IntegrationOptionsPage;
using velto::integrations::IntegrationRemoteOption;

namespace {
// The picker's search, with its own copies: the picker may go while a page is on its way.
QCoro::Task<std::optional<IntegrationOptionsPage>> searchChannels(QPointer<integrations::views::MessagePorts> ports,
                                                                  velto::integrations::PostingTarget target, QString query,
                                                                  std::optional<QString> cursor) {
    if (!ports) co_return std::nullopt;
    auto fetching = ports->sourceOptions(std::move(target), std::move(query), std::move(cursor));
    co_return co_await fetching;
}
}  // namespace

FolderRecapChannelModel::FolderRecapChannelModel(FolderViewServices services, integrations::views::MessagePorts* ports,
                                                 QString folderId, QObject* parent)
    : QObject(parent), services_(std::move(services)), ports_(ports), folderId_(std::move(folderId)) {
    if (auto* store = services_.store) {
        connect(store, &FolderStore::foldersChanged, this, &FolderRecapChannelModel::changed);
        connect(store, &FolderStore::detailsChanged, this, &FolderRecapChannelModel::changed);
        connect(store, &FolderStore::fetchedChanged, this, &FolderRecapChannelModel::changed);
    }
    if (ports_) connect(ports_.data(), &integrations::views::MessagePorts::targetsChanged, this, &FolderRecapChannelModel::catalogueChanged);
}

FolderRecapChannelModel::~FolderRecapChannelModel() = default;

std::optional<api::Folder> FolderRecapChannelModel::folder() const {
    return services_.store ? services_.store->folder(folderId_) : std::nullopt;
}

std::vector<FolderRecapChannelModel::PostingTarget> FolderRecapChannelModel::postingTargets() const {
    return ports_ ? ports_->postingTargets() : std::vector<PostingTarget>{};
}

std::optional<FolderRecapChannelModel::PostingTarget> FolderRecapChannelModel::currentTarget() const {
    const auto f = folder();
    if (!f || !f->recapDestination) return std::nullopt;
    for (auto& t : postingTargets())
        if (t.connection.id == f->recapDestination->connectionId) return t;
    return std::nullopt;
}

std::optional<FolderRecapChannelModel::PostingTarget> FolderRecapChannelModel::resolve(
    const std::optional<QString>& connectionId) const {
    auto targets = postingTargets();
    if (targets.empty()) return std::nullopt;
    if (connectionId)
        for (auto& t : targets)
            if (t.connection.id == *connectionId) return t;
    return targets.front();
}

std::optional<FolderRecapChannelModel::PostingTarget> FolderRecapChannelModel::selectedTarget() const { return resolve(targetId_); }

bool FolderRecapChannelModel::hasDestination() const {
    const auto f = folder();
    return f && f->recapDestination.has_value();
}

bool FolderRecapChannelModel::canManage() const {
    const auto f = folder();
    return f && f->canManage;
}

bool FolderRecapChannelModel::shown() const {
    return hasDestination() || (canManage() && !postingTargets().empty());
}

QString FolderRecapChannelModel::destinationLabel() const {
    const auto f = folder();
    if (!f || !f->recapDestination) return core::strings::text("mac.folders.recap.none");
    return f->recapDestination->targetLabel.value_or(f->recapDestination->target);
}

QString FolderRecapChannelModel::destinationDetail() const {
    if (!hasDestination()) return {};
    const auto current = currentTarget();
    return QStringLiteral("\u00B7 ") + (current ? current->label() : core::strings::text("mac.folders.recap.needs_attention"));
}

bool FolderRecapChannelModel::showsChange() const {
    const auto f = folder();
    return f && f->canManage && !f->isArchived();
}

QString FolderRecapChannelModel::changeTitle() const {
    return core::strings::text(hasDestination() ? "mac.folders.recap.change" : "mac.folders.recap.choose");
}

QVariantList FolderRecapChannelModel::targetRows() const {
    QVariantList rows;
    for (const auto& t : postingTargets())
        rows << QVariantMap{{QStringLiteral("id"), t.connection.id}, {QStringLiteral("label"), t.label()}};
    return rows;
}

QString FolderRecapChannelModel::selectedTargetId() const {
    const auto t = selectedTarget();
    return t ? t->connection.id : QString();
}

QString FolderRecapChannelModel::selectedTargetLabel() const {
    const auto t = selectedTarget();
    return t ? t->label() : QString();
}

QString FolderRecapChannelModel::channelHelp() const {
    const auto t = selectedTarget();
    return t ? t->integration.settings.messageTargetHelp().value_or(QString()) : QString();
}

QString FolderRecapChannelModel::saveTitle() const {
    return core::strings::text(saving_ ? "mac.folders.recap.saving" : "common.save");
}

void FolderRecapChannelModel::beginEditing() {
    auto start = currentTarget();
    if (!start) start = resolve(std::nullopt);
    selectTarget(start ? start->connection.id : QString());
    editing_ = true;
    emit changed();
}

void FolderRecapChannelModel::selectTarget(const QString& connectionId) {
    targetId_ = connectionId.isEmpty() ? std::nullopt : std::optional(connectionId);
    const auto resolved = resolve(targetId_);
    const auto f = folder();
    channel_ = SettingValue::none();
    if (resolved && f && f->recapDestination && resolved->connection.id == f->recapDestination->connectionId) {
        const auto& d = *f->recapDestination;
        channel_ = SettingValue::option({d.target, d.targetLabel.value_or(d.target), std::nullopt});
    } else if (resolved) {
        if (auto saved = resolved->integration.savedMessageTarget(resolved->connection)) channel_ = SettingValue::option(*saved);
    }
    channelFor_ = resolved ? std::optional(resolved->connection.id) : std::nullopt;
    rebuildPicker();
    emit changed();
}

void FolderRecapChannelModel::setChannel(SettingValue value) {
    channel_ = std::move(value);
    const auto resolved = selectedTarget();
    channelFor_ = resolved ? std::optional(resolved->connection.id) : std::nullopt;
    if (picker_) picker_->setValue(channel_);
    emit changed();
}

void FolderRecapChannelModel::cancel() {
    if (!editing_) return;
    editing_ = false;
    emit changed();
}

void FolderRecapChannelModel::catalogueChanged() {
    const auto resolved = selectedTarget();
    const std::optional<QString> resolvedId = resolved ? std::optional(resolved->connection.id) : std::nullopt;
    // The channel was chosen for another connection (the chosen one left): choose again.
    if (editing_ && resolvedId != channelFor_) {
        selectTarget(resolvedId.value_or(QString()));
        return;
    }
    rebuildPicker();
    emit changed();
}

void FolderRecapChannelModel::rebuildPicker() {
    const auto resolved = selectedTarget();
    const QString key = resolved ? resolved->connection.id : QString();
    if (picker_ && key == pickerKey_) {
        picker_->setValue(channel_);
        return;
    }
    if (picker_) picker_->deleteLater();
    picker_.clear();
    pickerKey_ = key;
    if (resolved) {
        integrations::views::RemotePickerModel::Search search = [ports = ports_, chosen = *resolved](QString query,
                                                                                                 std::optional<QString> cursor) {
            return searchChannels(ports, chosen, std::move(query), std::move(cursor));
        };
        const QString label = core::strings::text("mac.folders.recap.channel");
        integrations::views::RemotePickerModel::Inputs inputs{label, false, false, channel_, key, channel_.remoteOptions().empty()};
        picker_ = new integrations::views::RemotePickerModel(services_.clockOrSystem(), std::move(search), std::move(inputs), this);
        connect(picker_.data(), &integrations::views::RemotePickerModel::valueEdited, this,
                [this](const SettingValue& value) { setChannel(value); });
    }
    emit pickerChanged();
}

void FolderRecapChannelModel::save() {
    const auto options = channel_.remoteOptions();
    if (options.empty() || saving_ || !services_.online()) return;
    const auto target = selectedTarget();
    const auto f = folder();
    if (!target || !f) return;
    // Never a channel through a connection it was not chosen for.
    if (channelFor_ != target->connection.id) {
        selectTarget(target->connection.id);
        return;
    }
    saving_ = true;
    emit changed();
    runSave(this, services_.store, *f, target->connection.id, options.front());
}

void FolderRecapChannelModel::stop() {
    const auto f = folder();
    if (saving_ || !f || !services_.online()) return;
    saving_ = true;
    emit changed();
    runStop(this, services_.store, *f);
}

QCoro::Task<void> FolderRecapChannelModel::runSave(QPointer<FolderRecapChannelModel> self, QPointer<FolderStore> store,
                                                   api::Folder folder, QString connectionId, IntegrationRemoteOption option) {
    if (store) {
        auto saving = store->setRecapDestination(std::move(folder), std::move(connectionId), option.id, option.label);
        co_await saving;
    }
    if (!self) co_return;
    self->saving_ = false;
    self->editing_ = false;
    emit self->changed();
}

QCoro::Task<void> FolderRecapChannelModel::runStop(QPointer<FolderRecapChannelModel> self, QPointer<FolderStore> store,
                                                   api::Folder folder) {
    if (store) {
        auto stopping = store->clearRecapDestination(std::move(folder));
        co_await stopping;
    }
    if (!self) co_return;
    self->saving_ = false;
    emit self->changed();
}

}  // namespace velto::folders::views
