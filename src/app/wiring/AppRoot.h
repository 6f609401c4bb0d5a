#pragma once
// The application's composition root: the models (VeltoApp), the models of its views with every
// environment filled (AppViews), and the desktop side over them: the tray menu and its actions,
// the main window, the application delegate with its quit gate, the window's commands, the root
// view and the sign-in screens, the termination signals, the hand-over of later starts' links, and
// the updater. Each part is a member built once, in the order of the members; they go in reverse
// order, so the updater and the main window go first, the views' models next (each environment
// forgetting them before), and the application's models last. Built in the velto program only
// (it needs the desktop); tests build its parts, VeltoApp and AppViews. Main thread only.
#include "app/desktop/DesktopShell.h"
#include "app/desktop/SaveDialogs.h"
#include "app/lifecycle/AppCommands.h"
#include "app/lifecycle/AppDelegate.h"
#include "app/lifecycle/MenuBarContent.h"
#include "app/lifecycle/RootViewModel.h"
#include "app/lifecycle/TerminationSignals.h"
#include "app/wiring/AppViews.h"
#include "app/wiring/VeltoApp.h"
#include "ui/signin/AuthFormModel.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace velto::accounts {
class SignInCallbackChannel;
}
namespace velto::app::updates {
class AppUpdater;
}

namespace velto::app::desktop {
class GraphicsProbe;
}

namespace velto::app::wiring {

class AppRoot {
public:
    // Builds the models (throws DatabaseUnavailable when the database cannot be opened), then
    // chooses how the windows draw from the probe's answer, then builds the rest. Later starts'
    // links come through `channel`, which must outlive this.
    AppRoot(desktop::GraphicsProbe& graphics, accounts::SignInCallbackChannel& channel);
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    // Loads the main window, makes the updater, shows the tray item, starts the models and opens
    // the links the start brought; false when the main window could not be made.
    bool show(const QStringList& links);
    // What a start without links hands over: a request for the running instance's window.
    static constexpr const char* showWindowMessage = "velto-instance:show";
    // How long after the first screen is drawn the launch ends (the live panel, the start's links).
    static constexpr int launchEndDelayMs = 300;
    // The updated build to start once this process has quit; empty for none.
    [[nodiscard]] const QString& relaunchProgram() const { return relaunchProgram_; }

    // The tray menu's and the window commands' ids and their actions; an id not listed does nothing.
    struct MenuAction {
        const char* id;
        void (*run)(AppRoot&);
    };
    static const MenuAction menuActions[];

private:
    // The menu's actions.
    static void showMainWindow(AppRoot& root);
    static void showCapture(AppRoot& root);
    static void startMeetingInMainWindow(AppRoot& root);
    static void startMeeting(AppRoot& root);
    static void showLivePanel(AppRoot& root);
    static void toggleMicrophoneMute(AppRoot& root);
    static void toggleListening(AppRoot& root);
    static void endRecording(AppRoot& root);
    static void takeScreenshot(AppRoot& root);
    static void openSettings(AppRoot& root);
    static void checkForUpdates(AppRoot& root);
    static void quit(AppRoot& root);
    static void closeMainWindow(AppRoot& root);

    void trigger(const QString& id);
    [[nodiscard]] lifecycle::MenuInputs menuInputs() const;
    void connectMenu();

    QString relaunchProgram_;
    // Every way of quitting passes the delegate's gate. Installed once the rest is built, and kept
    // until the models are gone: a signal during the quit's clean-up is only noted.
    std::unique_ptr<lifecycle::TerminationSignals> terminationSignals_;
    std::unique_ptr<VeltoApp> graph_;
    const QString softwareRenderer_;  // chosen before the first window; empty: OpenGL draws
    // The updater while there is one, for the menu and the help page.
    updates::AppUpdater* shownUpdater_ = nullptr;
    lifecycle::MenuBarContent menu_;
    AppViews views_;
    desktop::DesktopShell desktop_;
    desktop::SaveDialogs saveDialogs_;
    lifecycle::AppDelegate delegate_;
    Hold captureHeld_;
    lifecycle::AppCommands commands_;
    lifecycle::RootViewModel rootView_;
    ui::signin::SignInScreens signIn_;
    accounts::SignInCallbackChannel& channel_;
    Hold linksHeld_;
    Hold mainWindowHeld_;
    std::unique_ptr<updates::AppUpdater> updater_;
    // The menu and the help page stop seeing the updater before it goes.
    Hold updaterHeld_;
};

}  // namespace velto::app::wiring
