#include "app/desktop/DesktopShell.h"

#include "app/lifecycle/MenuBarContent.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "ui/kit/Theme.h"

#include <QtQml/qqmlextensionplugin.h>
#include "QmlPlugins.inc"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QQmlContext>
#include <QQuickWindow>
#include <malloc.h>
#include <QSystemTrayIcon>
#include <QTimer>

VELTO_LOGGING_CATEGORY(lcDesktop, "velto.app")

namespace velto::app::desktop {

QString AppTexts::text(const QString& key) const { return core::strings::text(key.toStdString()); }
QString AppTexts::format(const QString& key, const QString& argument) const {
    return core::strings::format(key.toStdString(), {argument});
}

DesktopShell::DesktopShell(lifecycle::MenuBarContent& menu, QObject* parent) : QObject(parent), menu_(menu) {
    connect(&menu_, &lifecycle::MenuBarContent::changed, this, &DesktopShell::rebuildMenu);
}

DesktopShell::~DesktopShell() {
    if (tray_) tray_->hide();
}

bool DesktopShell::load(const QVariantMap& models) {
    QVariantMap properties = models;
    properties.insert(QStringLiteral("texts"), QVariant::fromValue(static_cast<QObject*>(&texts_)));
    engine_.setInitialProperties(properties);
    engine_.addImportPath(QStringLiteral("qrc:/"));
    engine_.load(QUrl(QStringLiteral("qrc:/Velto/App/Main.qml")));
    const auto roots = engine_.rootObjects();
    window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.front());
    if (!window_) {
        qCCritical(lcDesktop, "The main window could not be made");
        return false;
    }
    // Closed to the tray (a recording then shows only its capsule), the main window gives back
    // what it draws with: its graphics context, textures, compiled shaders and scene, made again
    // when it is shown. Under the software rasteriser these hold some 50 MB.
    window_->setPersistentGraphics(false);
    window_->setPersistentSceneGraph(false);
    // What they held is freed amid what stays: the allocator is asked to give those pages back.
    connect(window_, &QQuickWindow::sceneGraphInvalidated, this, [] { malloc_trim(0); }, Qt::DirectConnection);
    connect(window_, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) mainWindowShown();
    });
    if (window_->isVisible()) mainWindowShown();
    return true;
}

void DesktopShell::afterFirstFrame(std::function<void()> work, int latestMs) {
    struct Pending {
        std::function<void()> work;
        QMetaObject::Connection frame;
    };
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    auto runOnce = [pending] {
        if (!pending->work) return;
        QObject::disconnect(pending->frame);
        const std::function<void()> run = std::exchange(pending->work, {});
        run();
    };
    // Queued: the frame is finished (and shown) first, whichever thread drew it.
    if (window_) pending->frame = connect(window_, &QQuickWindow::frameSwapped, this, runOnce, Qt::QueuedConnection);
    QTimer::singleShot(latestMs, this, runOnce);
}

void DesktopShell::unload() {
    if (tray_) tray_->hide();
    tray_.reset();
    trayMenu_.reset();
    for (QObject* root : engine_.rootObjects()) {
        // Every item hidden while all of them live: destroyed shown, an item whose parent goes
        // first counts as shown again (it has no parent to hide it), and Qt 6.4 walks its children
        // once more to say so, also those that a control destroyed before it freed (its menu bar's
        // items, which a screen reader's questions made). Hidden already, nothing is walked.
        if (auto* window = qobject_cast<QQuickWindow*>(root)) {
            window->hide();
            hideItems(window->contentItem());
        }
        delete root;
    }
    window_ = nullptr;
}

void DesktopShell::hideItems(QQuickItem* item) {
    if (!item) return;
    for (QQuickItem* child : item->childItems()) hideItems(child);
    item->setVisible(false);
}

void DesktopShell::mainWindowShown() {
    // Launch at login comes with its setting.
    qCDebug(lcDesktop, "The main window is on screen");
    emit mainWindowContentShown();
}

void DesktopShell::showMainWindow() {
    if (!window_) return;
    if (window_->visibility() == QWindow::Minimized) window_->showNormal();
    else window_->show();
    activate();
}

void DesktopShell::closeMainWindow() {
    if (window_) window_->close();
}

void DesktopShell::activate() {
    if (!window_ || !window_->isVisible()) return;
    window_->raise();
    window_->requestActivate();
}

void DesktopShell::showTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(lcDesktop, "No tray on this desktop: Velto runs on without its tray item");
        return;
    }
    trayMenu_ = std::make_unique<QMenu>();
    connect(trayMenu_.get(), &QMenu::aboutToShow, this, [this] {
        menu_.refresh();
        emit trayActivated();
    });
    tray_ = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/Velto/App/VeltoMenuBar.svg")));
    tray_->setToolTip(core::strings::text("mac.menu.bar.accessibility_label"));
    tray_->setContextMenu(trayMenu_.get());
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        emit trayActivated();
        if (reason == QSystemTrayIcon::Trigger) showMainWindow();
    });
    rebuildMenu();
    tray_->show();
    qCInfo(lcDesktop, "The tray item is shown");
}

void DesktopShell::rebuildMenu() {
    if (!trayMenu_) return;
    trayMenu_->clear();
    for (const lifecycle::MenuItem& item : menu_.items()) {
        switch (item.type) {
        case lifecycle::MenuItem::Type::divider:
            trayMenu_->addSeparator();
            break;
        case lifecycle::MenuItem::Type::text: {
            QAction* action = trayMenu_->addAction(item.title);
            action->setEnabled(false);
            action->setObjectName(item.id);
            break;
        }
        case lifecycle::MenuItem::Type::button: {
            QAction* action = trayMenu_->addAction(core::strings::text(item.title.toStdString()));
            action->setObjectName(item.id);
            action->setEnabled(item.enabled);
            if (!item.shortcut.isEmpty()) action->setShortcut(QKeySequence(item.shortcut));
            const QString id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { menu_.trigger(id); });
            break;
        }
        }
    }
}

}  // namespace velto::app::desktop
