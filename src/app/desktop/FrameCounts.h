#pragma once
// A development aid: with VELTO_FRAME_COUNTS set (to a number of milliseconds, or to anything for
// one second), every Qt Quick window's frames are counted and, at that interval, the running
// totals are logged on "velto.frames" as `frames: <window>=<count> …` (a window by its object
// name, or its class when it has none; the windows of one name summed, those gone included).
// The benchmark of the application reads these lines.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class QQuickWindow;

namespace velto::app::desktop {

class FrameCounts : public QObject {
    Q_OBJECT

public:
    // Made only when the switch is set; null otherwise.
    static std::unique_ptr<FrameCounts> fromEnvironment();
    explicit FrameCounts(int intervalMs, QObject* parent = nullptr);

private:
    void follow();
    void log();

    struct Counted {
        QPointer<QQuickWindow> window;
        QString name;
        std::atomic<quint64> frames{0};
    };
    QTimer timer_;
    std::vector<std::unique_ptr<Counted>> windows_;
};

}  // namespace velto::app::desktop
