#include "support/AppProcess.h"

#include "support/TaskWait.h"

#include <csignal>
#include <unistd.h>

namespace velto::test {

QProcessEnvironment freshHomeEnvironment(const QString& root) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/.local/state"));
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

AppProcess::AppProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A session (and so a process group) of its own: the group ends together.
    process_.setChildProcessModifier([] { ::setsid(); });
    QObject::connect(&process_, &QProcess::readyRead, [this] { log_ += QString::fromUtf8(process_.readAll()); });
    started_.start();
    process_.start(program, arguments);
    if (process_.waitForStarted(10000)) pid_ = process_.processId();
}

AppProcess::~AppProcess() {
    if (running()) endGroup(3000);
    else if (pid_ > 0) signalGroup(SIGKILL);  // what the program left running
}

bool AppProcess::says(const QString& text, int timeoutMs) {
    return spinUntil([&] { return log_.contains(text); }, timeoutMs);
}

std::optional<QString> AppProcess::waitForLine(const QRegularExpression& pattern, int timeoutMs, qsizetype fromOffset) {
    std::optional<QString> found;
    spinUntil(
        [&] {
            const QRegularExpressionMatch match = pattern.match(log_, fromOffset);
            if (match.hasMatch()) found = match.lastCapturedIndex() >= 1 ? match.captured(1) : match.captured(0);
            return found.has_value();
        },
        timeoutMs);
    return found;
}

bool AppProcess::exits(int timeoutMs) {
    return spinUntil([&] { return !running(); }, timeoutMs);
}

void AppProcess::signalGroup(int signal) {
    if (pid_ > 0) ::kill(-pid_t(pid_), signal);
}

void AppProcess::terminateGroup() { signalGroup(SIGTERM); }

void AppProcess::endGroup(int graceMs) {
    signalGroup(SIGTERM);
    if (!exits(graceMs)) {
        signalGroup(SIGKILL);
        process_.waitForFinished(5000);
    } else {
        // The program is gone; its children get no more grace than it had.
        signalGroup(SIGKILL);
    }
    log_ += QString::fromUtf8(process_.readAll());
}

}  // namespace velto::test
