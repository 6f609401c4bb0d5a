#include "permissions/views/AccessibilityGuideHost.h"

#include "core/Logging.h"
#include "permissions/AccessibilityGuide.h"
#include "platform/desktop/FloatingWindows.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QStandardPaths>

VELTO_LOGGING_CATEGORY(lcGuide, "velto.permissions")

namespace velto::permissions::views {
namespace {

constexpr auto kPanelUrl = "qrc:/Velto/Permissions/AccessibilityGuidePanel.qml";

bool compositorPlaces() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

AccessibilityGuideHost::AccessibilityGuideHost(QObject* parent) : QObject(parent) {}

AccessibilityGuideHost::~AccessibilityGuideHost() {
    if (window_) delete window_.data();
}

QObject* AccessibilityGuideHost::guideObject() const { return guide_.data(); }

void AccessibilityGuideHost::setGuideObject(QObject* guide) { setGuide(qobject_cast<AccessibilityGuide*>(guide)); }

void AccessibilityGuideHost::setGuide(AccessibilityGuide* guide) {
    if (guide_ == guide) return;
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    guide_ = guide;
    if (guide) {
        connections_.push_back(connect(guide, &AccessibilityGuide::shown, this, &AccessibilityGuideHost::present));
        connections_.push_back(connect(guide, &AccessibilityGuide::showingChanged, this, [this] {
            if (guide_ && !guide_->isShowing()) hide();
        }));
    }
    emit guideChanged();
    if (guide && guide->isShowing()) present();
}

QPoint AccessibilityGuideHost::placement(const QRect& available, const QSize& panel) {
    return {available.x() + available.width() / 2 - panel.width() / 2,
            available.y() + available.height() - kBottomMargin - panel.height()};
}

QString AccessibilityGuideHost::appName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velto") : name;
}

QUrl AccessibilityGuideHost::desktopFileUrl() {
    const QString id = QGuiApplication::desktopFileName();
    const QString file = id.isEmpty() ? QString()
                                      : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
}

void AccessibilityGuideHost::takeDown() {
    if (!window_) return;
    QQuickWindow* old = window_;
    window_.clear();
    old->hide();
    old->deleteLater();  // a click inside it may still be running
    emit windowChanged();
}

void AccessibilityGuideHost::hide() {
    if (window_) window_->hide();
}

void AccessibilityGuideHost::place() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (window_ && screen) window_->setPosition(placement(screen->availableGeometry(), window_->size()));
}

void AccessibilityGuideHost::present() {
    takeDown();
    QQmlEngine* engine = engine_ ? engine_.data() : qmlEngine(this);
    if (!engine || !guide_) return;
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kPanelUrl)));
    QObject* made = component.createWithInitialProperties({
        {QStringLiteral("guide"), QVariant::fromValue(static_cast<QObject*>(guide_.data()))},
        {QStringLiteral("appName"), appName()},
        {QStringLiteral("appUrl"), desktopFileUrl()},
        {QStringLiteral("iconSource"), QFile::exists(QStringLiteral(":/Velto/App/AppIcon.svg"))
                                           ? QUrl(QStringLiteral("qrc:/Velto/App/AppIcon.svg"))
                                           : QUrl()},
    });
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (!window) {
        qCWarning(lcGuide, "The accessibility guide did not load: %s", qPrintable(component.errorString()));
        delete made;
        return;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    window->create();
    platform::desktop::keepOnEveryDesktop(*window);
    window_ = window;
    if (!compositorPlaces()) {
        // The text wraps once laid out: the panel keeps its bottom edge where it belongs.
        place();
        connect(window, &QWindow::heightChanged, this, &AccessibilityGuideHost::place);
    }
    window->show();
    window->raise();
    window->requestActivate();
    emit windowChanged();
}

}  // namespace velto::permissions::views
