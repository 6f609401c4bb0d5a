#include "ui/testing/QmlTestSetup.h"

#include "core/EventWait.h"
#include "ui/QmlFixtures.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtQuickTest/quicktest.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace velto::ui::testing {
namespace {

QtMessageHandler previousHandler = nullptr;
QStringList strayWarnings;


// While the test library is not logging (a file loading, before its first test function), warnings
// come here and fail the run at its end.
void strayWarningHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !qtRaceWarnings().contains(message)) strayWarnings << message;
    if (previousHandler) previousHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void WarningsFailTests::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        previousHandler = qInstallMessageHandler(strayWarningHandler);
        // The application owns the filter: it goes with the application.
        auto* filter = new WarningsFailTests;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    });
}

bool WarningsFailTests::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window) return false;
    QList<QObject*> objects = window->findChildren<QObject*>();
    for (QQuickItem* item : window->contentItem()->childItems()) objects << item->findChildren<QObject*>();
    for (QObject* object : objects) {
        if (!object->inherits("QuickTestResult") || hooked_.contains(object)) continue;
        hooked_.insert(object);
        connect(object, &QObject::destroyed, this, [this, object] { hooked_.remove(object); });
        connect(object, SIGNAL(functionNameChanged()), this, SLOT(nextTest()));
        connect(object, SIGNAL(dataTagChanged()), this, SLOT(nextTest()));
    }
    return false;
}

void WarningsFailTests::nextTest() {
    if (QTest::currentTestFunction()) {
        QStringList escaped;
        for (const QString& warning : qtRaceWarnings()) escaped << QRegularExpression::escape(warning);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!(%1)$).*").arg(escaped.join(QLatin1Char('|')))));
    }
}

void QmlTestSetup::applicationAvailable() {
    // The display's real pointer starts in the middle of the screen, over the test window. Whenever
    // a window maps or unmaps beneath it, the server reports where it really is, which takes hover
    // from what the test's synthetic pointer rests on. Park it in the screen's far corner, outside
    // every test window.
    if (QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen, screen->geometry().bottomRight());
    // Under xcb with QT_LINUX_ACCESSIBILITY_ALWAYS_ON the bridge switches accessibility on once it
    // reaches the accessibility bus; controls made before that would carry no accessible role.
    // The bridge watches for the accessibility bus launcher, which starts only when a client asks
    // for the bus: ask for it here.
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") && QDBusConnection::sessionBus().isConnected()) {
        QAccessible::isActive();
        QDBusInterface bus(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"));
        bus.setTimeout(5000);
        bus.call(QStringLiteral("GetAddress"));
        core::waitForEvents([] { return QAccessible::isActive(); }, 5000);
    }
}

void QmlTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    for (const QmlFixtureEntry& f : qmlFixtures())
        for (const char* path : suite_.fixtureFiles)
            if (qmlFixtureFileIs(f.file, path)) {
                f.run(*engine);
                break;
            }
    WarningsFailTests::install();
}

void QmlTestSetup::cleanupTestCase() {
    if (strayWarnings.isEmpty()) return;
    std::fprintf(stdout, "FAIL!  : %lld Qt warning(s) outside any test function:\n", qlonglong(strayWarnings.size()));
    for (const QString& w : strayWarnings) std::fprintf(stdout, "   %s\n", qPrintable(w));
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(1);
}

namespace {

// The suite whose folder is `input` or holds it.
const QmlSuite* suiteOf(const QString& input, const std::vector<QmlSuite>& suites) {
    const QString path = QFileInfo(input).canonicalFilePath();
    if (path.isEmpty()) return nullptr;
    for (const QmlSuite& suite : suites) {
        const QString dir = QFileInfo(QString::fromUtf8(suite.dir)).canonicalFilePath();
        if (!dir.isEmpty() && (path == dir || path.startsWith(dir + u'/'))) return &suite;
    }
    return nullptr;
}

}  // namespace

int runQmlSuites(int argc, char** argv, const char* program, const std::vector<QmlSuite>& suites) {
    const QmlSuite* suite = nullptr;
    QString input;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-input") == 0) input = QString::fromLocal8Bit(argv[i + 1]);
    if (!input.isEmpty()) suite = suiteOf(input, suites);
    if (!suite) {
        std::fprintf(stderr, "%s: %s\nusage: %s -input <suite folder or test file> [Qt Quick Test options]\nsuites:\n",
                     program, input.isEmpty() ? "no -input given" : "-input is no suite's folder or file", program);
        for (const QmlSuite& s : suites) std::fprintf(stderr, "  %s  %s\n", s.name, s.dir);
        return 2;
    }
    QmlTestSetup setup(*suite);
    return quick_test_main_with_setup(argc, argv, suite->name, nullptr, &setup);
}

}  // namespace velto::ui::testing
