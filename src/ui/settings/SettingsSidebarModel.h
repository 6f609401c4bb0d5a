#pragma once
// The settings sidebar: the back row, the search over every setting, the category list in its
// sections with the attention dots, the results, and the account footer with its workspace menu.
// The category and the focus belong to the shell; the sidebar changes them only through it.
// Main thread only.
#include "ui/settings/SettingsPorts.h"
#include "ui/settings/links/SettingsAnchor.h"
#include "ui/shell/AccountSwitcherModel.h"
#include "ui/shell/SidebarPorts.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>
#include <algorithm>

namespace velto::ui::shell {
class ShellController;
}

namespace velto::ui::settings {

class SettingsSidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with its models")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The query as typed is not empty (spaces count).
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY queryChanged)
    // The trimmed query is not empty: the results show instead of the category list.
    Q_PROPERTY(bool showsResults READ showsResults NOTIFY queryChanged)
    // Each {anchor, title, categoryTitle, icon, accessibleName}, in declaration order.
    Q_PROPERTY(QVariantList results READ results NOTIFY queryChanged)
    // The no-results text of the trimmed query; empty while something matches or nothing is typed.
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY queryChanged)
    // Each {kind: "row", category, title, icon, dot} | {kind: "header", title} | {kind: "divider"}.
    Q_PROPERTY(QVariantList categoryList READ categoryList NOTIFY categoryListChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
    Q_PROPERTY(QString backDestination READ backDestination NOTIFY backDestinationChanged)
    // The footer shows while an account is signed in.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY accountChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY accountChanged)
    Q_PROPERTY(QString workspaceLabel READ workspaceLabel NOTIFY accountChanged)
    Q_PROPERTY(bool showingWorkspacePopover READ showingWorkspacePopover NOTIFY showingWorkspacePopoverChanged)
    Q_PROPERTY(velto::ui::shell::AccountSwitcherModel* switcher READ switcher CONSTANT)

public:
    struct Models {
        ui::shell::ShellController* shell = nullptr;
        ui::shell::SidebarAccounts* accounts = nullptr;
        // The switcher holds back session changes while it records; optional.
        ui::shell::CaptureRecorder* recorder = nullptr;
        SettingsStatus* status = nullptr;
    };
    explicit SettingsSidebarModel(Models models, QObject* parent = nullptr);

    [[nodiscard]] QString query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] bool showsClear() const { return !query_.isEmpty(); }
    [[nodiscard]] bool showsResults() const { return !query_.trimmed().isEmpty(); }
    [[nodiscard]] const std::vector<links::SettingsAnchor>& matches() const { return matches_; }
    [[nodiscard]] QVariantList results() const;
    [[nodiscard]] QString noResultsText() const;
    [[nodiscard]] QVariantList categoryList() const;
    // Whether the category's row shows an attention dot.
    [[nodiscard]] bool showsDot(links::SettingsCategory category) const;
    [[nodiscard]] QString selectedCategory() const;
    [[nodiscard]] QString backDestination() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString initial() const;
    [[nodiscard]] QString workspaceLabel() const;
    [[nodiscard]] bool showingWorkspacePopover() const { return showingPopover_; }
    [[nodiscard]] ui::shell::AccountSwitcherModel* switcher() const { return switcher_; }

    Q_INVOKABLE void back();
    // A category row: no focus, then the category.
    Q_INVOKABLE void chooseCategory(const QString& category);
    // A search result: its category, a new focus on it, and an empty query.
    Q_INVOKABLE void chooseResult(int index);
    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    Q_INVOKABLE void toggleWorkspacePopover() { setShowingPopover(!showingPopover_); }
    Q_INVOKABLE void dismissWorkspacePopover() { setShowingPopover(false); }
    // The footer came on screen: loads the workspaces when none are known.
    Q_INVOKABLE void footerShown();

signals:
    void queryChanged();
    void categoryListChanged();
    void selectedCategoryChanged();
    void backDestinationChanged();
    void accountChanged();
    void showingWorkspacePopoverChanged();

private:
    void setShowingPopover(bool showing);
    static QCoro::Task<void> loadWorkspaces(QPointer<ui::shell::SidebarAccounts> accounts);

    Models m_;
    ui::shell::AccountSwitcherModel* switcher_ = nullptr;
    QString query_;
    std::vector<links::SettingsAnchor> matches_;
    bool showingPopover_ = false;
    bool dots_[3] = {false, false, false};
};

}  // namespace velto::ui::settings
