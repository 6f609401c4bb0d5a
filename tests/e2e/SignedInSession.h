#pragma once
// Velto started as `make run` starts it (the development service beside it, a fresh home), under
// the virtual display with the sound server, the keyring and a tray host, driven over the
// accessibility bus: the fixture of the walks that begin signed in. It signs in as the seed's demo
// user with the code the service prints, passes the screens shown once after sign-in, and can
// save what the display shows at a stop. A failing run (or any run with $VELTO_E2E_KEEP) leaves
// the display, the accessible tree and the log under e2e-artifacts/<test>/ beside the test's
// output (or under $VELTO_E2E_ARTIFACTS).
#include "accounts/KeychainStores.h"
#include "core/Strings.h"
#include "platform/keychain/Keychain.h"
#include "support/AppProcess.h"
#include "support/AtspiDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atspi/atspi.h>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace velto::test::e2e {

inline const QString kBuild = QStringLiteral(VELTO_BUILD_DIR);
inline const QString kRunApp = QStringLiteral(VELTO_SOURCE_DIR "/scripts/run-app");
inline const QString kDemoEmail = QStringLiteral("demo@velto.test");
inline const QString kDemoName = QStringLiteral("Dana Demo");

inline QString text(const char* key) { return core::strings::text(key); }

class SignedInSession : public ::testing::Test {
protected:
    QTemporaryDir home;
    std::unique_ptr<atspi::Driver> bus;
    std::unique_ptr<AppProcess> velto;
    QStringList logs;  // of the starts before the running one
    QElapsedTimer clock;
    int stops = 0;
    // When the sign-in window showed (ms since Velto started), and since the code was typed.
    qint64 signInWindowShownMs = 0;
    QElapsedTimer sinceCodeTyped;

    void step(const QString& what) { std::printf("[ e2e %6.1f s] %s\n", double(clock.elapsed()) / 1000.0, qPrintable(what)); }

    void SetUp() override {
        if (!QFileInfo::exists(kBuild + QStringLiteral("/src/app/velto"))) GTEST_SKIP() << "the velto program is not built";
        clock.start();
        ASSERT_TRUE(home.isValid());
        // Signed out: the session's keyring holds no tokens of an earlier run.
        accounts::KeychainTokenStore(platform::keychain::Keychain::system(), QStringLiteral("velto.mac")).clear();
        bus = std::make_unique<atspi::Driver>();
    }

    void TearDown() override {
        // A Velto still running at the end quits as the session's end quits it (SIGTERM), and must
        // end cleanly: status 0, and no report of the sanitizers (a leak, a bad access, undefined
        // behaviour) in the log of any start.
        // A failed run's screen and tree are kept as the failure left them, before the quit.
        if (HasFailure() && velto && velto->running()) saveArtifacts(QStringLiteral("failed"));
        if (velto && velto->running()) quitAtTheEnd();
        checkNoSanitizerReport();
        if (HasFailure() || qEnvironmentVariableIsSet("VELTO_E2E_KEEP")) saveArtifacts(QStringLiteral("end"));
        velto.reset();
        bus.reset();
    }

    // The process of the given name that the running start (the shell of `make run`) started.
    [[nodiscard]] pid_t childNamed(const char* name) const {
        if (!velto) return 0;
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(velto->processId()));
        if (!children.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& raw : children.readAll().split(' ')) {
            const QByteArray pid = raw.trimmed();
            if (pid.isEmpty()) continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
            // The kernel keeps 15 characters of a name.
            if (comm.open(QIODevice::ReadOnly) && QByteArray(name).startsWith(comm.readAll().trimmed())) return pid_t(pid.toInt());
        }
        return 0;
    }

    // SIGTERM to the velto program alone (its shell passes its status on), then its exit is
    // checked. The instrumented build takes its time: leak checking walks the heap at exit.
    void quitAtTheEnd() {
        const pid_t program = childNamed("velto");
        if (program <= 0) {
            ADD_FAILURE() << "the velto program was not found under its start";
            return;
        }
        step(QStringLiteral("quitting by SIGTERM"));
        ::kill(program, SIGTERM);
        if (!velto->exits(180000)) {
            ADD_FAILURE() << "Velto did not end within 180 s of SIGTERM";
            return;
        }
        step(QStringLiteral("Velto ended"));
        EXPECT_EQ(velto->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto->exitCode(), 0) << "the quit at the end: " << veltoEnding().toStdString();
    }

    // What the sanitizers reported in the logs of every start (nothing when the build has none).
    void checkNoSanitizerReport() {
        static const QRegularExpression report(
            QStringLiteral("^(==\\d+==ERROR: \\w+Sanitizer|.*: runtime error: |SUMMARY: \\w+Sanitizer)"),
            QRegularExpression::MultilineOption);
        QStringList all = logs;
        if (velto) all << velto->log();
        for (int i = 0; i < all.size(); ++i) {
            const auto match = report.match(all[i]);
            if (!match.hasMatch()) continue;
            // The report from its first line, as much as a failure message can hold.
            ADD_FAILURE() << "start " << i + 1 << " of Velto: the sanitizers reported:\n"
                          << all[i].mid(match.capturedStart(), 6000).toStdString();
        }
    }

    [[nodiscard]] QString homePath() const { return home.filePath(QStringLiteral("home")); }

    QProcessEnvironment environment() const {
        return freshHomeEnvironment(homePath());
    }

    [[nodiscard]] QString artifactsFolder() const {
        const QString root = qEnvironmentVariableIsSet("VELTO_E2E_ARTIFACTS")
                                 ? qEnvironmentVariable("VELTO_E2E_ARTIFACTS")
                                 : QDir::currentPath() + QStringLiteral("/e2e-artifacts");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return root + QLatin1Char('/') + QString::fromUtf8(info ? info->name() : "run");
    }

    // The display, the windows and the tree at a stop (numbered in order), and the log of each
    // start so far (velto-1.log, …).
    void saveArtifacts(const QString& stop) {
        const QString folder = artifactsFolder() + QStringLiteral("/%1-%2").arg(++stops, 2, 10, QLatin1Char('0')).arg(stop);
        QDir(folder).removeRecursively();
        QStringList written = atspi::saveScreen(*bus, folder);
        QStringList all = logs;
        if (velto) all << velto->log();
        for (int i = 0; i < all.size(); ++i) {
            QFile file(folder + QStringLiteral("/velto-%1.log").arg(i + 1));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file.write(all[i].toUtf8());
                written << file.fileName();
            }
        }
        std::printf("[ artifacts] %s\n", qPrintable(written.join(QStringLiteral("\n              "))));
    }
    // A stop worth looking at: saved only when the run keeps its artefacts.
    void stop(const QString& name) {
        if (qEnvironmentVariableIsSet("VELTO_E2E_KEEP")) saveArtifacts(name);
    }

    [[nodiscard]] QString logText() const { return velto ? velto->log() : QString(); }

    // How the running Velto ended, once it has (empty while it runs): its exit as the shell of
    // `make run` passes it on (a signal as 128 and its number) and the last lines of its log.
    [[nodiscard]] QString veltoEnding() const {
        if (!velto || velto->running()) return {};
        const int code = velto->exitCode();
        QString how = velto->exitStatus() == QProcess::CrashExit ? QStringLiteral("its starter was killed")
                      : code > 128 && code < 128 + 65
                          ? QStringLiteral("ended by signal %1 (%2)").arg(code - 128).arg(QString::fromLocal8Bit(strsignal(code - 128)))
                          : QStringLiteral("exited with status %1").arg(code);
        const QStringList lines = logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return how + QStringLiteral("; its log ends:\n    ") + lines.mid(std::max<qsizetype>(0, lines.size() - 6)).join(QStringLiteral("\n    "));
    }

    // `make run`: the development service, then Velto pointed at it. The service's root address.
    QString start() {
        if (velto) logs << velto->log();
        QDir().mkpath(homePath());
        velto = std::make_unique<AppProcess>(kRunApp, QStringList{kBuild}, environment());
        bus->setRunning([this] { return velto && velto->running(); });
        const auto root = velto->waitForLine(QRegularExpression(QStringLiteral("Development service at (\\S+)")), 30000);
        return root.value_or(QString());
    }

    // Signs in with the e-mailed code; true once the code is typed.
    bool signIn() {
        using atspi::Match;
        const auto signInSwitch = bus->waitFor(Match::button(text("mac.auth.form.switch_to_sign_in")), 60000);
        if (!signInSwitch) return false;
        signInWindowShownMs = velto->elapsedMs();
        step(QStringLiteral("sign-in window shown"));
        if (!bus->press(signInSwitch)) return false;
        const auto email = bus->waitFor(Match::field(text("mac.auth.form.email")), 10000);
        if (!email || !bus->type(email, kDemoEmail)) return false;
        const auto next = bus->waitFor(Match::button(text("common.continue")), 5000);
        if (!next || !bus->press(next)) return false;
        const auto codeInstead = bus->waitFor(Match::button(text("mac.auth.form.email_code")), 20000);
        if (!codeInstead || !bus->press(codeInstead)) return false;
        const auto send = bus->waitFor(Match::button(text("mac.auth.email_code.send")), 10000);
        if (!send) return false;
        const qsizetype before = logText().size();
        if (!bus->press(send)) return false;
        const auto code = velto->waitForLine(
            QRegularExpression(QStringLiteral("code for %1: (\\d{6})").arg(QRegularExpression::escape(kDemoEmail))), 20000,
            before);
        const auto codeField = bus->waitFor(Match::field(text("mac.auth.email_code.code_label")), 10000);
        if (!code || !codeField) return false;
        // Six digits sign in by themselves (the field may be gone before it reads back).
        sinceCodeTyped.start();
        bus->type(codeField, *code);
        step(QStringLiteral("code typed"));
        return true;
    }

    // The live meeting page of the main window (not the floating panel): a pane named by the
    // meeting's title, untitled as a meeting started from the sidebar is.
    static atspi::Match livePage() {
        atspi::Match page = atspi::Match::named(text("mac.home.detail.untitled"));
        page.role = ATSPI_ROLE_PANEL;
        page.what = QStringLiteral("the live meeting page");
        return page;
    }
    // The live page's transcript tab.
    static atspi::Match transcriptTab() {
        atspi::Match tab = atspi::Match::named(text("mac.design.reading_tabs.transcript"));
        tab.role = ATSPI_ROLE_PAGE_TAB;
        return tab.within(livePage());
    }

    // ---- Menus: the kit's panels are popup menus of the window on the bus, their rows menu items

    // An open menu (a popup menu, or a popover's dialog) named as its trigger.
    static atspi::Match menu(const QString& name) {
        atspi::Match panel = atspi::Match::named(name);
        panel.role = ATSPI_ROLE_POPUP_MENU;
        panel.alsoRoles = {ATSPI_ROLE_MENU};
        return panel;
    }
    // A row of an open menu by its name: a menu item, or a check or radio menu item (a row that
    // ticks is a check box or a radio button: Qt 6.4 has no check menu item).
    static atspi::Match menuItem(const QString& name) {
        atspi::Match row = atspi::Match::named(name);
        row.role = ATSPI_ROLE_MENU_ITEM;
        row.alsoRoles = {ATSPI_ROLE_CHECK_MENU_ITEM, ATSPI_ROLE_RADIO_MENU_ITEM, ATSPI_ROLE_CHECK_BOX, ATSPI_ROLE_RADIO_BUTTON};
        return row;
    }
    // A row of an open menu whose name starts with the text (a row that adds a count to it).
    static atspi::Match menuItemStarting(const QString& start) {
        atspi::Match row = menuItem(QString());
        row.where = [start](const atspi::Seen& seen) { return seen.name.startsWith(start); };
        row.what = QStringLiteral("a menu row named \"%1…\"").arg(start);
        return row;
    }
    // Opens the trigger's menu (unless a row of it already shows) and chooses the row by its role
    // and name: pressed as a person does, once it rests on screen. False when the menu or the row
    // did not show.
    bool chooseInMenu(const atspi::Match& trigger, const atspi::Match& row, int timeoutMs = 5000) {
        if (!bus->find(row)) {
            const atspi::Element opener = bus->waitFor(trigger, timeoutMs);
            if (!opener || !bus->press(opener)) return false;
        }
        const atspi::Element chosen = bus->waitFor(row, timeoutMs);
        return chosen && bus->press(chosen);
    }
    // Whether any popup menu shows.
    bool menuShows() const { return bool(bus->find(menu(QString()))); }

    // Presses the screens shown once after sign-in (the permission review, the readiness
    // screen) by their Continue, until the home page's capture button shows.
    atspi::Element passScreensUntilHome(int timeoutMs) {
        using atspi::Match;
        QElapsedTimer timer;
        timer.start();
        const Match startMeeting = Match::button(text("mac.home.capture.start_meeting"));
        const Match continueButton = Match::button(text("common.continue"));
        while (timer.elapsed() < timeoutMs) {
            // Not a structured binding: clang 14 cannot capture one in a lambda.
            auto found = bus->waitForAny({startMeeting, continueButton}, int(timeoutMs - timer.elapsed()));
            const int which = found.first;
            auto element = found.second;
            if (which == 0) return element;
            if (which < 0) break;
            bus->waitUntil([&] { return element.isEnabled(); }, 20000);
            step(QStringLiteral("passing a screen by its Continue"));
            bus->press(element);
            bus->waitUntil([&] { return !element.isShowing(); }, 10000);
        }
        return {};
    }
};

}  // namespace velto::test::e2e
