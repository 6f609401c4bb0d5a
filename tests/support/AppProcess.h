#pragma once
// A program run from a test as a person starts it: in a process group of its own, so that what
// it starts in turn (the development service beside Velto) ends with it, and with its output and
// errors merged into one log that the test reads and saves.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto::test {

// The environment `make run` gives Velto on a fresh home under `root`: the XDG folders below it,
// the development service (no VELTO_API_BASE_URL), the X11 platform and the accessibility bus on.
QProcessEnvironment freshHomeEnvironment(const QString& root);

class AppProcess {
public:
    AppProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // Ends the whole group (SIGTERM, then SIGKILL) when the program still runs.
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Waits until the log holds the text.
    bool says(const QString& text, int timeoutMs);
    // Waits until a line of the log matches; the pattern's first group (the whole match without
    // one). Lines before `fromOffset` (a position in the log) are not searched.
    std::optional<QString> waitForLine(const QRegularExpression& pattern, int timeoutMs, qsizetype fromOffset = 0);
    bool exits(int timeoutMs);
    [[nodiscard]] bool running() const { return process_.state() != QProcess::NotRunning; }
    // SIGTERM to the whole group.
    void terminateGroup();
    // SIGTERM, and after `graceMs` SIGKILL, to the whole group; waits for the program to end.
    void endGroup(int graceMs = 5000);

    [[nodiscard]] const QString& log() const { return log_; }
    [[nodiscard]] int exitCode() const { return process_.exitCode(); }
    [[nodiscard]] QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    [[nodiscard]] qint64 processId() const { return pid_; }
    // Milliseconds since the program was started.
    [[nodiscard]] qint64 elapsedMs() const { return started_.elapsed(); }

private:
    void signalGroup(int signal);

    QProcess process_;
    QString log_;
    qint64 pid_ = 0;
    QElapsedTimer started_;
};

}  // namespace velto::test
