#pragma once
// Fixture registration for view tests and screenshots. A file given as SETUP to velto_qml_test or
// velto_qml_view registers the models its views need, for example:
//
//   #include "ui/QmlFixtures.h"
//   VELTO_QML_FIXTURES(homeFixtures) {
//       qmlRegisterSingletonInstance("Velto.Fixtures", 1, 0, "HomeModel", new FakeHomeModel);
//   }
//
// The screenshot tool runs every registration of the executable once per QML engine, before the
// first view loads; a view test program runs those of the files its suite names.

#include <QQmlEngine>
#include <functional>
#include <string_view>
#include <vector>

namespace velto::ui {

using QmlFixture = void (*)(QQmlEngine& engine);

struct QmlFixtureEntry {
    QmlFixture run;
    const char* file;  // the registering source file, as the compiler named it
};

inline std::vector<QmlFixtureEntry>& qmlFixtures() {
    static std::vector<QmlFixtureEntry> fixtures;
    return fixtures;
}

inline void runQmlFixtures(QQmlEngine& engine) {
    for (const QmlFixtureEntry& f : qmlFixtures()) f.run(engine);
}

// Whether `file` (absolute, or relative to wherever the compiler ran) is the project file `path`
// (relative to the project's top folder): it ends with it, at a folder boundary.
inline bool qmlFixtureFileIs(std::string_view file, std::string_view path) {
    if (path.empty() || file.size() < path.size() || file.substr(file.size() - path.size()) != path) return false;
    return file.size() == path.size() || file[file.size() - path.size() - 1] == '/';
}

struct QmlFixtureRegistration {
    QmlFixtureRegistration(QmlFixture f, const char* file) { qmlFixtures().push_back({f, file}); }
};

}  // namespace velto::ui

#define VELTO_QML_FIXTURES(name)                                                             \
    static void name(QQmlEngine& engine);                                                    \
    static const ::velto::ui::QmlFixtureRegistration name##_registration{&name, __FILE__};   \
    static void name([[maybe_unused]] QQmlEngine& engine)
