#include "folders/views/FolderPeopleModel.h"

#include "core/Clock.h"
#include "core/Strings.h"
#include "platform/network/Connectivity.h"
#include "ui/kit/DateFormats.h"
#include "ui/meeting/ShareServices.h"
#include "ui/shell/AppRouter.h"


namespace velto::folders::views {

namespace {
const QString dot = QStringLiteral(" \u00B7 ");
api::FolderRole roleOf(int role) {
    return role == int(api::FolderRole::collaborator) ? api::FolderRole::collaborator : api::FolderRole::viewer;
}
QString teammate(const std::optional<QString>& name) {
    return name ? *name : core::strings::text("mac.folders.detail.a_teammate");
}
}  // namespace

bool FolderViewServices::online() const { return !connectivity || connectivity->isOnline(); }
core::Clock& FolderViewServices::clockOrSystem() const { return clock ? *clock : core::Clock::system(); }
ui::kit::TextClipboard& FolderViewServices::clipboardOrSystem() const {
    return clipboard ? *clipboard : ui::kit::SystemClipboard::shared();
}

QStringList roleChoices() {
    return {core::strings::text("mac.folders.people.role_viewer"), core::strings::text("mac.folders.people.role_collaborator")};
}
QString roleLabel(api::FolderRole role) {
    return core::strings::text(role == api::FolderRole::collaborator ? "mac.folders.people.role_collaborator"
                                                               : "mac.folders.people.role_viewer");
}
QString joinRoleLabel(api::FolderRole role) {
    return core::strings::text(role == api::FolderRole::collaborator ? "mac.folders.people.join_role_collaborator"
                                                               : "mac.folders.people.join_role_viewer");
}

FolderPeopleModel::FolderPeopleModel(FolderViewServices services, api::Folder folder, QObject* parent)
    : QObject(parent), services_(std::move(services)), folder_(std::move(folder)) {
    if (services_.store) {
        connect(services_.store, &FolderStore::detailsChanged, this, &FolderPeopleModel::changed);
        // The list's refreshed copy of this folder replaces the one the section holds.
        connect(services_.store, &FolderStore::foldersChanged, this, [this] {
            if (auto fresh = services_.store->folder(folder_.id)) setFolder(std::move(*fresh));
        });
    }
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &FolderPeopleModel::changed);
}

void FolderPeopleModel::setFolder(api::Folder folder) {
    if (folder == folder_) return;
    folder_ = std::move(folder);
    emit changed();
}

std::optional<api::FolderDetail> FolderPeopleModel::detail() const {
    if (!services_.store) return std::nullopt;
    const auto& details = services_.store->details();
    const auto it = details.find(folder_.id);
    if (it == details.end()) return std::nullopt;
    return it->second;
}

api::FolderGroupControls FolderPeopleModel::groupControls() const {
    const auto d = detail();
    return api::FolderGroupControls(manageable(), d ? d->groupSharing : std::nullopt,
                                    d ? d->groups : std::vector<api::FolderGroup>{});
}

QString FolderPeopleModel::youWrapped(const QString& name, const std::optional<QString>& userId) const {
    const auto me = services_.me();
    if (me && userId && *me == *userId) return core::strings::format("mac.folders.people.you", {name});
    return name;
}

QString FolderPeopleModel::ownerName() const {
    const auto me = services_.me();
    // Without the owner's id (a copy kept offline has none), the folder's own mark says whose it is.
    const bool mine = folder_.ownerUserId ? (me && *folder_.ownerUserId == *me) : folder_.isOwner;
    std::optional<QString> name = folder_.ownerName;
    if (name && name->trimmed().isEmpty()) name.reset();
    // A folder of the signed-in user whose copy carries no owner's name is theirs all the same.
    if (!name && mine) name = services_.myName();
    const QString shown = teammate(name);
    return mine ? core::strings::format("mac.folders.people.you", {shown}) : shown;
}

QVariantList FolderPeopleModel::memberRows() const {
    QVariantList rows;
    const auto d = detail();
    if (!d) return rows;
    for (const auto& m : d->members) {
        const bool showEmail = m.email && !m.email->isEmpty() && *m.email != m.name;
        rows.append(QVariantMap{{QStringLiteral("id"), m.userId},
                                {QStringLiteral("name"), youWrapped(m.name, m.userId)},
                                {QStringLiteral("detail"), showEmail ? *m.email : QString()},
                                {QStringLiteral("role"), int(m.role)},
                                {QStringLiteral("roleLabel"), roleLabel(m.role)},
                                {QStringLiteral("menuLabel"), core::strings::format("mac.folders.people.role_label", {m.name})},
                                {QStringLiteral("removeLabel"), core::strings::format("mac.folders.people.remove_accessibility", {m.name})}});
    }
    return rows;
}

QVariantList FolderPeopleModel::groupRows() const {
    QVariantList rows;
    const auto d = detail();
    if (!d) return rows;
    for (const auto& g : d->groups)
        rows.append(QVariantMap{{QStringLiteral("id"), g.groupId},
                                {QStringLiteral("name"), g.name},
                                {QStringLiteral("detail"), groupSummary(g)},
                                {QStringLiteral("role"), int(g.role)},
                                {QStringLiteral("roleLabel"), roleLabel(g.role)},
                                {QStringLiteral("menuLabel"), core::strings::format("mac.folders.people.role_label", {g.name})},
                                {QStringLiteral("removeLabel"), core::strings::format("mac.folders.people.remove_accessibility", {g.name})}});
    return rows;
}

bool FolderPeopleModel::showsEmptyNote() const {
    const auto d = detail();
    return d && d->members.empty() && d->groups.empty() && manageable() && membersView();
}

QString FolderPeopleModel::standingLine() const {
    if (manageable() || !folder_.myRole) return {};
    switch (*folder_.myRole) {
    case api::FolderStanding::collaborator: return core::strings::text("mac.folders.people.you_edit");
    case api::FolderStanding::viewer: return core::strings::text("mac.folders.people.you_view");
    case api::FolderStanding::owner: return {};
    }
    return {};
}

QString FolderPeopleModel::accessViaLine() const {
    const auto d = detail();
    if (d && d->folder.myAccessVia) return *d->folder.myAccessVia;
    return folder_.myAccessVia.value_or(QString());
}

bool FolderPeopleModel::showsAdd() const {
    return (manageable() && membersView()) || (groupControls().canAdd && groupsView());
}

QString FolderPeopleModel::accessLine() const {
    switch (folder_.visibility) {
    case api::FolderVisibility::isPrivate: return core::strings::text("mac.folders.people.access_members");
    case api::FolderVisibility::organization:
        return core::strings::text("mac.folders.people.access_workspace") + dot + joinRoleLabel(folder_.generalRole);
    case api::FolderVisibility::link:
        return folder_.audience ? *folder_.audience : core::strings::text("mac.folders.people.access_link");
    }
    return {};
}

bool FolderPeopleModel::shareableLink() const {
    return folder_.link && folder_.link->status == api::FolderLink::Status::active && folder_.link->url;
}
QString FolderPeopleModel::linkUrl() const { return shareableLink() ? folder_.link->url->toString() : QString(); }
QString FolderPeopleModel::linkSummary() const { return folder_.link ? linkSummary(*folder_.link) : QString(); }
QString FolderPeopleModel::linkStatusText() const { return linkStatusText(folder_.link); }

QString FolderPeopleModel::groupSummary(const api::FolderGroup& group) {
    QString out = core::strings::format("mac.folders.groups.people", qlonglong(group.memberCount));
    if (group.managedByDirectory) out += dot + core::strings::text("mac.folders.groups.from_directory");
    return out;
}

QString FolderPeopleModel::linkSummary(const api::FolderLink& link) {
    QStringList parts{joinRoleLabel(link.role)};
    parts << (link.maxUses ? core::strings::format("mac.folders.link.uses_of", {link.useCount, *link.maxUses})
                           : core::strings::format("mac.folders.link.uses", qlonglong(link.useCount)));
    if (link.expiresAt)
        parts << core::strings::format("mac.folders.link.expires",
                                 {ui::kit::formats::abbreviatedDate(*link.expiresAt)});
    return parts.join(dot);
}

QString FolderPeopleModel::linkStatusText(const std::optional<api::FolderLink>& link) {
    if (!link) return core::strings::text("mac.folders.link.no_url");
    switch (link->status) {
    case api::FolderLink::Status::active: return core::strings::text("mac.folders.link.no_url");
    case api::FolderLink::Status::expired: return core::strings::text("mac.folders.link.expired");
    case api::FolderLink::Status::usedUp: return core::strings::text("mac.folders.link.used_up");
    case api::FolderLink::Status::revoked: return core::strings::text("mac.folders.link.not_working");
    }
    return {};
}

QString FolderPeopleModel::subfolderNote() const {
    return core::strings::format("mac.folders.subfolders.shares_parent", {teammate(folder_.parentName)});
}
QString FolderPeopleModel::openParentLabel() const {
    return core::strings::format("mac.folders.subfolders.open_parent", {teammate(folder_.parentName)});
}
QString FolderPeopleModel::groupRemovalTitle() const {
    return core::strings::format("mac.folders.groups.remove_title", {removingGroup_ ? removingGroup_->name : QString()});
}

// ---- Controls ----

void FolderPeopleModel::setMemberRole(const QString& userId, int role) {
    if (!memberControls() || !online() || !services_.store) return;
    services_.store->setMember(folder_, userId, roleOf(role));
}
void FolderPeopleModel::removeMember(const QString& userId) {
    if (!memberControls() || !online() || !services_.store) return;
    services_.store->removeMember(folder_, userId);
}
void FolderPeopleModel::setGroupRole(const QString& groupId, int role) {
    if (!groupRoleMenus() || !online() || !services_.store) return;
    const auto d = detail();
    if (!d) return;
    for (const auto& g : d->groups)
        if (g.groupId == groupId && g.role != roleOf(role)) services_.store->setGroup(folder_, groupId, roleOf(role));
}
void FolderPeopleModel::askToRemoveGroup(const QString& groupId) {
    if (!groupRemoval() || !online()) return;
    const auto d = detail();
    if (!d) return;
    for (const auto& g : d->groups)
        if (g.groupId == groupId) {
            removingGroup_ = g;
            emit changed();
        }
}
void FolderPeopleModel::confirmGroupRemoval() {
    if (!removingGroup_) return;
    const QString id = removingGroup_->groupId;
    removingGroup_.reset();
    emit changed();
    if (services_.store) services_.store->removeGroup(folder_, id);
}
void FolderPeopleModel::dismissGroupRemoval() {
    if (!removingGroup_) return;
    removingGroup_.reset();
    emit changed();
}
void FolderPeopleModel::chooseVisibility(int visibility) {
    if (!showsAccessControls() || !online() || !services_.store) return;
    if (visibility == int(api::FolderVisibility::link)) {
        // The link sheet makes a folder visible by link; nothing is sent before it.
        if (folder_.visibility != api::FolderVisibility::link) openLinkSheet(false);
        return;
    }
    const auto value = visibility == int(api::FolderVisibility::organization) ? api::FolderVisibility::organization
                                                                             : api::FolderVisibility::isPrivate;
    services_.store->setGeneralAccess(folder_, value, std::nullopt);
}
void FolderPeopleModel::chooseGeneralRole(int role) {
    if (!showsGeneralRole() || !online() || !services_.store) return;
    services_.store->setGeneralAccess(folder_, std::nullopt, roleOf(role));
}
void FolderPeopleModel::stopLink() {
    if (!showsLinkBox() || !online() || !services_.store) return;
    services_.store->stopLink(folder_);
}
void FolderPeopleModel::copyLink() {
    if (!showsCopy()) return;
    auto& clipboard = services_.clipboardOrSystem();
    clipboard.clear();
    clipboard.putText(linkUrl());
    copied_ = true;
    emit changed();
    clearCopiedLater();
}
QCoro::Task<void> FolderPeopleModel::clearCopiedLater() {
    const QPointer<FolderPeopleModel> self(this);
    co_await services_.clockOrSystem().sleep(copiedFor);
    if (!self || !copied_) co_return;
    copied_ = false;
    emit changed();
}
void FolderPeopleModel::openParent() {
    if (!folder_.parentId || !services_.router) return;
    const QString parent = *folder_.parentId;
    services_.router->withAnimation([&] { services_.router->openFolder(parent); });
}
void FolderPeopleModel::openPicker(bool transfer) {
    if (transfer ? !showsTransfer() : !showsAdd()) return;
    if (!online()) return;
    if (picker_) picker_->deleteLater();
    const auto purpose = transfer ? FolderPeoplePickerModel::Purpose::transfer : FolderPeoplePickerModel::Purpose::add;
    const bool offersGroups = !transfer && groupControls().canAdd && groupsView();
    picker_ = new FolderPeoplePickerModel(services_, folder_.id, purpose, manageable() && membersView(), offersGroups, this);
    connect(picker_, &FolderPeoplePickerModel::closed, this, &FolderPeopleModel::closePicker);
    emit sheetsChanged();
}
void FolderPeopleModel::closePicker() {
    if (!picker_) return;
    picker_->deleteLater();
    picker_ = nullptr;
    emit sheetsChanged();
}
void FolderPeopleModel::openLinkSheet(bool reset) {
    if (linkSheet_) linkSheet_->deleteLater();
    linkSheet_ = new FolderLinkSheetModel(services_, folder_,
                                          reset ? FolderLinkSheetModel::Purpose::reset : FolderLinkSheetModel::Purpose::create, this);
    connect(linkSheet_, &FolderLinkSheetModel::closed, this, &FolderPeopleModel::closeLinkSheet);
    emit sheetsChanged();
}
void FolderPeopleModel::closeLinkSheet() {
    if (!linkSheet_) return;
    linkSheet_->deleteLater();
    linkSheet_ = nullptr;
    emit sheetsChanged();
}

}  // namespace velto::folders::views
