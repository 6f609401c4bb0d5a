#include "app/desktop/FrameCounts.h"

#include "core/Logging.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>

VELTO_LOGGING_CATEGORY(lcFrames, "velto.frames")

namespace velto::app::desktop {

std::unique_ptr<FrameCounts> FrameCounts::fromEnvironment() {
    if (!qEnvironmentVariableIsSet("VELTO_FRAME_COUNTS")) return nullptr;
    bool number = false;
    const int interval = qEnvironmentVariableIntValue("VELTO_FRAME_COUNTS", &number);
    return std::make_unique<FrameCounts>(number && interval >= 50 ? interval : 1000);
}

FrameCounts::FrameCounts(int intervalMs, QObject* parent) : QObject(parent) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        follow();
        log();
    });
    timer_.start();
    follow();
}

void FrameCounts::follow() {
    for (QWindow* window : QGuiApplication::allWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick) continue;
        const bool known = std::any_of(windows_.begin(), windows_.end(), [quick](const auto& c) { return c->window == quick; });
        if (known) continue;
        auto counted = std::make_unique<Counted>();
        counted->window = quick;
        // A window made from a QML file without an object name goes by its type ("MeetingCompanionPanel").
        counted->name = quick->objectName().isEmpty() ? QString::fromLatin1(quick->metaObject()->className()) : quick->objectName();
        counted->name.remove(QRegularExpression(QStringLiteral("_QML(TYPE)?_[0-9]+$")));
        Counted* raw = counted.get();
        // frameSwapped comes from the thread that draws the window (a render thread of its own, or
        // the main thread when OpenGL draws in software).
        connect(quick, &QQuickWindow::frameSwapped, this, [raw] { ++raw->frames; }, Qt::DirectConnection);
        windows_.push_back(std::move(counted));
    }
}

void FrameCounts::log() {
    QStringList names;
    QHash<QString, quint64> frames;
    for (const auto& counted : windows_) {
        if (!frames.contains(counted->name)) names << counted->name;
        frames[counted->name] += counted->frames.load();
    }
    QStringList parts;
    for (const QString& name : names) parts << QStringLiteral("%1=%2").arg(name).arg(frames.value(name));
    qCInfo(lcFrames, "frames: %s", qPrintable(parts.join(QLatin1Char(' '))));
}

}  // namespace velto::app::desktop
