#include "folders/views/FolderPeoplePickerModel.h"
#include "api/FolderClient.h"

#include "api/APIError.h"
#include "core/Clock.h"
#include "core/Strings.h"

#include <QPointer>

namespace velto::folders::views {

FolderPeoplePickerModel::FolderPeoplePickerModel(FolderViewServices services, QString folderId, Purpose purpose,
                                                 bool offersPeople, bool offersGroups, QObject* parent)
    : QObject(parent), services_(std::move(services)), folderId_(std::move(folderId)), purpose_(purpose),
      offersPeople_(offersPeople), offersGroups_(offersGroups && purpose == Purpose::add) {
    if (services_.store) {
        connect(services_.store, &FolderStore::problemChanged, this, &FolderPeoplePickerModel::changed);
        connect(services_.store, &FolderStore::detailsChanged, this, &FolderPeoplePickerModel::changed);
        connect(services_.store, &FolderStore::foldersChanged, this, &FolderPeoplePickerModel::changed);
    }
    search(query_, searches_.advance());
    if (offersGroups_ && (services_.store || services_.loadGroups)) loadGroups();
    else if (offersGroups_) groups_ = std::vector<api::OrganizationGroup>{};
}

std::optional<api::FolderDetail> FolderPeoplePickerModel::detail() const {
    if (!services_.store) return std::nullopt;
    const auto& details = services_.store->details();
    const auto it = details.find(folderId_);
    if (it == details.end()) return std::nullopt;
    return it->second;
}

QString FolderPeoplePickerModel::title() const {
    const auto folder = services_.store ? services_.store->folder(folderId_) : std::nullopt;
    const QString name = folder ? folder->name : QString();
    return core::strings::format(isTransfer() ? "mac.folders.people.transfer_title" : "mac.folders.people.add_title", {name});
}
QString FolderPeoplePickerModel::placeholder() const {
    return core::strings::text(offersGroups_ ? "mac.folders.groups.search" : "mac.folders.people.search");
}

void FolderPeoplePickerModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    emit changed();  // the groups filter at once
    search(query_, searches_.advance());
}
void FolderPeoplePickerModel::setRole(int role) {
    const auto value = role == int(api::FolderRole::collaborator) ? api::FolderRole::collaborator : api::FolderRole::viewer;
    if (value == role_) return;
    role_ = value;
    emit changed();
}

QCoro::Task<void> FolderPeoplePickerModel::search(QString query, core::Generation::Token token) {
    const QPointer<FolderPeoplePickerModel> self(this);
    if (!query.isEmpty()) {
        co_await services_.clockOrSystem().sleep(quietPeriod);
        if (!self || !searches_.isCurrent(token)) co_return;
    }
    if (!offersPeople_ || !services_.store) {
        people_ = std::vector<api::OrganizationMember>{};
        emit changed();
        co_return;
    }
    FolderStore* store = services_.store;
    const QPointer<FolderStore> storeAlive(store);
    try {
        auto request = services_.searchPeople ? services_.searchPeople(query) : api::areaOf<api::FolderClient>(store->client().get())->searchOrganizationMembers(query);
        auto found = co_await request;
        if (!self || !searches_.isCurrent(token)) co_return;
        people_ = std::move(found);
    } catch (const std::exception& error) {
        // An answer overtaken by a newer query changes nothing, its failure included.
        if (!self || !searches_.isCurrent(token)) co_return;
        if (storeAlive) store->showProblem(core::strings::format("mac.folders.people.load_failed", {api::describeError(error)}));
        people_ = std::vector<api::OrganizationMember>{};
    }
    emit changed();
}

QCoro::Task<void> FolderPeoplePickerModel::loadGroups() {
    const QPointer<FolderPeoplePickerModel> self(this);
    auto request = services_.loadGroups ? services_.loadGroups() : services_.store->organizationGroups();
    auto loaded = co_await request;
    if (!self) co_return;
    groups_ = std::move(loaded);
    emit changed();
}

std::set<QString> FolderPeoplePickerModel::excludedUserIds() const {
    std::set<QString> out;
    const auto folder = services_.store ? services_.store->folder(folderId_) : std::nullopt;
    if (folder && folder->ownerUserId) out.insert(*folder->ownerUserId);
    if (purpose_ == Purpose::add)
        if (const auto d = detail())
            for (const auto& m : d->members) out.insert(m.userId);
    return out;
}

std::vector<api::OrganizationMember> FolderPeoplePickerModel::shownPeople() const {
    std::vector<api::OrganizationMember> out;
    if (!people_) return out;
    const auto excluded = excludedUserIds();
    for (const auto& p : *people_)
        if (!excluded.count(p.userId)) out.push_back(p);
    return out;
}

std::vector<api::OrganizationGroup> FolderPeoplePickerModel::shownGroups() const {
    if (!offersGroups_) return {};
    const auto d = detail();
    return api::addableGroups(groups_.value_or(std::vector<api::OrganizationGroup>{}),
                              d ? d->groups : std::vector<api::FolderGroup>{}, query_);
}

QVariantList FolderPeoplePickerModel::peopleRows() const {
    QVariantList rows;
    for (const auto& p : shownPeople()) {
        const QString name = p.displayName();
        const QString email = p.email && *p.email != name ? *p.email : QString();
        rows.append(QVariantMap{{QStringLiteral("id"), p.userId},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("detail"), email},
                                {QStringLiteral("accessibleAdd"), core::strings::format("mac.folders.people.add_accessibility", {name})}});
    }
    return rows;
}

QVariantList FolderPeoplePickerModel::groupRows() const {
    QVariantList rows;
    for (const auto& g : shownGroups())
        rows.append(QVariantMap{{QStringLiteral("id"), g.id},
                                {QStringLiteral("name"), g.name},
                                {QStringLiteral("detail"), g.managedByDirectory ? core::strings::text("mac.folders.groups.from_directory") : QString()},
                                {QStringLiteral("accessibleAdd"), core::strings::format("mac.folders.people.add_accessibility", {g.name})}});
    return rows;
}

QString FolderPeoplePickerModel::transferTitle() const {
    const auto folder = services_.store ? services_.store->folder(folderId_) : std::nullopt;
    return core::strings::format("mac.folders.people.transfer_confirm_title",
                           {newOwner_ ? newOwner_->displayName() : QString(), folder ? folder->name : QString()});
}

void FolderPeoplePickerModel::addGroup(const QString& groupId) {
    if (!working_) add(groupId, true);
}
void FolderPeoplePickerModel::addPerson(const QString& userId) {
    if (!working_) add(userId, false);
}

QCoro::Task<void> FolderPeoplePickerModel::add(QString id, bool group) {
    const QPointer<FolderPeoplePickerModel> self(this);
    const auto folder = services_.store ? services_.store->folder(folderId_) : std::nullopt;
    if (!folder) co_return;
    working_ = id;
    emit changed();
    if (group)
        co_await services_.store->setGroup(*folder, id, role_);
    else
        co_await services_.store->setMember(*folder, id, role_);
    if (!self) co_return;
    working_.reset();
    emit changed();
}

void FolderPeoplePickerModel::chooseOwner(const QString& userId) {
    if (working_) return;
    for (const auto& p : shownPeople())
        if (p.userId == userId) {
            newOwner_ = p;
            emit changed();
            return;
        }
}
void FolderPeoplePickerModel::cancelTransfer() {
    if (!newOwner_) return;
    newOwner_.reset();
    emit changed();
}
void FolderPeoplePickerModel::confirmTransfer() {
    if (!newOwner_) return;
    auto owner = *newOwner_;
    newOwner_.reset();
    emit changed();
    runTransfer(std::move(owner));
}

QCoro::Task<void> FolderPeoplePickerModel::runTransfer(api::OrganizationMember owner) {
    const QPointer<FolderPeoplePickerModel> self(this);
    const auto folder = services_.store ? services_.store->folder(folderId_) : std::nullopt;
    if (!folder) co_return;
    working_ = owner.userId;
    emit changed();
    co_await services_.store->transfer(*folder, owner.userId);
    if (!self) co_return;
    working_.reset();
    emit changed();
    emit closed();
}

}  // namespace velto::folders::views
