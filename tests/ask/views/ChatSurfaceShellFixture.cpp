#include "ChatSurfaceShellFixture.h"

#include "ui/QmlFixtures.h"

VELTO_QML_FIXTURES(chatSurfaceShellFixtures) {
    qmlRegisterType<velto::ask::views::testing::AskShellStage>("Velto.Fixtures", 1, 0, "AskShellStage");
}
