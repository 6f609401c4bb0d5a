#pragma once
// LivePanelSettingsModel: the settings window's live panel rows (corner, keyboard shortcuts, the
// shortcut keycaps). It reads the one panel layout and acts through the capture coordinator's
// panel: a corner choice stores the corner, makes sure the panel exists and moves it there; the
// shortcuts switch stores the choice and registers the hot keys anew. Every change takes effect
// at once. The application attaches the layout and the actions; tests attach fakes. Main thread
// only.

#include "ui/live/LivePanelLayout.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <functional>

namespace velto::ui::live {

// What the rows ask of the capture coordinator and its panel.
struct LivePanelSettingsActions {
    // Creates the panel when it does not exist yet; true when there is a panel afterwards.
    std::function<bool()> ensurePanel;
    // Moves the existing panel to the corner, animated or at once.
    std::function<void(PanelCorner, bool animate)> placePanelAtCorner;
    // Registers the panel's hot keys anew from the stored setting.
    std::function<void()> applyPanelShortcuts;
};

// The keycaps of a shortcut as written on this desktop's keys: the other notation's modifier
// symbols become "Ctrl", "Alt", "Shift" and "Super"; every other key stays as it is.
[[nodiscard]] QStringList linuxKeycaps(const QStringList& keys);
[[nodiscard]] QString linuxKeycap(const QString& key);

class LivePanelSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY layoutChanged)
    Q_PROPERTY(QString corner READ corner NOTIFY cornerChanged)
    Q_PROPERTY(bool shortcutsEnabled READ shortcutsEnabled NOTIFY shortcutsEnabledChanged)
    Q_PROPERTY(QStringList corners READ corners CONSTANT)

public:
    static LivePanelSettingsModel* create(QQmlEngine*, QJSEngine*);
    static LivePanelSettingsModel& shared();
    // Not default-constructible, so that QML takes the shared instance from `create`.
    explicit LivePanelSettingsModel(QObject* parent) : QObject(parent) {}

    // The layout the rows show (none: nothing is stored) and the coordinator's actions.
    void attach(LivePanelLayout* layout, LivePanelSettingsActions actions);
    [[nodiscard]] LivePanelLayout* layout() const { return layout_; }

    [[nodiscard]] bool available() const { return layout_ != nullptr; }
    [[nodiscard]] QString corner() const;
    [[nodiscard]] bool shortcutsEnabled() const;
    // The four corners' raw values in chip order.
    [[nodiscard]] static QStringList corners();
    Q_INVOKABLE static QString cornerTitle(const QString& corner);
    Q_INVOKABLE static QStringList keycaps(const QStringList& keys) { return linuxKeycaps(keys); }

    // A corner chip or a preview target: stores the corner (when there is a layout), ensures the
    // panel and moves it there, animated unless `reduceMotion`. The selected corner again snaps
    // the panel back into it. A text that names no corner does nothing.
    Q_INVOKABLE void choose(const QString& corner, bool reduceMotion);
    // The shortcuts switch: stores the choice, then registers the hot keys anew.
    Q_INVOKABLE void setShortcutsOn(bool on);

signals:
    void layoutChanged();
    void cornerChanged();
    void shortcutsEnabledChanged();

private:
    QPointer<LivePanelLayout> layout_;
    LivePanelSettingsActions actions_;
};

}  // namespace velto::ui::live
