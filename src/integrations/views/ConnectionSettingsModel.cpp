#include "integrations/views/ConnectionSettingsModel.h"

#include "integrations/Integrations.h"

namespace velto::integrations::views {

ConnectionSettingsModel::ConnectionSettingsModel(IntegrationSettingsDefinition settings, std::optional<QString> only, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), only_(std::move(only)),
      shared_(std::make_shared<const IntegrationSettingsDefinition>(settings_)) {}

namespace {
velto::integrations::IntegrationSettingValues savedOf(const velto::integrations::IntegrationInfo::Connection& connection,
                                                      const QString& sectionKey) {
    const auto found = connection.settings.find(sectionKey);
    return found == connection.settings.end() ? velto::integrations::IntegrationSettingValues{} : found->second;
}
}  // namespace

void ConnectionSettingsModel::setConnection(velto::integrations::Integrations* integrations,
                                            velto::integrations::IntegrationInfo::Connection connection, bool editable, core::Clock& clock) {
    QPointer<velto::integrations::Integrations> target = integrations;
    Service service;
    service.save = [target, connection](QString sectionKey,
                                        velto::integrations::IntegrationSettingValues changes) -> QCoro::Task<std::optional<QString>> {
        if (!target) co_return std::nullopt;
        auto saving = target->saveSection(connection, sectionKey, std::move(changes));
        co_return co_await saving;
    };
    service.search = [target, connection](QString sectionKey, QString field, QString query, std::optional<QString> cursor,
                                          std::map<QString, QString> context)
        -> QCoro::Task<std::optional<velto::integrations::IntegrationOptionsPage>> {
        if (!target) co_return std::nullopt;
        auto fetching = target->fieldOptions(connection, sectionKey, field, query, cursor, context);
        co_return co_await fetching;
    };
    service.open = [target](const QUrl& url) { return target && target->openLink(url); };
    setConnection(std::move(service), std::move(connection), editable, clock);
}

void ConnectionSettingsModel::setConnection(Service service, velto::integrations::IntegrationInfo::Connection connection,
                                            bool editable, core::Clock& clock) {
    service_ = std::move(service);
    editable_ = editable;
    clock_ = &clock;
    connection_ = std::move(connection);
    for (const auto& [key, made] : cards_)
        if (made) made->setSaved(savedOf(*connection_, key));
}

SectionSettingsModel* ConnectionSettingsModel::card(const QString& sectionKey) {
    if (auto found = cards_.find(sectionKey); found != cards_.end() && found->second) return found->second;
    if (!connection_ || !service_.save || !sectionKeys().contains(sectionKey)) return nullptr;
    auto save = [save = service_.save, sectionKey](velto::integrations::IntegrationSettingValues changes) {
        return save(sectionKey, std::move(changes));
    };
    auto* made = new SectionSettingsModel(shared_, sectionKey, savedOf(*connection_, sectionKey), editable_, save, this);
    if (service_.search)
        made->setFieldSearch(*clock_, [search = service_.search, sectionKey](QString field, QString query, std::optional<QString> cursor,
                                                                           std::map<QString, QString> context) {
            return search(sectionKey, std::move(field), std::move(query), std::move(cursor), std::move(context));
        });
    if (service_.open) made->setOpener(service_.open);
    cards_[sectionKey] = made;
    return made;
}

QStringList ConnectionSettingsModel::titles() const {
    QStringList out;
    for (const auto& group : settings_.groups) out << group.label;
    return out;
}

std::optional<QString> ConnectionSettingsModel::chosenGroup() const {
    if (!showsGroupPicker()) return std::nullopt;
    return group_ ? group_ : std::optional<QString>(settings_.groups.front().key);
}

int ConnectionSettingsModel::selection() const {
    const auto chosen = chosenGroup();
    if (!chosen) return -1;
    for (size_t i = 0; i < settings_.groups.size(); ++i)
        if (settings_.groups[i].key == *chosen) return int(i);
    return -1;
}

std::vector<const IntegrationSettingsDefinition::Section*> ConnectionSettingsModel::visibleSections() const {
    std::vector<const IntegrationSettingsDefinition::Section*> out;
    const auto chosen = chosenGroup();
    for (const auto& section : settings_.sections) {
        if (only_) {
            if (section.key == *only_) out.push_back(&section);
        } else if (!chosen || section.group == chosen) {
            out.push_back(&section);
        }
    }
    return out;
}

QStringList ConnectionSettingsModel::sectionKeys() const {
    QStringList out;
    for (const auto* section : visibleSections()) out << section->key;
    return out;
}

void ConnectionSettingsModel::setSelection(int index) {
    if (index >= 0 && size_t(index) < settings_.groups.size()) chooseGroup(settings_.groups[size_t(index)].key);
}

void ConnectionSettingsModel::chooseGroup(const QString& key) {
    if (group_ == key) return;
    group_ = key;
    const auto shown = sectionKeys();
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (shown.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second) it->second->deleteLater();
        it = cards_.erase(it);
    }
    emit changed();
}

}  // namespace velto::integrations::views
