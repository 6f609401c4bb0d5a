// The live meeting page's Ask pane for screenshots: the pane sample's meeting, account, dock store
// and client as the Ask environment's.
#include "ui/QmlFixtures.h"
#include "ask/views/AskPaneSample.h"

VELTO_QML_FIXTURES(liveAskPaneFixtures) { velto::ask::views::AskPaneSample::installDefault(); }
