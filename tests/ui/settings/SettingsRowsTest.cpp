// The general and help pages' models: the appearance choice and when it is applied, the display
// language's selection and change, launch at login over the fake service and the real autostart
// entry, the version text, the copy of the support address on fake time, and the web pages.
#include "api/AppLanguage.h"
#include "core/AppConfig.h"
#include "core/Preferences.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/RecordingAnalyticsClient.h"
#include "platform/loginitem/FakeLoginItemService.h"
#include "support/FakeClock.h"
#include "ui/kit/Theme.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/settings/LanguageSettings.h"
#include "ui/settings/LoginItem.h"
#include "ui/settings/SettingsHelp.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "ui/settings/SettingsRowsStandIns.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::settings;
using namespace std::chrono_literals;
using platform::loginitem::FakeLoginItemService;
using platform::loginitem::LoginItemStatus;

namespace {

// ---- Appearance

TEST(AppAppearanceChoice, StoredTextsMatchExactlyAndAnythingElseIsTheSystems) {
    EXPECT_EQ(AppAppearance::allCases, (std::array{AppAppearance::system, AppAppearance::light, AppAppearance::dark}));
    const std::pair<const char*, AppAppearance::Case> cases[] = {
        {"system", AppAppearance::system}, {"light", AppAppearance::light}, {"dark", AppAppearance::dark},
        {"Dark", AppAppearance::system},   {"LIGHT", AppAppearance::system}, {" dark", AppAppearance::system},
        {"", AppAppearance::system},       {"sepia", AppAppearance::system},
    };
    for (const auto& [text, expected] : cases) {
        Preferences preferences;
        preferences.setValue(AppAppearance::preferenceKey, text);
        EXPECT_EQ(AppAppearance::stored(preferences), expected) << text;
        EXPECT_EQ(AppAppearance::fromStored(QString::fromUtf8(text)).has_value(),
                  std::string_view(text) == "system" || std::string_view(text) == "light" || std::string_view(text) == "dark");
    }
    Preferences empty;
    EXPECT_EQ(AppAppearance::stored(empty), AppAppearance::system);
    // A value of another type is no text.
    empty.setValue(AppAppearance::preferenceKey, 1);
    EXPECT_EQ(AppAppearance::stored(empty), AppAppearance::system);
    EXPECT_EQ(AppAppearance(AppAppearance::dark).title(), QStringLiteral("Dark"));
}

class AppearanceRow : public ::testing::Test {
protected:
    AppearanceRow() {
        Preferences::setShared(&preferences);
        ui::kit::VeltoTheme::shared().setSystemColorScheme(2);  // the desktop is light
    }
    ~AppearanceRow() override { Preferences::setShared(nullptr); }
    Preferences preferences;
    int applied = 0;
};

TEST_F(AppearanceRow, OnlyAChangeOfTheChoiceIsApplied) {
    AppearanceSettingsModel row(preferences, [this] {
        ++applied;
        applyStoredAppearance();
    });
    auto& theme = ui::kit::VeltoTheme::shared();
    // A fresh installation: the system's tile, nothing applied on showing.
    EXPECT_EQ(row.appearance(), QStringLiteral("system"));
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(theme.isDark());

    row.choose(QStringLiteral("dark"));
    EXPECT_EQ(preferences.stringValue("app.appearance"), "dark");
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(theme.appearance(), QStringLiteral("dark"));

    row.choose(QStringLiteral("dark"));  // the tile already selected
    EXPECT_EQ(applied, 1);

    row.choose(QStringLiteral("system"));
    EXPECT_EQ(preferences.stringValue("app.appearance"), "system");
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(theme.isDark());
    theme.setSystemColorScheme(1);  // the desktop turns dark: followed again
    EXPECT_TRUE(theme.isDark());

    row.choose(QStringLiteral("Dark"));  // no such choice
    EXPECT_EQ(preferences.stringValue("app.appearance"), "system");
    EXPECT_EQ(applied, 2);
}

TEST_F(AppearanceRow, AStoredTextInAnotherCaseCountsAsTheSystemsForTheRowAndAtLaunch) {
    preferences.setValue("app.appearance", "Dark");
    AppearanceSettingsModel row(preferences, [this] { ++applied; });
    EXPECT_EQ(row.appearance(), QStringLiteral("system"));
    applyStoredAppearance();  // the launch
    EXPECT_FALSE(ui::kit::VeltoTheme::shared().isDark());
    EXPECT_EQ(ui::kit::VeltoTheme::shared().appearance(), QStringLiteral("system"));
    // The system's tile is the current choice: pressing it stores its text and applies nothing.
    row.choose(QStringLiteral("system"));
    EXPECT_EQ(preferences.stringValue("app.appearance"), "system");
    EXPECT_EQ(applied, 0);
    // A change made elsewhere reaches the row and is applied.
    QSignalSpy changed(&row, &AppearanceSettingsModel::appearanceChanged);
    preferences.setValue("app.appearance", "light");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row.appearance(), QStringLiteral("light"));
    EXPECT_EQ(applied, 1);
}

// ---- Display language

struct Recorded {
    std::optional<QString> from, to;
};

class LanguageRow : public ::testing::Test {
protected:
    LanguageSettingsModel::Track tracker() {
        return [this](const std::optional<QString>& from, const std::optional<QString>& to) { tracked.push_back({from, to}); };
    }
    // Held changes resume from the event loop.
    void release() {
        account.release();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    MemoryAccountLanguage account;
    std::vector<Recorded> tracked;
};

TEST_F(LanguageRow, TheSelectionIsTheAccountsValueMatchedToAShippedLanguage) {
    struct Case {
        std::optional<QString> stored;
        QStringList shipped;
        QString selected;  // empty: automatic
    };
    const QStringList many{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("nb"), QStringLiteral("pt-BR")};
    const QStringList onlyPt{QStringLiteral("en"), QStringLiteral("pt")};
    const Case cases[] = {
        {QStringLiteral("pt_BR"), many, QStringLiteral("pt-BR")},
        {QStringLiteral(" PT-br "), many, QStringLiteral("pt-BR")},
        {QStringLiteral("pt-br"), many, QStringLiteral("pt-BR")},
        {QStringLiteral("pt_BR"), onlyPt, QStringLiteral("pt")},
        {QStringLiteral("nn-NO"), many, QStringLiteral("nb")},
        {QStringLiteral("no"), many, QStringLiteral("nb")},
        {QStringLiteral("de-AT"), many, QStringLiteral("de")},
        {QStringLiteral("ja"), many, QString()},
        {QStringLiteral(""), many, QString()},
        {QStringLiteral("   "), many, QString()},
        {std::nullopt, many, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        account.setLocale(c.stored);
        LanguageSettingsModel row(&account, c.shipped, tracker());
        EXPECT_EQ(row.selectionCode(), c.selected);
        EXPECT_EQ(row.selectionTitle(), c.selected.isEmpty() ? QStringLiteral("Automatic") : api::AppLanguage::displayName(c.selected));
    }
}

TEST_F(LanguageRow, TheMenuOffersAutomaticThenEachLanguageInItsOwnName) {
    LanguageSettingsModel row(&account, {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("pt-BR")}, tracker());
    QStringList titles, codes;
    for (const QVariant& item : row.items()) {
        titles << item.toMap().value(QStringLiteral("title")).toString();
        codes << item.toMap().value(QStringLiteral("code")).toString();
    }
    EXPECT_EQ(codes, (QStringList{QString(), QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("pt-BR")}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Automatic"), QStringLiteral("English"), QStringLiteral("Deutsch"),
                                   QStringLiteral("Português (Brasil)")}));
    // Only English ships today.
    LanguageSettingsModel shipped;
    EXPECT_EQ(shipped.languages(), QStringList{QStringLiteral("en")});
    EXPECT_EQ(shipped.items().size(), 2);
}

TEST_F(LanguageRow, AChangeRunsAloneAndEndsInTheRestartNote) {
    LanguageSettingsModel row(&account, {QStringLiteral("en"), QStringLiteral("de")}, tracker());
    // Choosing what is stored does nothing: automatic for no value.
    row.choose(std::nullopt);
    EXPECT_EQ(account.calls, 0);
    EXPECT_FALSE(row.saving());

    account.holds = true;
    row.choose(QStringLiteral("de"));
    EXPECT_TRUE(row.saving());
    EXPECT_EQ(account.sent, QStringLiteral("de"));
    row.choose(QStringLiteral("en"));  // dropped while the first runs
    EXPECT_EQ(account.calls, 1);
    release();
    EXPECT_FALSE(row.saving());
    EXPECT_TRUE(row.changed());
    EXPECT_FALSE(row.failed());
    EXPECT_EQ(row.selectionCode(), QStringLiteral("de"));
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].from, std::nullopt);
    EXPECT_EQ(tracked[0].to, QStringLiteral("de"));
}

TEST_F(LanguageRow, ThePreviousValueIsTheOneStoredUnmatched) {
    account.setLocale(QStringLiteral("fr-FR"));
    LanguageSettingsModel row(&account, {QStringLiteral("en"), QStringLiteral("fr")}, tracker());
    EXPECT_EQ(row.selectionCode(), QStringLiteral("fr"));
    row.choose(QStringLiteral("fr"));  // differs from the stored text
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].from, QStringLiteral("fr-FR"));
    EXPECT_EQ(tracked[0].to, QStringLiteral("fr"));
    row.choose(QString());  // back to automatic
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[1].to, std::nullopt);
    EXPECT_EQ(account.locale(), std::nullopt);
}

TEST_F(LanguageRow, AFailureAfterASuccessShowsTheFailureAndTheEarlierValue) {
    LanguageSettingsModel row(&account, {QStringLiteral("en"), QStringLiteral("de")}, tracker());
    row.choose(QStringLiteral("de"));
    EXPECT_TRUE(row.changed());
    account.fails = true;
    QSignalSpy selection(&row, &LanguageSettingsModel::selectionChanged);
    row.choose(QStringLiteral("en"));
    EXPECT_TRUE(row.failed());
    EXPECT_TRUE(row.changed());  // kept; the failure line shows in its place
    EXPECT_FALSE(row.saving());
    EXPECT_EQ(row.selectionCode(), QStringLiteral("de"));
    EXPECT_EQ(tracked.size(), 1u);  // no event for a failure
    // The next change clears the failure when it starts.
    account.fails = false;
    account.holds = true;
    row.choose(QStringLiteral("en"));
    EXPECT_FALSE(row.failed());
    EXPECT_TRUE(row.saving());
    release();
    EXPECT_EQ(row.selectionCode(), QStringLiteral("en"));
}

TEST_F(LanguageRow, AChangeOutlivesItsRowAndIsStillReported) {
    account.holds = true;
    auto row = std::make_unique<LanguageSettingsModel>(&account, QStringList{QStringLiteral("en")}, tracker());
    row->choose(QStringLiteral("en"));
    row.reset();
    release();
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(account.locale(), QStringLiteral("en"));
    // Without an account, a choice fails at once.
    LanguageSettingsModel alone(nullptr, {QStringLiteral("en")}, tracker());
    alone.choose(QStringLiteral("en"));
    EXPECT_TRUE(alone.failed());
    EXPECT_FALSE(alone.saving());
}

TEST_F(LanguageRow, TheEventFromNoValueCarriesAutomatic) {
    auto client = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
    diagnostics::analytics::setEnvironment({client, [](const char* name) -> std::optional<QString> {
                                   if (std::string_view(name) == diagnostics::analytics::kAnalyticsKeySetting) return QStringLiteral("phc_test");
                                   return std::nullopt;
                               }});
    diagnostics::analytics::configureAnalytics();
    LanguageSettingsModel row(&account, {QStringLiteral("en"), QStringLiteral("de")}, &diagnostics::analytics::trackLanguageChanged);
    row.choose(QStringLiteral("de"));
    const auto events = client->of(QStringLiteral("capture"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("language_changed"));
    EXPECT_EQ(events[0].properties.value("from", ""), "automatic");
    EXPECT_EQ(events[0].properties.value("to", ""), "de");
    diagnostics::analytics::setEnvironment({std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>(), [](const char*) {
                                   return std::optional<QString>();
                               }});
}

// ---- Launch at login

class LaunchAtLogin : public ::testing::Test {
protected:
    FakeLoginItemService service;
    Preferences defaults;
};

TEST_F(LaunchAtLogin, TheFlagsMirrorTheServicesStatus) {
    struct Case {
        LoginItemStatus status;
        bool enabled, approval;
    };
    for (const Case c : {Case{LoginItemStatus::notRegistered, false, false}, Case{LoginItemStatus::enabled, true, false},
                         Case{LoginItemStatus::requiresApproval, false, true}, Case{LoginItemStatus::notFound, false, false}}) {
        service.setStatus(c.status);
        LoginItem item(service, defaults, QStringLiteral("/usr/bin/velto"));
        EXPECT_EQ(item.isEnabled(), c.enabled);
        EXPECT_EQ(item.needsApproval(), c.approval);
        EXPECT_EQ(item.errorMessage(), std::nullopt);
    }
    // A change made on the desktop shows at the next refresh; an equal status notifies nobody.
    service.setStatus(LoginItemStatus::notRegistered);
    LoginItem item(service, defaults, QString());
    QSignalSpy enabled(&item, &LoginItem::isEnabledChanged);
    item.refreshLoginItemStatus();
    EXPECT_EQ(enabled.count(), 0);
    service.setStatus(LoginItemStatus::enabled);
    EXPECT_FALSE(item.isEnabled());
    item.refreshLoginItemStatus();
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(enabled.count(), 1);
}

TEST_F(LaunchAtLogin, AFailureIsKeptUntilAChangeSucceeds) {
    LoginItem item(service, defaults, QString());
    service.failure = QStringLiteral("The autostart folder is read-only");
    item.setLoginItemEnabled(true);
    EXPECT_EQ(item.errorMessage(), QStringLiteral("The autostart folder is read-only"));
    EXPECT_FALSE(item.isEnabled());  // the switch follows the status: off
    // The user turns it on on the desktop: the switch follows, the text stays.
    service.failure.reset();
    service.setStatus(LoginItemStatus::enabled);
    item.refreshLoginItemStatus();
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(item.errorText(), QStringLiteral("The autostart folder is read-only"));
    item.setLoginItemEnabled(false);
    EXPECT_EQ(item.errorMessage(), std::nullopt);
    EXPECT_FALSE(item.isEnabled());
    // Turning it off while it waits for approval removes it.
    service.statusAfterRegistering = LoginItemStatus::requiresApproval;
    item.setLoginItemEnabled(true);
    EXPECT_TRUE(item.needsApproval());
    item.setLoginItemEnabled(false);
    EXPECT_FALSE(item.needsApproval());
    EXPECT_FALSE(item.isEnabled());
    item.openLoginItemsSettings();
    EXPECT_EQ(service.settingsOpened, 1);
}

TEST_F(LaunchAtLogin, OnlyAnInstalledCopyTurnsItselfOnAndOnlyOnce) {
    struct Case {
        const char* path;
        bool installed;
    };
    const Case cases[] = {
        {"/usr/bin/velto", true},
        {"/usr/local/bin/velto", true},
        {"/opt/Velto/velto", true},
        {"/opt/My Velto/velto", true},
        {"/home/ana/build/src/app/velto", false},
        {"/work/velto/build/src/app/velto", false},
        {"/home/ana/opt/velto", false},
        {"/usrlocal/velto", false},
        {"/optional/velto", false},
        {"/Applications/Velto", false},
        {"/tmp/.mount_Velto/usr/bin/velto", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FakeLoginItemService fresh;
        Preferences store;
        LoginItem item(fresh, store, QString::fromUtf8(c.path));
        EXPECT_EQ(LoginItem::isInstalledLocation(QString::fromUtf8(c.path)), c.installed);
        item.applyLoginItemDefault();
        item.applyLoginItemDefault();  // the window shows again
        EXPECT_EQ(fresh.registrations, c.installed ? 1 : 0);
        EXPECT_EQ(item.isEnabled(), c.installed);
        EXPECT_EQ(store.contains(LoginItem::defaultAppliedKey), c.installed);
        if (c.installed) EXPECT_EQ(store.boolValue(LoginItem::defaultAppliedKey), true);
    }
}

TEST_F(LaunchAtLogin, AfterTheUserTurnsItOffLaterLaunchesLeaveItOff) {
    {
        LoginItem first(service, defaults, QStringLiteral("/usr/bin/velto"));
        first.applyLoginItemDefault();
        EXPECT_TRUE(first.isEnabled());
        first.setLoginItemEnabled(false);
    }
    LoginItem later(service, defaults, QStringLiteral("/usr/bin/velto"));
    later.applyLoginItemDefault();
    EXPECT_FALSE(later.isEnabled());
    EXPECT_EQ(service.registrations, 1);
}

TEST_F(LaunchAtLogin, AFailedFirstRegistrationIsNotTriedAgain) {
    service.failure = QStringLiteral("no");
    LoginItem item(service, defaults, QStringLiteral("/opt/velto/velto"));
    item.applyLoginItemDefault();
    EXPECT_EQ(defaults.boolValue(LoginItem::defaultAppliedKey), true);
    EXPECT_EQ(item.errorText(), QStringLiteral("no"));
    service.failure.reset();
    LoginItem next(service, defaults, QStringLiteral("/opt/velto/velto"));
    next.applyLoginItemDefault();
    EXPECT_EQ(service.registrations, 1);
}

TEST(LaunchAtLoginEntry, TheFirstInstalledLaunchWritesTheAutostartEntryOnce) {
    QTemporaryDir config;
    const QString entry = config.path() + QStringLiteral("/autostart/velto.mac.desktop");
    Preferences defaults;
    {
        // A launch from the build tree.
        platform::loginitem::XdgAutostartService autostart({QStringLiteral("velto.mac"), QStringLiteral("/work/velto/build/src/app/velto"),
                                                QStringLiteral("Velto"), config.path()});
        LoginItem item(autostart, defaults, QStringLiteral("/work/velto/build/src/app/velto"));
        item.applyLoginItemDefault();
        EXPECT_FALSE(QFile::exists(entry));
        EXPECT_FALSE(defaults.contains(LoginItem::defaultAppliedKey));
    }
    platform::loginitem::XdgAutostartService autostart({QStringLiteral("velto.mac"), QStringLiteral("/usr/bin/velto"),
                                            QStringLiteral("Velto"), config.path()});
    LoginItem item(autostart, defaults, QStringLiteral("/usr/bin/velto"));
    item.applyLoginItemDefault();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(defaults.boolValue(LoginItem::defaultAppliedKey), true);
    item.setLoginItemEnabled(false);
    EXPECT_FALSE(QFile::exists(entry));
    LoginItem later(autostart, defaults, QStringLiteral("/usr/bin/velto"));
    later.applyLoginItemDefault();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(later.isEnabled());
}

// ---- Help and about

// Takes the browser's place.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(AboutVersion, FillsTheFormatWithTheVersionAndTheBuildOrAQuestionMark) {
    struct Case {
        std::map<QString, QString> info;
        QString expected;
    };
    const Case cases[] = {
        {{{QStringLiteral("VeltoVersion"), QStringLiteral("2.3.0")}, {QStringLiteral("VeltoBuildNumber"), QStringLiteral("412")}},
         QStringLiteral("Version 2.3.0 (412)")},
        {{{QStringLiteral("VeltoVersion"), QStringLiteral("2.3.0")}}, QStringLiteral("Version 2.3.0 (?)")},
        {{{QStringLiteral("VeltoBuildNumber"), QStringLiteral("412")}}, QStringLiteral("Version ? (412)")},
        {{}, QStringLiteral("Version ? (?)")},
    };
    for (const Case& c : cases) {
        AppConfig::setInfoForTesting(&c.info);
        EXPECT_EQ(aboutVersionText(), c.expected);
    }
    AppConfig::setInfoForTesting(nullptr);
}

TEST(SupportAddress, TheCopyHoldsExactlyTheAddressAndReadsCopiedForTwoSecondsOfTheFirstPress) {
    test::FakeClock clock;
    SettingsHelpSupportModel group(clock);
    group.setSupportEmail(QStringLiteral("support@velto.app"));
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    group.copySupportEmail();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("support@velto.app"));
    EXPECT_TRUE(group.copiedEmail());
    clock.advance(1500ms);
    group.copySupportEmail();  // its own wait; the first one's is not cancelled
    EXPECT_TRUE(group.copiedEmail());
    clock.advance(500ms);
    EXPECT_FALSE(group.copiedEmail());
    clock.advance(1400ms);
    EXPECT_FALSE(group.copiedEmail());
    clock.advance(100ms);
    EXPECT_FALSE(group.copiedEmail());
    EXPECT_EQ(clock.sleeperCount(), 0u);
    // A wait that ends after its group is gone touches nothing.
    auto gone = std::make_unique<SettingsHelpSupportModel>(clock);
    gone->copySupportEmail();
    gone.reset();
    clock.advance(2s);
}

TEST(HelpEnvironment, TheUpdateCheckAndTheWebPages) {
    auto& env = SettingsRowsEnvironment::shared();
    env.clear();
    env.checkForUpdates();  // no updater: nothing
    bool can = false;
    int checks = 0;
    SettingsUpdater updater({[&can] { return can; }, [&checks] { ++checks; }});
    QSignalSpy canCheck(&updater, &SettingsUpdater::canCheckChanged);
    env.setUpdater(&updater);
    EXPECT_FALSE(updater.canCheck());
    can = true;
    updater.refresh();
    EXPECT_TRUE(updater.canCheck());
    EXPECT_EQ(canCheck.count(), 1);
    env.checkForUpdates();
    EXPECT_EQ(checks, 1);

    EXPECT_EQ(env.webPage(QStringLiteral("/help-center")), QStringLiteral("https://velto.app/help-center"));
    env.setWebBaseUrl(QStringLiteral("http://127.0.0.1:3000/"));
    EXPECT_EQ(env.webPage(QStringLiteral("/privacy-policy")), QStringLiteral("http://127.0.0.1:3000/privacy-policy"));
    EXPECT_EQ(env.webPage(QStringLiteral("/terms")), QStringLiteral("http://127.0.0.1:3000/terms"));
    EXPECT_EQ(env.webPage(QStringLiteral("/admin")), QString());
    EXPECT_EQ(env.webPage(QStringLiteral("//evil.example/terms")), QString());

    OpenedPages opened;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
    EXPECT_TRUE(env.openWebPage(QStringLiteral("/terms")));
    EXPECT_FALSE(env.openWebPage(QStringLiteral("/elsewhere")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:3000/terms"))});
    env.clear();
    EXPECT_EQ(env.updater(), nullptr);
}

}  // namespace

#include "SettingsRowsTest.moc"
