#pragma once
// The setup of every view test (velto_qml_test): plugins and import path, fixture models, a
// failure for any Qt or QML warning during a test, and accessibility switched on.

#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <vector>

namespace velto::ui::testing {

// One suite of a label's view test program: its name, its folder of tst_*.qml files, and the
// source files (relative to the project's top folder) whose fixtures its views need.
struct QmlSuite {
    const char* name;
    const char* dir;
    std::vector<const char*> fixtureFiles;
};

// The main of a view test program: runs the suite whose folder (or a file in it) `-input` names,
// with Qt Quick Test's other arguments as they are.
int runQmlSuites(int argc, char** argv, const char* program, const std::vector<QmlSuite>& suites);

class QmlTestSetup : public QObject {
    Q_OBJECT
public:
    explicit QmlTestSetup(const QmlSuite& suite) : suite_(suite) {}

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);
    void cleanupTestCase();

private:
    const QmlSuite& suite_;
};

// Watches the test windows: when a TestCase's result object moves to the next test function or
// data row, the "fail on any warning" pattern is given to the test library again (it forgets
// its patterns after every test).
class WarningsFailTests : public QObject {
    Q_OBJECT
public:
    static void install();
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void nextTest();

private:
    QSet<QObject*> hooked_;
};

}  // namespace velto::ui::testing
