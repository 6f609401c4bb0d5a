#pragma once
// The view tests' helper singleton (import Velto.Testing).
//
//   VeltoTest.verifyAccessible(root)   fails the running test for every visible item under root
//                                       that takes clicks or keyboard focus without an accessible
//                                       name and role (read through QAccessible); Accessible.ignored
//                                       exempts an item and what it holds.
//   VeltoTest.accessibilityProblems(root)  the same findings as a list of texts.

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>

namespace velto::ui::testing {

// One line per item that fails the rule: "<objectName or type>: <what is missing>".
QStringList accessibilityProblems(QQuickItem* root);

class VeltoTest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VeltoTest(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QStringList accessibilityProblems(QQuickItem* root) const;
    // False (and the running test failed) when a problem was found.
    Q_INVOKABLE bool verifyAccessible(QQuickItem* root) const;
    // Whether Qt's accessibility is active in this process.
    Q_INVOKABLE bool accessibilityActive() const;
};

}  // namespace velto::ui::testing
