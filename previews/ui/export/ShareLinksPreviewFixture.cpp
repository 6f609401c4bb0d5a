// The share-links sheet's previews and view tests: scripted links instead of the service.
#include "ui/QmlFixtures.h"
#include "ui/export/ShareLinksSample.h"

VELTO_QML_FIXTURES(shareLinksFixtures) { velto::exporting::views::useSampleShareLinks(); }
