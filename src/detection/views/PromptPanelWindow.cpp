#include "detection/views/PromptPanelWindow.h"

#include "core/Logging.h"
#include "detection/views/PromptActions.h"
#include "platform/desktop/FloatingWindows.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>

// The prompt views' module and the kit's, linked here so that whoever makes this window has its
// views (a module imported twice registers once).
Q_IMPORT_QML_PLUGIN(Velto_PromptsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_KitPlugin)

VELTO_LOGGING_CATEGORY(lcPromptWindow, "velto.prompts")

namespace velto::detection::views {

namespace {

constexpr auto offerUrl = "qrc:/Velto/Prompts/MeetingPromptView.qml";
constexpr auto endedUrl = "qrc:/Velto/Prompts/MeetingEndedView.qml";
const QSize fallbackSize(370, 96);

}  // namespace

PromptPanelWindow::PromptPanelWindow(QQmlEngine* engine) : engine_(engine) {
    if (!engine_) {
        ownEngine_ = std::make_unique<QQmlEngine>();
        ownEngine_->addImportPath(QStringLiteral("qrc:/"));
        engine_ = ownEngine_.get();
    }
    window_ = std::make_unique<QQuickWindow>();
    window_->setObjectName(QStringLiteral("promptPanelWindow"));
    window_->setTitle(QStringLiteral("Velto"));
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    QSurfaceFormat format = window_->format();
    format.setAlphaBufferSize(8);
    window_->setFormat(format);
    window_->setColor(Qt::transparent);
    // Shown without taking focus from the window that has it (xcb reads this property on show).
    window_->setProperty("_q_showWithoutActivating", true);
    window_->resize(fallbackSize);
    window_->create();
    keepOnEveryDesktop();
}

PromptPanelWindow::~PromptPanelWindow() {
    if (view_) delete view_.data();
    if (actions_) delete actions_.data();
}

void PromptPanelWindow::keepOnEveryDesktop() { platform::desktop::keepOnEveryDesktop(*window_); }

void PromptPanelWindow::takeDown() {
    // Menus first: their panels are windows of their own and could still take a click.
    if (view_) {
        QMetaObject::invokeMethod(view_, "closeMenus");
        view_->setVisible(false);
        view_->setParentItem(nullptr);
        view_->deleteLater();  // an answer may be running inside the view right now
        view_.clear();
    }
    if (actions_) {
        actions_->retire();
        actions_->deleteLater();
        actions_.clear();
    }
}

QSize PromptPanelWindow::present(const QString& url, PromptActions* actions) {
    takeDown();
    actions_ = actions;
    QQmlComponent component(engine_, QUrl(url));
    QObject* made = component.createWithInitialProperties({{QStringLiteral("actions"), QVariant::fromValue(actions)}});
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qCWarning(lcPromptWindow, "The prompt view %s did not load: %s", qPrintable(url),
                  qPrintable(component.errorString()));
        delete made;
        return fallbackSize;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(window_->contentItem());
    view_ = item;
    const QSize size(int(std::ceil(item->implicitWidth())), int(std::ceil(item->implicitHeight())));
    item->setSize(size);
    window_->resize(size);
    return size;
}

QSize PromptPanelWindow::presentOffer(const detection::prompts::OfferPrompt& prompt) {
    return present(QString::fromLatin1(offerUrl), PromptActions::forOffer(prompt));
}

QSize PromptPanelWindow::presentEnded(const detection::prompts::EndedPrompt& prompt) {
    return present(QString::fromLatin1(endedUrl), PromptActions::forEnded(prompt));
}

std::optional<QRect> PromptPanelWindow::availableArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return screen->availableGeometry();
}

void PromptPanelWindow::setGeometry(const QRect& geometry) { window_->setGeometry(geometry); }

void PromptPanelWindow::showWithoutActivating() {
    window_->show();
    window_->raise();
}

void PromptPanelWindow::orderOut() {
    takeDown();
    window_->hide();
}

}  // namespace velto::detection::views
