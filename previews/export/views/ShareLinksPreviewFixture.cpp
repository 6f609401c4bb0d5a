// The share-links sheet's previews and view tests: scripted links instead of the service.
#include "export/views/ShareLinksSample.h"
#include "ui/QmlFixtures.h"

VELTO_QML_FIXTURES(shareLinksFixtures) { velto::exporting::views::useSampleShareLinks(); }
