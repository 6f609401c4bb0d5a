#pragma once
// The sections a connection's settings form shows and its group picker: one section when the host
// names it, every section when the form has fewer than two groups, else the sections of the
// chosen group (the first group until one is chosen).
#include "core/Clock.h"
#include "integrations/IntegrationCatalog.h"
#include "integrations/IntegrationSettings.h"
#include "integrations/views/SectionSettingsModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velto::integrations {
class Integrations;
}

namespace velto::integrations::views {

using velto::integrations::IntegrationSettingsDefinition;

class ConnectionSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showsGroupPicker READ showsGroupPicker CONSTANT)
    Q_PROPERTY(QStringList titles READ titles CONSTANT)
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY changed)
    Q_PROPERTY(QStringList sectionKeys READ sectionKeys NOTIFY changed)

public:
    ConnectionSettingsModel(IntegrationSettingsDefinition settings, std::optional<QString> only, QObject* parent = nullptr);

    [[nodiscard]] const IntegrationSettingsDefinition& settings() const { return settings_; }
    [[nodiscard]] bool showsGroupPicker() const { return !only_ && settings_.groups.size() >= 2; }
    // The group labels, verbatim, in the form's order.
    [[nodiscard]] QStringList titles() const;
    // The chosen group's position; -1 without a picker.
    [[nodiscard]] int selection() const;
    [[nodiscard]] std::optional<QString> chosenGroup() const;
    [[nodiscard]] std::vector<const IntegrationSettingsDefinition::Section*> visibleSections() const;
    [[nodiscard]] QStringList sectionKeys() const;

    void setSelection(int index);
    void chooseGroup(const QString& key);

    // What the cards save and search through: one section's changes, one page of a field's options.
    struct Service {
        std::function<QCoro::Task<std::optional<QString>>(QString sectionKey, velto::integrations::IntegrationSettingValues changes)> save;
        std::function<QCoro::Task<std::optional<velto::integrations::IntegrationOptionsPage>>(
            QString sectionKey, QString fieldKey, QString query, std::optional<QString> cursor, std::map<QString, QString> context)>
            search;
        // Opens an info field's link in the browser.
        std::function<bool(const QUrl&)> open;
    };

    // The connection whose settings the cards edit and save through the integrations model; a
    // new one (a refreshed catalogue) hands each card its section's saved values.
    void setConnection(velto::integrations::Integrations* integrations, velto::integrations::IntegrationInfo::Connection connection,
                       bool editable, core::Clock& clock);
    // The same over any service (the previews' scripted one).
    void setConnection(Service service, velto::integrations::IntegrationInfo::Connection connection, bool editable, core::Clock& clock);
    [[nodiscard]] bool isEditable() const { return editable_; }
    // The card of a shown section, made on first use; null for a section not shown or before a
    // connection is set. A card whose section leaves the form goes with its edits.
    Q_INVOKABLE velto::integrations::views::SectionSettingsModel* card(const QString& sectionKey);

signals:
    void changed();

private:
    IntegrationSettingsDefinition settings_;
    std::optional<QString> only_;
    std::optional<QString> group_;
    std::shared_ptr<const IntegrationSettingsDefinition> shared_;
    Service service_;
    std::optional<velto::integrations::IntegrationInfo::Connection> connection_;
    bool editable_ = false;
    core::Clock* clock_ = nullptr;
    std::map<QString, QPointer<SectionSettingsModel>> cards_;
};

}  // namespace velto::integrations::views
