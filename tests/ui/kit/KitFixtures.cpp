// Fixtures of the kit's view tests: how a folder hands its views fake models.
#include "ui/QmlFixtures.h"

#include <QQmlEngine>

VELTO_QML_FIXTURES(kitFixtures) {
    static QObject* fixture = [] {
        auto* o = new QObject;
        o->setObjectName(QStringLiteral("fixture ready"));
        return o;
    }();
    qmlRegisterSingletonInstance("Velto.Fixtures", 1, 0, "KitFixture", fixture);
}
