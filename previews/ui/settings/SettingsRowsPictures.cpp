// The rows the pictures show, for the screenshot tool and the view tests that name this file as
// their set-up: one rows fixture installed as the rows' environment where none is yet, and the
// about card's version.
#include "ui/QmlFixtures.h"
#include "ui/settings/SettingsEnvironment.h"
#include "ui/settings/SettingsHelp.h"
#include "ui/settings/SettingsRowsPreviewFixture.h"

VELTO_QML_FIXTURES(settingsRowsFixtures) {
    // The pictures' rows: launch at login on, the account in English.
    // The pictures' meeting rows: the open policy, meetings with Velto, a calendar connected,
    // screen capture allowed.
    static auto* pictures = [] {
        auto* fixture = new velto::ui::settings::SettingsRowsFixture;
        fixture->setLoginStatus(QStringLiteral("enabled"));
        fixture->loginItem()->refreshLoginItemStatus();
        fixture->setLocale(QStringLiteral("en"));
        fixture->usePolicy(QStringLiteral("open"));
        fixture->setCalendar(QStringLiteral("working"));
        velto::ui::settings::SettingsRowsFixture::pictures() = fixture;
        return fixture;
    }();
    if (!velto::ui::settings::SettingsRowsEnvironment::shared().loginItem()) pictures->install();
    auto& settings = velto::ui::settings::SettingsEnvironment::shared();
    if (settings.versionText().isEmpty()) settings.setVersionText(velto::ui::settings::aboutVersionText());
}
