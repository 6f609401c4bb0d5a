#include "ui/live/LivePanelSettingsModel.h"

#include "core/Strings.h"

namespace velto::ui::live {

QString linuxKeycap(const QString& key) {
    if (key == QStringLiteral("⌃")) return QStringLiteral("Ctrl");
    if (key == QStringLiteral("⌥")) return QStringLiteral("Alt");
    if (key == QStringLiteral("⇧")) return QStringLiteral("Shift");
    if (key == QStringLiteral("⌘")) return QStringLiteral("Super");
    return key;
}

QStringList linuxKeycaps(const QStringList& keys) {
    QStringList out;
    out.reserve(keys.size());
    for (const auto& key : keys) out << linuxKeycap(key);
    return out;
}

LivePanelSettingsModel& LivePanelSettingsModel::shared() {
    static auto* model = new LivePanelSettingsModel(nullptr);
    return *model;
}

LivePanelSettingsModel* LivePanelSettingsModel::create(QQmlEngine*, QJSEngine*) {
    auto* model = &shared();
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void LivePanelSettingsModel::attach(LivePanelLayout* layout, LivePanelSettingsActions actions) {
    if (layout_) disconnect(layout_, nullptr, this, nullptr);
    layout_ = layout;
    actions_ = std::move(actions);
    if (layout_) {
        connect(layout_, &LivePanelLayout::cornerChanged, this, &LivePanelSettingsModel::cornerChanged);
        connect(layout_, &LivePanelLayout::shortcutsEnabledChanged, this, &LivePanelSettingsModel::shortcutsEnabledChanged);
    }
    emit layoutChanged();
    emit cornerChanged();
    emit shortcutsEnabledChanged();
}

QString LivePanelSettingsModel::corner() const { return rawValue(layout_ ? layout_->corner() : PanelCorner::topRight); }

bool LivePanelSettingsModel::shortcutsEnabled() const { return layout_ ? layout_->shortcutsEnabled() : true; }

QStringList LivePanelSettingsModel::corners() {
    return {rawValue(PanelCorner::topLeft), rawValue(PanelCorner::topRight), rawValue(PanelCorner::bottomLeft),
            rawValue(PanelCorner::bottomRight)};
}

QString LivePanelSettingsModel::cornerTitle(const QString& corner) {
    switch (panelCornerFromRaw(corner).value_or(PanelCorner::topRight)) {
    case PanelCorner::topLeft: return core::strings::text("mac.settings.general.corner_top_left");
    case PanelCorner::topRight: return core::strings::text("mac.settings.general.corner_top_right");
    case PanelCorner::bottomLeft: return core::strings::text("mac.settings.general.corner_bottom_left");
    case PanelCorner::bottomRight: return core::strings::text("mac.settings.general.corner_bottom_right");
    }
    return {};
}

void LivePanelSettingsModel::choose(const QString& name, bool reduceMotion) {
    const auto corner = panelCornerFromRaw(name);
    if (!corner) return;
    if (layout_) layout_->setCorner(*corner);
    const bool panel = actions_.ensurePanel && actions_.ensurePanel();
    if (panel && actions_.placePanelAtCorner) actions_.placePanelAtCorner(*corner, !reduceMotion);
}

void LivePanelSettingsModel::setShortcutsOn(bool on) {
    if (layout_) layout_->setShortcutsEnabled(on);
    if (actions_.applyPanelShortcuts) actions_.applyPanelShortcuts();
}

}  // namespace velto::ui::live
