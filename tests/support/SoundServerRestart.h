#pragma once
// Restarts the private PulseAudio of scripts/with-services (as a desktop's server restarts after
// a crash or an update): the running one is told to exit, and after a pause a new one starts on
// the same configuration and socket. The new server is this test program's child and ends with it.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <vector>

namespace velto::test {

class SoundServerRestart {
public:
    // Whether the with-services server is there to restart (its configuration in the runtime folder).
    static bool available() { return !folder().isEmpty() && QFile::exists(folder() + "/default.pa"); }

    // Ends the running server; true once it no longer answers.
    static bool stop() {
        QProcess pactl;
        pactl.setStandardErrorFile(QProcess::nullDevice());
        pactl.start("pactl", {"exit"});
        pactl.waitForFinished(5000);
        return waitUntil([] { return !answers(); }, 5000);
    }
    // Starts a new server on the same configuration; true once it answers.
    bool start() {
        auto process = std::make_unique<QProcess>();
        process->setProgram("pulseaudio");
        process->setArguments({"-n", "-F", folder() + "/default.pa", "--daemonize=no", "--exit-idle-time=-1",
                               "--disable-shm=yes", "--use-pid-file=no",
                               "--log-target=file:" + folder() + QStringLiteral("/log.%1").arg(++starts_)});
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        if (!process->waitForStarted(5000)) return false;
        servers_.push_back(std::move(process));
        return waitUntil(answers, 10000);
    }
    ~SoundServerRestart() {
        // The last server started here ends with the test; the services' own cleanup ended the first.
        for (auto& p : servers_) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill(), p->waitForFinished(1000);
        }
    }

    static bool answers() {
        QProcess pactl;
        pactl.setStandardOutputFile(QProcess::nullDevice());
        pactl.setStandardErrorFile(QProcess::nullDevice());
        pactl.start("pactl", {"info"});
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

private:
    static QString folder() { return qEnvironmentVariable("PULSE_RUNTIME_PATH"); }
    template <class P>
    static bool waitUntil(P predicate, int ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!predicate()) {
            if (elapsed.elapsed() > ms) return false;
            QThread::msleep(50);
        }
        return true;
    }
    int starts_ = 0;
    std::vector<std::unique_ptr<QProcess>> servers_;
};

}  // namespace velto::test
