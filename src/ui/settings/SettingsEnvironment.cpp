#include "ui/settings/SettingsEnvironment.h"
#include "core/StandInLog.h"

#include <QFile>
#include <QHash>
#include <QQmlEngine>
#include <QRegularExpression>

namespace velto::ui::settings {

SettingsEnvironment* SettingsEnvironment::create(QQmlEngine*, QJSEngine*) {
    SettingsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

SettingsEnvironment& SettingsEnvironment::shared() {
    static auto* env = new SettingsEnvironment;
    return *env;
}

QString SettingsEnvironment::supportEmail() {
#ifdef VELTO_SUPPORT_EMAIL
    return QStringLiteral(VELTO_SUPPORT_EMAIL);
#else
    return QStringLiteral("support@velto.app");
#endif
}

void SettingsEnvironment::setModels(SettingsSidebarModel* sidebar, SettingsPageModel* page, SettingsAttentionModel* attention) {
    disconnect(highlight_);
    sidebar_ = sidebar;
    page_ = page;
    attention_ = attention;
    if (page) highlight_ = connect(page, &SettingsPageModel::highlightedChanged, this, &SettingsEnvironment::highlightedChanged);
    emit modelsChanged();
    emit highlightedChanged();
}

void SettingsEnvironment::setVersionText(const QString& text) {
    if (text == versionText_) return;
    versionText_ = text;
    emit modelsChanged();
}

QString SettingsEnvironment::viewUrl(const QString& module, const QString& name) {
    static const QRegularExpression moduleForm(QStringLiteral("^Velto/[A-Z][A-Za-z]*$"));
    static const QRegularExpression nameForm(QStringLiteral("^[A-Z][A-Za-z]*$"));
    if (!moduleForm.match(module).hasMatch() || !nameForm.match(name).hasMatch()) return {};
    const QString file = QStringLiteral(":/") + module + QLatin1Char('/') + name + QStringLiteral(".qml");
    if (QFile::exists(file)) return QStringLiteral("qrc") + file;
    // The slot shows a stand-in naming the view: said once, with the area that brings it.
    static const QHash<QString, QString> areas{
        {QStringLiteral("Velto/Integrations"), QStringLiteral("integrations")},
        {QStringLiteral("Velto/Notes"), QStringLiteral("notes")},
        {QStringLiteral("Velto/Ask"), QStringLiteral("Ask")},
        {QStringLiteral("Velto/Workspace"), QStringLiteral("workspace pages")},
        {QStringLiteral("Velto/Folders"), QStringLiteral("folder pages")},
    };
    core::logStandIn(QStringLiteral("the settings view ") + name, areas.value(module, module));
    return {};
}

QString SettingsEnvironment::anchorTitle(const QString& anchor) {
    const auto found = links::SettingsAnchors::fromRawValue(anchor);
    return found ? links::SettingsAnchors::title(*found) : QString();
}

}  // namespace velto::ui::settings
