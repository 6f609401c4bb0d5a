#pragma once
// The card of one section of a connection's settings: a draft of its values, the visible fields
// with their disabled and missing marks, the changes against the saved values, and Save and Undo.
//
// The draft starts as the saved values. When the saved values change (a save, or any refresh of
// the catalogue), a field still showing its old saved value takes the new one, and a field the
// person changed keeps the edit, so nothing typed is lost without a word, also while a save runs.
//
// Save sends only the changed fields of this section; it runs to its end when the card goes away,
// and then writes nothing.
#include "core/Clock.h"
#include "integrations/IntegrationSettings.h"
#include "integrations/views/RemotePickerModel.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::integrations::views {

using velto::integrations::IntegrationRemoteOption;
using velto::integrations::IntegrationSettingsDefinition;
using velto::integrations::IntegrationSettingValue;
using velto::integrations::IntegrationSettingValues;

class SectionSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool editable READ isEditable CONSTANT)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY changed)
    Q_PROPERTY(bool showsFillRequired READ showsFillRequired NOTIFY changed)
    Q_PROPERTY(bool saving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The keys of the rows in order, and each row under its key: a view keeps its row items (and
    // the focus of a text being typed) while only the values change.
    Q_PROPERTY(QStringList rowKeys READ rowKeys NOTIFY changed)
    Q_PROPERTY(QVariantMap rowsByKey READ rowsByKey NOTIFY changed)

public:
    // Saves the changes of this section; none on success, else the text to show.
    using Save = std::function<QCoro::Task<std::optional<QString>>(IntegrationSettingValues changes)>;

    // Fetches one page of a field's remote options with the section's context; none when it failed.
    using FieldSearch = std::function<QCoro::Task<std::optional<IntegrationOptionsPage>>(
        QString fieldKey, QString query, std::optional<QString> cursor, std::map<QString, QString> context)>;

    SectionSettingsModel(std::shared_ptr<const IntegrationSettingsDefinition> settings, QString sectionKey,
                         IntegrationSettingValues saved, bool editable, Save save, QObject* parent = nullptr);
    // Remote fields get their pickers on this clock, searching through the function.
    void setFieldSearch(core::Clock& clock, FieldSearch search);

    [[nodiscard]] const IntegrationSettingsDefinition::Section& section() const { return section_; }
    [[nodiscard]] QString title() const { return section_.title; }
    [[nodiscard]] QString description() const { return section_.description.value_or(QString()); }
    [[nodiscard]] bool isEditable() const { return editable_; }
    [[nodiscard]] const IntegrationSettingValues& draft() const { return draft_; }
    [[nodiscard]] const IntegrationSettingValues& saved() const { return saved_; }
    [[nodiscard]] IntegrationSettingValue value(const QString& key) const;
    [[nodiscard]] bool isSaving() const { return saving_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }

    // Supported fields that are visible against the draft, in the section's order.
    [[nodiscard]] std::vector<const IntegrationSettingsDefinition::Field*> visibleFields() const;
    // Info fields show their first saved option; none means the field has no row.
    [[nodiscard]] std::optional<IntegrationRemoteOption> infoOption(const IntegrationSettingsDefinition::Field& field) const;
    // Every field whose draft differs from its saved value; a cleared one as none.
    [[nodiscard]] IntegrationSettingValues changes() const;
    [[nodiscard]] bool hasChanges() const { return !changes().empty(); }
    [[nodiscard]] QSet<QString> missingKeys() const { return section_.missingRequiredKeys(draft_); }
    [[nodiscard]] bool isSwitchedOff() const;
    [[nodiscard]] bool isDisabled(const IntegrationSettingsDefinition::Field& field) const;
    [[nodiscard]] bool isMissing(const IntegrationSettingsDefinition::Field& field) const;
    [[nodiscard]] bool showsFooter() const { return editable_ && hasChanges(); }
    [[nodiscard]] bool showsFillRequired() const { return !missingKeys().isEmpty(); }
    [[nodiscard]] bool canSave() const { return !saving_ && missingKeys().isEmpty(); }
    [[nodiscard]] QString saveTitle() const;
    // The text forms of the draft sent with an options search.
    [[nodiscard]] std::map<QString, QString> context() const { return IntegrationSettingValue::contextValues(draft_); }

    // Stores the value, then resets the fields whose options depend on it to their defaults.
    void setValue(const QString& key, IntegrationSettingValue value);
    // The host's saved values changed.
    void setSaved(IntegrationSettingValues saved);
    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();

    // One map per row for the views: the field's key, label, help, required, control ("switch",
    // "summary", "remote", "choice", "checkboxes", "text", "info"), disabled, missing, divider (a
    // divider above it), and the control's state (on, text, selectedTag, choices, ticked, summary,
    // infoLabel, infoUrl). Info fields without a saved option have no row.
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QStringList rowKeys() const;
    [[nodiscard]] QVariantMap rowsByKey() const;
    // The field views' edits, through the value rules.
    Q_INVOKABLE void setToggle(const QString& key, bool on);
    Q_INVOKABLE void setText(const QString& key, const QString& text);
    Q_INVOKABLE void chooseTag(const QString& key, const QString& tag);
    Q_INVOKABLE void setTicked(const QString& key, const QString& optionValue, bool on);
    // The picker of a remote field, made on first use and kept while the card lives; its reload key
    // follows the draft's context. Null without a field search or for a field that is not remote.
    Q_INVOKABLE velto::integrations::views::RemotePickerModel* picker(const QString& key);
    // Info fields' links go to the browser through this opener, and only web addresses do.
    void setOpener(std::function<bool(const QUrl&)> open) { open_ = std::move(open); }
    // Opens the link of an info field's saved option; false when there is none or it is not a web address.
    Q_INVOKABLE bool openInfo(const QString& key) const;

signals:
    void changed();

private:
    static QCoro::Task<> run(QPointer<SectionSettingsModel> self, Save save, IntegrationSettingValues changes);
    void syncPickers();

    std::shared_ptr<const IntegrationSettingsDefinition> settings_;
    IntegrationSettingsDefinition::Section section_;
    IntegrationSettingValues saved_;
    IntegrationSettingValues draft_;
    bool editable_;
    Save save_;
    bool saving_ = false;
    std::optional<QString> problem_;
    core::Clock* clock_ = nullptr;
    FieldSearch fieldSearch_;
    std::map<QString, QPointer<RemotePickerModel>> pickers_;
    std::function<bool(const QUrl&)> open_;
};

}  // namespace velto::integrations::views
