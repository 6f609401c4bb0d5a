#pragma once
// The desktop side of the application: one QML engine with the main window "main", the tray item
// with a real menu rebuilt from MenuBarContent, and the window's coming and going. Closing the
// main window leaves Velto in the tray; showing it again raises the one window there is.
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QVariantMap>
#include <functional>
#include <memory>

class QMenu;
class QQuickItem;
class QSystemTrayIcon;

namespace velto::app::lifecycle {
class MenuBarContent;
}

namespace velto::app::desktop {

// Texts by key for the views.
class AppTexts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QString& argument) const;
};

class DesktopShell : public QObject {
    Q_OBJECT
public:
    DesktopShell(lifecycle::MenuBarContent& menu, QObject* parent = nullptr);
    ~DesktopShell() override;

    // Loads the main window with the models as its properties; false when it could not be made.
    bool load(const QVariantMap& models);
    // Runs `work` once, on the main thread, after the main window has drawn its first frame (or
    // after `latestMs` when it draws none, hidden or without a display).
    void afterFirstFrame(std::function<void()> work, int latestMs);
    [[nodiscard]] QQuickWindow* mainWindow() const { return window_; }
    // Destroys the window before the models it shows.
    void unload();

    // Opens the main window, or brings it forward.
    void showMainWindow();
    void closeMainWindow();
    void activate();
    // The tray item; without a tray host the item is left out and Velto runs on.
    void showTray();
    [[nodiscard]] bool hasTray() const { return tray_ != nullptr; }
    // The one QML engine, for the other windows of the application.
    [[nodiscard]] QQmlEngine& engine() { return engine_; }

signals:
    // The main window's content came on screen (each time it is shown).
    void mainWindowContentShown();
    // The tray item or its menu was used: the application counts as activated.
    void trayActivated();

private:
    void rebuildMenu();
    void mainWindowShown();
    // The item and all it holds made invisible (before they are destroyed).
    static void hideItems(QQuickItem* item);

    lifecycle::MenuBarContent& menu_;
    AppTexts texts_;
    QQmlApplicationEngine engine_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<QMenu> trayMenu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace velto::app::desktop
