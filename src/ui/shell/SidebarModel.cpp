#include "ui/shell/SidebarModel.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/shell/ShellController.h"

#include <QTextBoundaryFinder>

VELTO_LOGGING_CATEGORY(lcSidebar, "velto.shell")

namespace velto::ui::shell {

SidebarModel::SidebarModel(Models models, QObject* parent) : QObject(parent), m_(std::move(models)) {
    Q_ASSERT(m_.accounts);
    switcher_ = new AccountSwitcherModel(*m_.accounts, m_.workspace ? &m_.workspace->recorder() : nullptr, this);
    switcher_->open = [this](const QString& category) { openSettings(category); };
    switcher_->dismiss = [this] { dismissSwitcher(); };
    capture_ = new CaptureAreaModel({m_.shell, m_.workspace, m_.capture, m_.clock}, this);

    shownSections_ = visibleSections();
    connect(m_.accounts, &SidebarAccounts::stateChanged, this, [this] {
        emit accountChanged();
        // Only a change of the list rebuilds the rows.
        auto now = visibleSections();
        if (now == shownSections_) return;
        shownSections_ = std::move(now);
        emit sectionsChanged();
    });
    if (m_.shell) {
        connect(m_.shell, &ShellController::selectionChanged, this, &SidebarModel::selectionChanged);
        connect(m_.shell, &ShellController::sidebarCollapsedChanged, this, &SidebarModel::collapsedChanged);
    }
}

QString SidebarModel::initialOf(const QString& name) {
    if (name.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QString SidebarModel::sectionIcon(AppSection section) {
    switch (section) {
    case AppSection::home: return QStringLiteral("sidebar-house-line-bold");
    case AppSection::chat: return QStringLiteral("sidebar-message-square-quote");
    case AppSection::folders: return QStringLiteral("sidebar-folder-open");
    case AppSection::settings: return QStringLiteral("gear");
    }
    return {};
}

std::vector<AppSection> SidebarModel::visibleSections() const {
    const bool chat = m_.accounts->can(QStringLiteral("meetings.view")) && m_.accounts->can(QStringLiteral("notes.view"));
    if (chat) return {AppSection::home, AppSection::chat, AppSection::folders};
    return {AppSection::home, AppSection::folders};
}

QVariantList SidebarModel::sections() const {
    QVariantList list;
    for (AppSection section : shownSections_)
        list.push_back(QVariantMap{{QStringLiteral("raw"), AppSections::rawValue(section)},
                                   {QStringLiteral("title"), AppSections::title(section)},
                                   {QStringLiteral("icon"), sectionIcon(section)}});
    return list;
}

QString SidebarModel::selection() const {
    const auto selected = m_.shell ? m_.shell->selection() : std::nullopt;
    return selected ? AppSections::rawValue(*selected) : QString();
}

bool SidebarModel::collapsed() const { return m_.shell && m_.shell->sidebarCollapsed(); }

QString SidebarModel::userName() const {
    const auto state = m_.accounts->state();
    return state ? state->user.displayName() : QString();
}

QString SidebarModel::workspaceLabel() const { return workspaceLabelOf(m_.accounts->state()); }

QString SidebarModel::workspaceLabelOf(const std::optional<accounts::model::AccountState>& state) {
    if (!state || !state->organization) return {};
    if (state->organization->kind == QLatin1String("personal")) return core::strings::text("mac.sidebar.workspace.personal");
    return state->organization->name;
}

QString SidebarModel::accountAccessibleName() const {
    return core::strings::format("mac.sidebar.account.open_settings", {userName()});
}

void SidebarModel::setShowingSwitcher(bool showing) {
    if (showing == showingSwitcher_) return;
    showingSwitcher_ = showing;
    emit showingSwitcherChanged();
}

void SidebarModel::choose(const QString& raw) {
    const auto section = AppSections::fromRawValue(raw);
    if (!section || !m_.shell) return;
    // Emptied first, so that choosing the section shown returns to its root.
    m_.shell->router()->setPath({});
    m_.shell->setSelection(*section);
}

void SidebarModel::openSettings(const QString& category) {
    setShowingSwitcher(false);
    if (m_.shell) m_.shell->router()->setPath({});
    if (!m_.capture) {
        qCWarning(lcSidebar, "No capture coordinator to take the settings request for %s", qPrintable(category));
        return;
    }
    m_.capture->open(detection::prompts::SettingsDestination{category, std::nullopt});
}

}  // namespace velto::ui::shell
