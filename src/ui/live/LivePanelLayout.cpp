#include "ui/live/LivePanelLayout.h"

#include "core/Preferences.h"

namespace velto::ui::live {

namespace {

constexpr const char* kCornerNames[] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};

bool storedFlag(const core::Preferences& preferences, const char* key) { return preferences.boolValue(key).value_or(true); }

}  // namespace

QString rawValue(PanelCorner corner) { return QString::fromLatin1(kCornerNames[int(corner)]); }

std::optional<PanelCorner> panelCornerFromRaw(const QString& text) {
    for (int i = 0; i < 4; ++i)
        if (text == QLatin1String(kCornerNames[i])) return PanelCorner(i);
    return std::nullopt;
}

PanelCorner neighbour(PanelCorner corner, PanelDirection direction) {
    bool top = isTop(corner);
    bool left = isLeft(corner);
    switch (direction) {
    case PanelDirection::left: left = true; break;
    case PanelDirection::right: left = false; break;
    case PanelDirection::up: top = true; break;
    case PanelDirection::down: top = false; break;
    }
    if (top) return left ? PanelCorner::topLeft : PanelCorner::topRight;
    return left ? PanelCorner::bottomLeft : PanelCorner::bottomRight;
}

LivePanelLayout::LivePanelLayout(core::Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences), isCompact_(storedFlag(preferences, compactKey)),
      isHiddenFromShare_(storedFlag(preferences, hiddenFromShareKey)),
      shortcutsEnabled_(storedFlag(preferences, shortcutsKey)),
      corner_(panelCornerFromRaw(QString::fromStdString(preferences.stringValue(cornerKey).value_or(std::string())))
                  .value_or(PanelCorner::topRight)) {}

void LivePanelLayout::setActiveSurface(std::optional<Surface> surface) {
    if (surface == activeSurface_) return;
    activeSurface_ = surface;
    emit activeSurfaceChanged();
}

void LivePanelLayout::setActiveSurfaceValue(int value) {
    if (value < 0 || value > int(Surface::note)) setActiveSurface(std::nullopt);
    else setActiveSurface(Surface(value));
}

void LivePanelLayout::setQuickAnswerRequest(std::optional<QString> remoteId) {
    if (remoteId == quickAnswerRequest_) return;
    quickAnswerRequest_ = std::move(remoteId);
    emit quickAnswerRequestChanged();
}

QString LivePanelLayout::takeQuickAnswerRequest() {
    const QString request = quickAnswerRequestText();
    setQuickAnswerRequest(std::nullopt);
    return request;
}

void LivePanelLayout::setCompactTooltipBelow(bool below) {
    if (below == compactTooltipBelow_) return;
    compactTooltipBelow_ = below;
    emit compactTooltipBelowChanged();
}

void LivePanelLayout::writeFlag(const char* key, bool& field, bool value, void (LivePanelLayout::*changed)()) {
    const bool differs = field != value;
    field = value;
    preferences_.setValue(key, value);
    if (differs) (this->*changed)();
}

void LivePanelLayout::setCompact(bool compact) { writeFlag(compactKey, isCompact_, compact, &LivePanelLayout::isCompactChanged); }

void LivePanelLayout::setHiddenFromShare(bool hidden) {
    writeFlag(hiddenFromShareKey, isHiddenFromShare_, hidden, &LivePanelLayout::isHiddenFromShareChanged);
}

void LivePanelLayout::setShortcutsEnabled(bool enabled) {
    writeFlag(shortcutsKey, shortcutsEnabled_, enabled, &LivePanelLayout::shortcutsEnabledChanged);
}

void LivePanelLayout::setCorner(PanelCorner corner) {
    const bool differs = corner != corner_;
    corner_ = corner;
    preferences_.setValue(cornerKey, rawValue(corner).toStdString());
    if (differs) emit cornerChanged();
}

void LivePanelLayout::setCornerName(const QString& name) {
    if (const auto corner = panelCornerFromRaw(name)) setCorner(*corner);
}

}  // namespace velto::ui::live
