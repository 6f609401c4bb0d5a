#include "app/desktop/RenderLoop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velto::app::desktop {

namespace {

bool userChoseHowToDraw() {
    for (const char* chosen : {"QSG_RENDER_LOOP", "QSG_RHI_BACKEND", "QT_QUICK_BACKEND"})
        if (qEnvironmentVariableIsSet(chosen)) return true;
    return false;
}

QString openGLRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    return renderer;
}

// The child's whole life: its answer on `out`, then gone without running the parent's exit work.
[[noreturn]] void answerInChild(int argc, char** argv, int out) {
    // Never destroyed: the process ends here.
    int childArgc = argc;
    new QGuiApplication(childArgc, argv);
    const QByteArray renderer = openGLRenderer().toUtf8();
    qsizetype written = 0;
    while (written < renderer.size()) {
        const ssize_t n = ::write(out, renderer.constData() + written, size_t(renderer.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    ::_exit(0);
}

// One of Mesa's software rasterisers, by the name OpenGL gives its renderer.
bool isSoftwareRasterizer(const QString& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

bool hasGraphicsDevice(const QString& devices) {
    const QDir dri(devices + QStringLiteral("/dri"));
    if (!dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty()) return true;
    return QFileInfo::exists(devices + QStringLiteral("/nvidiactl"));
}

GraphicsProbe GraphicsProbe::start(int argc, char** argv) {
    GraphicsProbe probe;
    if (userChoseHowToDraw()) return probe;
    // Nothing to ask without a card's device: OpenGL can only draw in software. Not asking saves
    // the child's start of the rasteriser, which would compete with this start for the processors.
    if (!hasGraphicsDevice()) {
        probe.withoutDevice_ = true;
        return probe;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return probe;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        answerInChild(argc, argv, ends[1]);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return probe;
    }
    probe.child_ = child;
    probe.answer_ = ends[0];
    return probe;
}

GraphicsProbe::GraphicsProbe(GraphicsProbe&& other) noexcept
    : child_(other.child_), answer_(other.answer_), withoutDevice_(other.withoutDevice_) {
    other.child_ = -1;
    other.answer_ = -1;
}

GraphicsProbe::~GraphicsProbe() { end(); }

void GraphicsProbe::end() {
    if (answer_ >= 0) ::close(answer_);
    answer_ = -1;
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    child_ = -1;
}

QString GraphicsProbe::renderer(int timeoutMs) {
    if (answer_ < 0) return {};
    QByteArray answer;
    bool whole = false;
    QElapsedTimer clock;
    clock.start();
    while (!whole) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) break;
        pollfd ready{answer_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char chunk[256];
        const ssize_t n = ::read(answer_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) whole = true;  // the child wrote all it had and ended
        answer.append(chunk, n);
    }
    // A child that has not answered in time is ended: its half answer means nothing.
    if (!whole) answer.clear();
    if (whole && child_ > 0) {
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
    }
    end();
    return QString::fromUtf8(answer);
}

QString drawInSoftwareWithoutGraphicsCard(GraphicsProbe& probe) {
    // Long enough for a loaded machine's first start of the rasteriser; it is usually 0.1 s.
    const QString renderer = probe.withoutDevice() ? QStringLiteral("no graphics device") : probe.renderer(5000);
    if (!probe.withoutDevice() && !isSoftwareRasterizer(renderer)) return {};
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return renderer;
}

}  // namespace velto::app::desktop
