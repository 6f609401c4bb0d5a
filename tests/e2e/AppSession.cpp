#include "e2e/AppSession.h"

#include "accounts/KeychainStores.h"
#include "core/Strings.h"
#include "platform/keychain/Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>

namespace velto::test::e2e {

using atspi::Element;
using atspi::Match;

namespace {
const QString kSessionBuild = QStringLiteral(VELTO_BUILD_DIR);
const QString kSessionRunApp = QStringLiteral(VELTO_SOURCE_DIR "/scripts/run-app");
}  // namespace

void AppSession::SetUp() {
    if (!QFileInfo::exists(kSessionBuild + QStringLiteral("/src/app/velto"))) GTEST_SKIP() << "the velto program is not built";
    for (const char* tool : {"espeak-ng", "paplay", "ffmpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    clock.start();
    ASSERT_TRUE(home.isValid());
    // What an earlier run left goes; what this run saves on the way stays until it ends.
    QDir(artifactsFolder()).removeRecursively();
    // Signed out: the session's keyring holds no tokens of an earlier run.
    accounts::KeychainTokenStore(keychain::Keychain::system(), QStringLiteral("velto.mac")).clear();
    bus = std::make_unique<atspi::Driver>();
}

void AppSession::TearDown() {
    if (HasFailure() || keepsArtifacts()) saveArtifacts();
    velto.reset();
    bus.reset();
}

bool AppSession::keepsArtifacts() const { return qEnvironmentVariableIsSet("VELTO_E2E_KEEP"); }

void AppSession::step(const QString& what) const {
    std::printf("[ e2e %6.1f s] %s\n", double(clock.elapsed()) / 1000.0, qPrintable(what));
    std::fflush(stdout);
}

QString AppSession::artifactsFolder() {
    const QString root = qEnvironmentVariableIsSet("VELTO_E2E_ARTIFACTS") ? qEnvironmentVariable("VELTO_E2E_ARTIFACTS")
                                                                          : QDir::currentPath() + QStringLiteral("/e2e-artifacts");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return root + QLatin1Char('/') + QString::fromUtf8(info ? info->name() : "run");
}

QString AppSession::homeFolder() const { return home.filePath(QStringLiteral("home")); }

QString AppSession::dataFolder() const { return homeFolder() + QStringLiteral("/.local/share"); }

QProcessEnvironment AppSession::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fresh home: the folders of the application and of the development service.
    const QString root = homeFolder();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/.local/state"));
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

void AppSession::start() {
    if (velto) logs << velto->log();
    QDir().mkpath(homeFolder());
    velto = std::make_unique<AppProcess>(kSessionRunApp, QStringList{kSessionBuild}, environment());
    ASSERT_TRUE(velto->says(QStringLiteral("Development service at"), 30000)) << logText().toStdString();
}

void AppSession::saveArtifacts() {
    const QString folder = artifactsFolder();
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

QString AppSession::logText() const { return velto ? velto->log() : QString(); }

void AppSession::signIn() {
    auto text = [](const char* key) { return strings::text(key); };
    const Element signInSwitch = bus->waitFor(Match::button(text("mac.auth.form.switch_to_sign_in")), 60000);
    ASSERT_TRUE(signInSwitch) << "no sign-in window";
    signInWindowShownMs = velto->elapsedMs();
    step(QStringLiteral("sign-in window shown"));
    ASSERT_TRUE(bus->press(signInSwitch));
    const Element email = bus->waitFor(Match::field(text("mac.auth.form.email")), 10000);
    ASSERT_TRUE(email);
    ASSERT_TRUE(bus->type(email, kDemoEmail)) << "typed: " << email.text().toStdString();
    const Element next = bus->waitFor(Match::button(text("common.continue")), 5000);
    ASSERT_TRUE(next);
    ASSERT_TRUE(bus->press(next));
    const Element codeInstead = bus->waitFor(Match::button(text("mac.auth.form.email_code")), 20000);
    ASSERT_TRUE(codeInstead) << "no password step";
    ASSERT_TRUE(bus->press(codeInstead));
    const Element send = bus->waitFor(Match::button(text("mac.auth.email_code.send")), 10000);
    ASSERT_TRUE(send);
    const qsizetype before = logText().size();
    ASSERT_TRUE(bus->press(send));
    const auto code = velto->waitForLine(
        QRegularExpression(QStringLiteral("code for %1: (\\d{6})").arg(QRegularExpression::escape(kDemoEmail))), 20000, before);
    ASSERT_TRUE(code) << "the development service printed no code";
    const Element codeField = bus->waitFor(Match::field(text("mac.auth.email_code.code_label")), 10000);
    ASSERT_TRUE(codeField);
    // Six digits sign in by themselves (the field may be gone before it reads back).
    bus->type(codeField, *code);
    step(QStringLiteral("code typed"));
}

Element AppSession::passScreensUntilHome(int timeoutMs, const std::function<void()>& onScreen) {
    QElapsedTimer timer;
    timer.start();
    const Match startMeeting = Match::button(strings::text("mac.home.capture.start_meeting"));
    Match continueButton = Match::button(strings::text("common.continue"));
    while (timer.elapsed() < timeoutMs) {
        auto found = bus->waitForAny({startMeeting, continueButton}, int(timeoutMs - timer.elapsed()));
        const int which = found.first;
        Element element = found.second;
        if (which == 0) return element;
        if (which < 0) break;
        // A screen's Continue may wait for what it checks.
        bus->waitUntil([&] { return element.isEnabled(); }, 20000);
        if (onScreen) onScreen();
        step(QStringLiteral("passing a screen by its Continue"));
        bus->press(element);
        bus->waitUntil([&] { return !element.isShowing(); }, 10000);
    }
    return {};
}

// The menu is a plain popup the bus does not show: it is seen open on the display, and its last
// item "Quit Velto" chosen with the keyboard (Up from the top wraps to the last item, Return).
void AppSession::quitFromTray() {
    const auto tray = bus->trayItem();
    ASSERT_TRUE(tray) << "no tray item";
    for (int attempt = 0; attempt < 3 && velto->running(); ++attempt) {
        const QStringList before = bus->mappedWindows();
        ASSERT_TRUE(bus->clickAt(tray->center(), 3));
        QString menu;
        bus->waitUntil(
            [&] {
                for (const QString& window : bus->mappedWindows())
                    if (!before.contains(window)) menu = window;
                return !menu.isEmpty();
            },
            10000, 200);
        if (menu.isEmpty()) continue;
        bus->key(QStringLiteral("Up"));
        bus->key(QStringLiteral("Return"));
        velto->exits(30000);
    }
    ASSERT_FALSE(velto->running()) << "Velto did not quit from its tray menu";
    EXPECT_EQ(velto->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velto->exitCode(), 0);
}

Match AppSession::accountCell() {
    return Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName}));
}

}  // namespace velto::test::e2e
