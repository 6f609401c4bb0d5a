#include "ui/settings/SettingsSidebarModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/SidebarModel.h"

namespace velto::ui::settings {

namespace {
using C = links::SettingsCategory;

QVariantMap categoryRow(links::SettingsCategory category, bool dot) {
    return {{QStringLiteral("kind"), QStringLiteral("row")},
            {QStringLiteral("category"), links::SettingsCategories::rawValue(category)},
            {QStringLiteral("title"), links::SettingsCategories::title(category)},
            {QStringLiteral("icon"), links::SettingsCategories::icon(category)},
            {QStringLiteral("dot"), dot}};
}

QVariantMap sectionHeader(const char* key) {
    return {{QStringLiteral("kind"), QStringLiteral("header")}, {QStringLiteral("title"), core::strings::text(key)}};
}
}  // namespace

SettingsSidebarModel::SettingsSidebarModel(Models models, QObject* parent) : QObject(parent), m_(std::move(models)) {
    Q_ASSERT(m_.accounts);
    switcher_ = new ui::shell::AccountSwitcherModel(*m_.accounts, m_.recorder, this);
    switcher_->open = [this](const QString& category) {
        setShowingPopover(false);
        chooseCategory(category);
    };
    switcher_->dismiss = [this] { setShowingPopover(false); };
    connect(m_.accounts, &ui::shell::SidebarAccounts::stateChanged, this, &SettingsSidebarModel::accountChanged);
    if (m_.shell) {
        connect(m_.shell, &ui::shell::ShellController::settingsChanged, this, &SettingsSidebarModel::selectedCategoryChanged);
        connect(m_.shell, &ui::shell::ShellController::lastSectionChanged, this, &SettingsSidebarModel::backDestinationChanged);
    }
    if (m_.status) {
        auto follow = [this] {
            const bool now[3] = {showsDot(C::meetings), showsDot(C::privacy), showsDot(C::connections)};
            if (std::equal(std::begin(now), std::end(now), std::begin(dots_))) return;
            std::copy(std::begin(now), std::end(now), std::begin(dots_));
            emit categoryListChanged();
        };
        connect(m_.status, &SettingsStatus::changed, this, follow);
        dots_[0] = showsDot(C::meetings);
        dots_[1] = showsDot(C::privacy);
        dots_[2] = showsDot(C::connections);
    }
}

void SettingsSidebarModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    matches_ = links::SettingsAnchors::matching(query_.trimmed());
    emit queryChanged();
}

QVariantList SettingsSidebarModel::results() const {
    QVariantList list;
    for (links::SettingsAnchor anchor : matches_) {
        const QString title = links::SettingsAnchors::title(anchor);
        const links::SettingsCategory category = links::SettingsAnchors::category(anchor);
        const QString categoryTitle = links::SettingsCategories::title(category);
        list.push_back(QVariantMap{{QStringLiteral("anchor"), links::SettingsAnchors::rawValue(anchor)},
                                   {QStringLiteral("title"), title},
                                   {QStringLiteral("categoryTitle"), categoryTitle},
                                   {QStringLiteral("icon"), links::SettingsCategories::icon(category)},
                                   {QStringLiteral("accessibleName"), core::AppStrings::settingsSearchResultA11y(title, categoryTitle)}});
    }
    return list;
}

QString SettingsSidebarModel::noResultsText() const {
    if (!showsResults() || !matches_.empty()) return {};
    return core::AppStrings::settingsSearchNoResults(query_.trimmed());
}

bool SettingsSidebarModel::showsDot(links::SettingsCategory category) const {
    if (!m_.status) return false;
    const SettingsFacts facts = m_.status->facts();
    switch (category) {
    case C::meetings:
    case C::privacy: return !facts.essentialsGranted;
    case C::connections: return facts.connectionNeedsReconnect;
    default: return false;
    }
}

QVariantList SettingsSidebarModel::categoryList() const {
    return {
        categoryRow(C::account, showsDot(C::account)),
        sectionHeader("mac.settings.sidebar.preferences"),
        categoryRow(C::general, showsDot(C::general)),
        categoryRow(C::privacy, showsDot(C::privacy)),
        sectionHeader("mac.settings.sidebar.meetings"),
        categoryRow(C::meetings, showsDot(C::meetings)),
        categoryRow(C::notes, showsDot(C::notes)),
        categoryRow(C::templates, showsDot(C::templates)),
        sectionHeader("mac.settings.sidebar.workspace_tools"),
        categoryRow(C::workspace, showsDot(C::workspace)),
        categoryRow(C::connections, showsDot(C::connections)),
        QVariantMap{{QStringLiteral("kind"), QStringLiteral("divider")}},
        categoryRow(C::help, showsDot(C::help)),
    };
}

QString SettingsSidebarModel::selectedCategory() const { return m_.shell ? m_.shell->settingsCategory() : QString(); }

QString SettingsSidebarModel::backDestination() const { return m_.shell ? m_.shell->lastSectionTitle() : QString(); }

bool SettingsSidebarModel::signedIn() const { return m_.accounts->state().has_value(); }

QString SettingsSidebarModel::userName() const {
    const auto state = m_.accounts->state();
    return state ? state->user.displayName() : QString();
}

QString SettingsSidebarModel::initial() const { return ui::shell::SidebarModel::initialOf(userName()); }

QString SettingsSidebarModel::workspaceLabel() const {
    return ui::shell::SidebarModel::workspaceLabelOf(m_.accounts->state());
}

void SettingsSidebarModel::back() {
    if (m_.shell) m_.shell->returnFromSettings();
}

void SettingsSidebarModel::chooseCategory(const QString& category) {
    const auto chosen = links::SettingsCategories::fromRawValue(category);
    if (!chosen || !m_.shell) return;
    m_.shell->showSettings(*chosen, std::nullopt);
}

void SettingsSidebarModel::chooseResult(int index) {
    if (index < 0 || size_t(index) >= matches_.size()) return;
    const links::SettingsAnchor anchor = matches_[size_t(index)];
    if (m_.shell) m_.shell->showSettings(links::SettingsAnchors::category(anchor), links::SettingsFocus::request(anchor));
    clearQuery();
}

void SettingsSidebarModel::setShowingPopover(bool showing) {
    if (showing == showingPopover_) return;
    showingPopover_ = showing;
    emit showingWorkspacePopoverChanged();
}

void SettingsSidebarModel::footerShown() {
    if (!m_.accounts->workspaces().empty()) return;
    auto loading = loadWorkspaces(QPointer<ui::shell::SidebarAccounts>(m_.accounts));
}

QCoro::Task<void> SettingsSidebarModel::loadWorkspaces(QPointer<ui::shell::SidebarAccounts> accounts) {
    if (!accounts) co_return;
    auto loading = accounts->loadWorkspaces();
    co_await loading;
}

}  // namespace velto::ui::settings
