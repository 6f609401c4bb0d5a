#include "ui/testing/VeltoTest.h"

#include <QAccessible>
#include <QTest>

namespace velto::ui::testing {
namespace {

QObject* accessibleAttached(QQuickItem* item) {
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached")) return child;
    return nullptr;
}

bool ignored(QQuickItem* item) {
    QObject* attached = accessibleAttached(item);
    return attached && attached->property("ignored").toBool();
}

// Text items take the mouse for their links only; flicking a list is scrolling, not a click.
bool takesClicks(QQuickItem* item) {
    if (item->inherits("QQuickText") && !item->property("text").toString().contains(QLatin1String("href"), Qt::CaseInsensitive))
        return false;
    if (item->acceptedMouseButtons() != Qt::NoButton && !item->inherits("QQuickFlickable")) return true;
    for (QObject* child : item->children())
        if (child->inherits("QQuickTapHandler")) return true;
    return false;
}

bool takesFocus(QQuickItem* item) { return item->activeFocusOnTab(); }

// Name and role as an assistive technology reads them.
bool namedWithRole(QQuickItem* item, QString* missing = nullptr) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    if (!iface) {
        if (missing) *missing = QStringLiteral("no accessible name and no role");
        return false;
    }
    const QAccessible::Role role = iface->role();
    const bool hasRole = role != QAccessible::NoRole && role != QAccessible::Client;
    const bool hasName = !iface->text(QAccessible::Name).trimmed().isEmpty();
    if (missing) {
        if (!hasRole && !hasName) *missing = QStringLiteral("no accessible name and no role");
        else if (!hasRole) *missing = QStringLiteral("no accessible role");
        else if (!hasName) *missing = QStringLiteral("no accessible name");
    }
    return hasRole && hasName;
}

QString describe(QQuickItem* item) {
    QString type = QString::fromLatin1(item->metaObject()->className());
    const int cut = type.indexOf(QLatin1String("_QML"));
    if (cut > 0) type = type.left(cut);
    return item->objectName().isEmpty() ? type : item->objectName() + QStringLiteral(" (") + type + QLatin1Char(')');
}

void walk(QQuickItem* item, QStringList& out) {
    if (!item->isVisible() || item->opacity() <= 0 || ignored(item)) return;
    if (takesClicks(item) || takesFocus(item)) {
        QString missing;
        // A mouse area or handler that fills a control counts as the control's own.
        const bool ok = namedWithRole(item, &missing) || (item->parentItem() && namedWithRole(item->parentItem()));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        const bool scrollBar = iface && iface->role() == QAccessible::ScrollBar;
        if (!ok && !scrollBar) out << describe(item) + QStringLiteral(": ") + missing;
    }
    for (QQuickItem* child : item->childItems()) walk(child, out);
}

}  // namespace

QStringList accessibilityProblems(QQuickItem* root) {
    QStringList out;
    if (root) walk(root, out);
    return out;
}

QStringList VeltoTest::accessibilityProblems(QQuickItem* root) const { return testing::accessibilityProblems(root); }

bool VeltoTest::verifyAccessible(QQuickItem* root) const {
    const QStringList problems = testing::accessibilityProblems(root);
    if (problems.isEmpty()) return true;
    const QString message = QStringLiteral("Items taking clicks or focus without an accessible name and role:\n   ") +
                            problems.join(QStringLiteral("\n   "));
    QTest::qFail(qPrintable(message), "", 0);
    return false;
}

bool VeltoTest::accessibilityActive() const { return QAccessible::isActive(); }

}  // namespace velto::ui::testing
