#pragma once
// The main window's sidebar: the section rows the account may see, the account cell's name,
// workspace label and initial, the switcher popover's open flag, and the capture area. Choosing
// a row empties the router's path, then selects the section; the switcher's settings rows go
// through the capture coordinator's settings request. Owns the switcher and the capture area's
// models. Main thread only.
#include "ui/shell/AccountSwitcherModel.h"
#include "ui/shell/CaptureAreaModel.h"
#include "ui/shell/SidebarPorts.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace velto::ui::shell {

class ShellController;

class SidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with its models")
    // Each {raw, title, icon}: home, chat (with "meetings.view" and "notes.view"), folders.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // The raw value of the shell's selected section; empty when none is.
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY collapsedChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY accountChanged)
    Q_PROPERTY(QString workspaceLabel READ workspaceLabel NOTIFY accountChanged)
    // The first user-perceived character of the name, upper-cased; empty for an empty name.
    Q_PROPERTY(QString initial READ initial NOTIFY accountChanged)
    Q_PROPERTY(QString accountAccessibleName READ accountAccessibleName NOTIFY accountChanged)
    Q_PROPERTY(bool showingSwitcher READ showingSwitcher WRITE setShowingSwitcher NOTIFY showingSwitcherChanged)
    Q_PROPERTY(velto::ui::shell::AccountSwitcherModel* switcher READ switcher CONSTANT)
    Q_PROPERTY(velto::ui::shell::CaptureAreaModel* capture READ capture CONSTANT)

public:
    struct Models {
        ShellController* shell = nullptr;
        SidebarAccounts* accounts = nullptr;
        MeetingWorkspaceModel* workspace = nullptr;
        // Takes the settings requests and starts captures; optional.
        detection::prompts::CaptureCoordinator* capture = nullptr;
        core::Clock* clock = nullptr;
    };
    explicit SidebarModel(Models models, QObject* parent = nullptr);

    static QString initialOf(const QString& name);
    // "mac.sidebar.workspace.personal" for a personal organisation, else its name; empty without one.
    static QString workspaceLabelOf(const std::optional<accounts::model::AccountState>& state);
    // The section's icon in the sidebar.
    static QString sectionIcon(AppSection section);
    [[nodiscard]] std::vector<AppSection> visibleSections() const;

    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] QString selection() const;
    [[nodiscard]] bool collapsed() const;
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString workspaceLabel() const;
    [[nodiscard]] QString initial() const { return initialOf(userName()); }
    [[nodiscard]] QString accountAccessibleName() const;
    [[nodiscard]] bool showingSwitcher() const { return showingSwitcher_; }
    void setShowingSwitcher(bool showing);
    [[nodiscard]] AccountSwitcherModel* switcher() const { return switcher_; }
    [[nodiscard]] CaptureAreaModel* capture() const { return capture_; }

    // A section row's action, by the section's raw value.
    Q_INVOKABLE void choose(const QString& raw);
    // The account cell's action.
    Q_INVOKABLE void toggleSwitcher() { setShowingSwitcher(!showingSwitcher_); }
    Q_INVOKABLE void dismissSwitcher() { setShowingSwitcher(false); }
    // The switcher's `open`: closes it and asks for the settings at the category.
    Q_INVOKABLE void openSettings(const QString& category);

signals:
    void sectionsChanged();
    void selectionChanged();
    void collapsedChanged();
    void accountChanged();
    void showingSwitcherChanged();

private:
    Models m_;
    AccountSwitcherModel* switcher_ = nullptr;
    CaptureAreaModel* capture_ = nullptr;
    bool showingSwitcher_ = false;
    std::vector<AppSection> shownSections_;
};

}  // namespace velto::ui::shell
