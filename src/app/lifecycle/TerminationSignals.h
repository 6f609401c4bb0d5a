#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal. The handler only writes the signal's number into a
// pipe (async-signal-safe); the main loop reads it and emits `received`. One instance per process.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace velto::app::lifecycle {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    [[nodiscard]] bool isInstalled() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void drain();
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace velto::app::lifecycle
