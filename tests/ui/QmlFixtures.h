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
//
// A type that views create is not registered here: it is a QML_ELEMENT of the area's previews
// module (previews/README.md). Registrations run for every engine, and a module is closed to new
// types once an engine has imported it.

#include <QQmlEngine>
#include <QStringList>
#include <functional>
#include <string_view>
#include <vector>

namespace velto::ui {

using QmlFixture = void (*)(QQmlEngine& engine);

// Two of Qt's own warnings fail no view test and no screenshot (Qt 6.4). A reply aborted (a model
// going away with a request in flight) while its connection's error is still on its way from the
// network thread reports that error a second time and complains; the caller still sees one
// failure. And when a view's last animation ends as its window closes, the threaded render loop
// stops the animation driver that the window's going has stopped already, and says so; nothing
// is left running (a slow build, such as the instrumented one, meets it often).
inline const QStringList& qtRaceWarnings() {
    static const QStringList warnings = {
        QStringLiteral("QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once."),
        QStringLiteral("QUnifiedTimer::stopAnimationDriver: driver is not running"),
    };
    return warnings;
}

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
