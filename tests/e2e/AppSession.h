#pragma once
// Velto started from a test as a person starts it with `make run` (the development service beside
// it, a fresh home), under the virtual display with the sound server, the keyring and a tray host,
// and driven over the accessibility bus: start, sign in with the e-mailed code, pass the screens
// shown once after sign-in, quit from the tray, keep the logs and what the screen showed.
#include "support/AppProcess.h"
#include "support/AtspiDriver.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace velto::test::e2e {

inline const QString kDemoEmail = QStringLiteral("demo@velto.test");
inline const QString kDemoName = QStringLiteral("Dana Demo");

class AppSession : public ::testing::Test {
protected:
    QTemporaryDir home;
    std::unique_ptr<atspi::Driver> bus;
    std::unique_ptr<AppProcess> velto;
    QStringList logs;  // of the starts before the running one
    QElapsedTimer clock;
    // When the sign-in window showed, in ms since the program started.
    qint64 signInWindowShownMs = 0;

    // Skips without the program or the named tools; signs the session's keyring out.
    void SetUp() override;
    void TearDown() override;
    // Whether TearDown saves the screen and the logs (a failure always does).
    virtual bool keepsArtifacts() const;

    // A step of the walk, with the time since the test began.
    void step(const QString& what) const;
    // The folder the test's artefacts go to: e2e-artifacts/<test> beside the test's output, or
    // under $VELTO_E2E_ARTIFACTS.
    static QString artifactsFolder();
    // The application's folders inside the fresh home.
    [[nodiscard]] QString homeFolder() const;
    [[nodiscard]] QString dataFolder() const;
    virtual QProcessEnvironment environment() const;
    // `make run`: the development service, then Velto pointed at it; waits for the service.
    void start();
    // The screen and the logs into the artefacts folder.
    void saveArtifacts();
    [[nodiscard]] QString logText() const;

    // From the sign-in window to the code typed: the e-mailed code that the service prints.
    void signIn();
    // Presses the screens shown once after sign-in (the permission review, the readiness screen)
    // by their Continue, until the home page's capture button shows; `onScreen` sees each screen
    // before it is passed. The capture button, or none on time-out.
    atspi::Element passScreensUntilHome(int timeoutMs, const std::function<void()>& onScreen = {});
    // Quits as a person does, from the tray item's menu; Velto ends with 0.
    void quitFromTray();

    // The account cell of the main window's sidebar.
    static atspi::Match accountCell();
};

}  // namespace velto::test::e2e
