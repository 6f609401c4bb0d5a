// The settings rows' layout for the view tests: an in-memory store, no panel to move.
#include "core/Preferences.h"
#include "ui/QmlFixtures.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/LivePanelSettingsModel.h"

VELTO_QML_FIXTURES(livePanelSettingsTestFixtures) {
    using namespace velto;
    static auto* preferences = new core::Preferences;
    static auto* layout = new ui::live::LivePanelLayout(*preferences);
    ui::live::LivePanelSettingsModel::shared().attach(layout, {});
}
