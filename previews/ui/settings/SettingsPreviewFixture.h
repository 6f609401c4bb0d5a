#pragma once
// The settings window over in-memory models with a shell of its own, for previews and view tests
// (SettingsFixture of Velto.Settings.Previews). Its clock ends short
// pauses at once and never ends the highlight's, so a lit card stays lit for a picture.
#include "ui/settings/SettingsEnvironment.h"
#include "ui/settings/SettingsStandIns.h"
#include "ui/shell/ShellPreviewFixture.h"

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::notes::views {
class TemplatesSample;
}

namespace velto::ui::settings {

class PreviewClock : public QObject, public core::Clock {
    Q_OBJECT
public:
    using QObject::QObject;
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::chrono::nanoseconds monotonic() const override { return core::Clock::system().monotonic(); }
    std::chrono::nanoseconds bootTime() const override { return core::Clock::system().bootTime(); }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds duration) override { return sleep(duration); }
    // Ends every held pause.
    void release() { emit released(); }
signals:
    void released();
};

class SettingsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::shell::ShellController* controller READ controller CONSTANT)
    Q_PROPERTY(velto::ui::settings::SettingsSidebarModel* sidebar READ sidebar CONSTANT)
    Q_PROPERTY(velto::ui::settings::SettingsPageModel* page READ page CONSTANT)
    Q_PROPERTY(velto::ui::settings::SettingsAttentionModel* attention READ attention CONSTANT)
public:
    explicit SettingsFixture(QObject* parent = nullptr);
    ~SettingsFixture() override;
    ui::shell::ShellController* controller() const { return shell_.controller(); }
    SettingsSidebarModel* sidebar() const { return sidebar_.get(); }
    SettingsPageModel* page() const { return page_.get(); }
    SettingsAttentionModel* attention() const { return attention_.get(); }

    // Makes these the models the settings views find by default, with a template store that has
    // loaded the development service's demo templates.
    Q_INVOKABLE void install();
    Q_INVOKABLE void show(const QString& category);
    // A focus request on the anchor (its link word), with the anchor's own category.
    Q_INVOKABLE void focus(const QString& anchor);
    // The facts behind the dots and the attention items.
    Q_INVOKABLE void needsAttention(bool permissions, bool enhancedMissing, bool policy, bool reconnect);
    Q_INVOKABLE void signOut() { shell_.sidebarStage().accounts.setState(std::nullopt); }
    Q_INVOKABLE int reviewWrites() const { return status_.reviewWrites; }
    Q_INVOKABLE int policyRetries() const { return status_.policyRetries; }

private:
    ui::shell::ShellFixture shell_;
    MemorySettingsStatus status_;
    PreviewClock clock_;
    std::unique_ptr<SettingsSidebarModel> sidebar_;
    std::unique_ptr<SettingsPageModel> page_;
    std::unique_ptr<SettingsAttentionModel> attention_;
    std::unique_ptr<velto::notes::views::TemplatesSample> templates_;
};

}  // namespace velto::ui::settings
