// Renders every registered view with its fixtures, light and dark, into
// <out>/<area>-<view>-<appearance>.png. With --check it fails when a view does not load, logs a
// warning, or comes out blank. Views to render can be narrowed with their "<area>-<view>" names.
//
//   velto-screenshots --out build/screenshots [--check] [kit-gallery ...]

#include "core/EventWait.h"
#include "core/Preferences.h"
#include "ui/QmlFixtures.h"
#include "ui/kit/Theme.h"
#include "ui/screenshots/Views.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <cstdio>

namespace {

QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
        !velto::ui::qtRaceWarnings().contains(message))
        warnings << message;
    if (previousHandler) previousHandler(type, context, message);
}

// Share of pixels that differ from the top-left corner's colour.
double coverage(const QImage& image) {
    if (image.isNull()) return 0;
    const QRgb corner = image.pixel(0, 0);
    qint64 differing = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != corner) ++differing;
    const qint64 sampled = qint64((image.width() + 1) / 2) * ((image.height() + 1) / 2);
    return sampled ? double(differing) / double(sampled) : 0;
}

bool waitForFrame(QQuickView& view) {
    QEventLoop loop;
    bool swapped = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    view.update();
    loop.exec();
    return swapped;
}

// A view whose root has a `ready` property is drawn once it turns true (its model loads in the
// background) and what came with it has settled, or after ten seconds.
void waitUntilReady(QObject* root) {
    if (root->metaObject()->indexOfProperty("ready") < 0) return;
    velto::core::waitForEvents([root] { return root->property("ready").toBool(); }, 10000);
    if (!root->property("ready").toBool()) {
        std::fprintf(stderr, "%s: never ready, drawn as it is\n", root->metaObject()->className());
        return;
    }
    // What the loaded content brings in fades and slides for a few hundred milliseconds.
    velto::core::handleEventsFor(500);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(recordWarnings);
    QString out = QStringLiteral("build/screenshots");
    bool check = false;
    QStringList only;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) out = args[++i];
        else if (args[i] == QLatin1String("--check")) check = true;
        else only << args[i];
    }
    QDir().mkpath(out);

    // The appearance is switched through the preference, kept in memory here.
    velto::core::Preferences preferences;
    velto::core::Preferences::setShared(&preferences);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    velto::ui::runQmlFixtures(engine);

    int failures = 0;
    for (const auto& v : velto::ui::screenshots::registeredViews()) {
        const QString base = QString::fromLatin1(v.area) + QLatin1Char('-') + QString::fromLatin1(v.name);
        if (!only.isEmpty() && !only.contains(base)) continue;
        for (const char* appearance : {"light", "dark"}) {
            velto::ui::kit::VeltoTheme::shared().setAppearance(QString::fromLatin1(appearance));
            const qsizetype warningsBefore = warnings.size();
            QQuickView view(&engine, nullptr);
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.setColor(Qt::white);
            view.resize(v.width, v.height);
            view.setSource(QUrl(QString::fromLatin1(v.url)));
            const QString file = QDir(out).filePath(base + QLatin1Char('-') + QLatin1String(appearance) + QStringLiteral(".png"));
            if (view.status() != QQuickView::Ready || !view.rootObject()) {
                std::fprintf(stderr, "%s: does not load\n", qPrintable(base));
                for (const auto& e : view.errors()) std::fprintf(stderr, "  %s\n", qPrintable(e.toString()));
                ++failures;
                continue;
            }
            view.show();
            waitUntilReady(view.rootObject());
            waitForFrame(view);
            const QImage image = view.grabWindow();
            view.hide();
            if (image.isNull() || !image.save(file)) {
                std::fprintf(stderr, "%s: cannot write\n", qPrintable(file));
                ++failures;
                continue;
            }
            std::printf("%s\n", qPrintable(file));
            if (!check) continue;
            const QImage back(file);
            if (back.isNull() || back.size() != QSize(v.width, v.height) * view.devicePixelRatio()) {
                std::fprintf(stderr, "%s: missing or of the wrong size\n", qPrintable(file));
                ++failures;
            } else if (coverage(back) < 0.005) {
                std::fprintf(stderr, "%s: blank\n", qPrintable(file));
                ++failures;
            }
            if (warnings.size() > warningsBefore) {
                std::fprintf(stderr, "%s: %lld warning(s) while rendering\n", qPrintable(file),
                             qlonglong(warnings.size() - warningsBefore));
                ++failures;
            }
        }
    }
    std::printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
