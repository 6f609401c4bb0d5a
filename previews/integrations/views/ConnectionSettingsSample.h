#pragma once
// A connection settings form and a remote picker over a scripted options source, for the previews
// and the view tests. The definition has two groups; the first group's section has an enabling
// toggle, a required text, single and multiple remote fields, a choice, checkboxes and an info
// field. `setup` is "clean" or "edited" (a changed channel and the required text emptied);
// `pickerState` sets the stand-alone picker: "closed", "open", "loading", "failed" or "more"
// (a page loaded with a further one to come). Searches are answered at once, except while loading.
#include "core/Clock.h"
#include "integrations/views/ConnectionSettingsModel.h"
#include "integrations/views/RemotePickerModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::integrations::views {

// The samples' settings form (two groups; see below) and a clock that never waits.
IntegrationSettingsDefinition sampleSettingsDefinition();
core::Clock& instantClock();

class ConnectionSettingsSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString setup READ setup WRITE setSetup NOTIFY modelChanged)
    Q_PROPERTY(QString pickerState READ pickerState WRITE setPickerState NOTIFY modelChanged)
    Q_PROPERTY(QString only READ only WRITE setOnly NOTIFY modelChanged)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable NOTIFY modelChanged)
    Q_PROPERTY(bool saveFails READ saveFails WRITE setSaveFails NOTIFY modelChanged)
    Q_PROPERTY(velto::integrations::views::ConnectionSettingsModel* model READ model NOTIFY modelChanged)
    Q_PROPERTY(velto::integrations::views::RemotePickerModel* picker READ picker NOTIFY modelChanged)
    Q_PROPERTY(int saves READ saves NOTIFY countsChanged)
    Q_PROPERTY(int searches READ searches NOTIFY countsChanged)
    // The last save's changes as JSON text (a cleared field as null).
    Q_PROPERTY(QString lastChanges READ lastChanges NOTIFY countsChanged)

public:
    explicit ConnectionSettingsSample(QObject* parent = nullptr);
    ~ConnectionSettingsSample() override;

    [[nodiscard]] const QString& setup() const { return setup_; }
    void setSetup(const QString& setup);
    [[nodiscard]] const QString& pickerState() const { return pickerState_; }
    void setPickerState(const QString& state);
    [[nodiscard]] const QString& only() const { return only_; }
    void setOnly(const QString& only);
    [[nodiscard]] bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    [[nodiscard]] bool saveFails() const { return saveFails_; }
    void setSaveFails(bool fails);
    [[nodiscard]] velto::integrations::views::ConnectionSettingsModel* model() const { return model_; }
    [[nodiscard]] velto::integrations::views::RemotePickerModel* picker() const { return picker_; }
    [[nodiscard]] int saves() const { return saves_; }
    [[nodiscard]] int searches() const { return searches_; }
    [[nodiscard]] const QString& lastChanges() const { return lastChanges_; }

signals:
    void modelChanged();
    void countsChanged();

private:
    void rebuild();
    QCoro::Task<std::optional<IntegrationOptionsPage>> answer(QString query, std::optional<QString> cursor, bool fails, bool hangs);

    QString setup_ = QStringLiteral("clean");
    QString pickerState_ = QStringLiteral("closed");
    QString only_;
    bool editable_ = true;
    bool saveFails_ = false;
    std::unique_ptr<core::Clock> clock_;
    velto::integrations::views::ConnectionSettingsModel::Service service_;
    [[nodiscard]] const velto::integrations::views::ConnectionSettingsModel::Service& service() const { return service_; }
    IntegrationInfo::Connection connection_;
    QPointer<velto::integrations::views::ConnectionSettingsModel> model_;
    QPointer<velto::integrations::views::RemotePickerModel> picker_;
    int saves_ = 0;
    int searches_ = 0;
    QString lastChanges_;
};

}  // namespace velto::integrations::views
