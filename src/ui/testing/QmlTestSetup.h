#pragma once
// The setup of every view test (velto_qml_test): plugins and import path, fixture models, a
// failure for any Qt or QML warning during a test, and accessibility switched on.

#include <QObject>
#include <QQmlEngine>
#include <QSet>

namespace velto::ui::testing {

class QmlTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);
    void cleanupTestCase();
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
