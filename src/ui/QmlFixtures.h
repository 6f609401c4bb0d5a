#pragma once
// Fixture registration for view tests and screenshots. A file given as SETUP to velto_qml_test or
// velto_qml_view registers the models its views need, for example:
//
//   #include "ui/QmlFixtures.h"
//   VELTO_QML_FIXTURES(homeFixtures) {
//       qmlRegisterSingletonInstance("Velto.Fixtures", 1, 0, "HomeModel", new FakeHomeModel);
//   }
//
// Every registration of the executable runs once per QML engine, before the first view loads.

#include <QQmlEngine>
#include <functional>
#include <vector>

namespace velto::ui {

using QmlFixture = void (*)(QQmlEngine& engine);

inline std::vector<QmlFixture>& qmlFixtures() {
    static std::vector<QmlFixture> fixtures;
    return fixtures;
}

inline void runQmlFixtures(QQmlEngine& engine) {
    for (QmlFixture f : qmlFixtures()) f(engine);
}

struct QmlFixtureRegistration {
    explicit QmlFixtureRegistration(QmlFixture f) { qmlFixtures().push_back(f); }
};

}  // namespace velto::ui

#define VELTO_QML_FIXTURES(name)                                                             \
    static void name(QQmlEngine& engine);                                                    \
    static const ::velto::ui::QmlFixtureRegistration name##_registration{&name};             \
    static void name([[maybe_unused]] QQmlEngine& engine)
