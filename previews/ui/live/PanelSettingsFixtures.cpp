// The settings rows' layout for screenshots: an in-memory store with the panel at the bottom
// left and the shortcuts on; no panel to move.
#include "core/Preferences.h"
#include "ui/QmlFixtures.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/LivePanelSettingsModel.h"

VELTO_QML_FIXTURES(livePanelSettingsFixtures) {
    using namespace velto;
    static auto* preferences = new core::Preferences;
    static auto* layout = [] {
        auto* made = new ui::live::LivePanelLayout(*preferences);
        made->setCorner(ui::live::PanelCorner::bottomLeft);
        return made;
    }();
    ui::live::LivePanelSettingsModel::shared().attach(layout, {});
}
