#pragma once
// Where the settings views find their models: the application sets the ones it built before the
// main window loads; previews and view tests set theirs. The page's highlighted anchor is read
// through here by every settings group and by the pages that other folders place on the page.
#include "ui/settings/SettingsAttention.h"
#include "ui/settings/SettingsPageModel.h"
#include "ui/settings/SettingsSidebarModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::ui::settings {

class SettingsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::settings::SettingsSidebarModel* sidebar READ sidebar NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::SettingsPageModel* page READ page NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::SettingsAttentionModel* attention READ attention NOTIFY modelsChanged)
    // The page's lit anchor (its link word); empty while none is lit or there is no page.
    Q_PROPERTY(QString highlighted READ highlighted NOTIFY highlightedChanged)
    // The support address and the version text of the help page.
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString versionText READ versionText NOTIFY modelsChanged)

public:
    static SettingsEnvironment* create(QQmlEngine*, QJSEngine*);
    static SettingsEnvironment& shared();
    [[nodiscard]] SettingsSidebarModel* sidebar() const { return sidebar_; }
    [[nodiscard]] SettingsPageModel* page() const { return page_; }
    [[nodiscard]] SettingsAttentionModel* attention() const { return attention_; }
    [[nodiscard]] QString highlighted() const { return page_ ? page_->highlighted() : QString(); }
    [[nodiscard]] static QString supportEmail();
    [[nodiscard]] QString versionText() const { return versionText_; }
    void setModels(SettingsSidebarModel* sidebar, SettingsPageModel* page, SettingsAttentionModel* attention);
    void setVersionText(const QString& text);

    // The URL of a view of another folder's module ("Velto/SpeechModels", "ModelsSettingsView") when
    // the application carries it; empty otherwise, and the page shows a stand-in naming it.
    Q_INVOKABLE static QString viewUrl(const QString& module, const QString& name);
    // The localized title of an anchor by its link word; empty for an unknown word.
    Q_INVOKABLE static QString anchorTitle(const QString& anchor);

signals:
    void modelsChanged();
    void highlightedChanged();

private:
    explicit SettingsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<SettingsSidebarModel> sidebar_;
    QPointer<SettingsPageModel> page_;
    QPointer<SettingsAttentionModel> attention_;
    QMetaObject::Connection highlight_;
    QString versionText_;
};

}  // namespace velto::ui::settings
