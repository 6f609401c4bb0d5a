// Links handed to the application by any process of the user, as the delegate routes them: a
// settings destination only comes from the application's own "settings" links and names a known
// page, and only the exact scheme with the exact host "auth" goes to the waiting sign-in.
#include "FuzzSupport.h"
#include "app/lifecycle/AppLinks.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::app;
using namespace velto::app::lifecycle;

namespace {
const QString kScheme = QStringLiteral("velto.mac");

void route(const QString& text) {
    const AppLink link = AppLink::parse(text);
    const auto destination = settingsDestination(link, kScheme);
    switch (routeOf(link, kScheme)) {
    case LinkRoute::settings:
        VELTO_FUZZ_CHECK(destination.has_value());
        VELTO_FUZZ_CHECK(text.startsWith(kScheme + QStringLiteral("://")));
        VELTO_FUZZ_CHECK(link.host == QLatin1String("settings"));
        VELTO_FUZZ_CHECK(isSettingsCategory(destination->category));
        if (destination->anchor) VELTO_FUZZ_CHECK(settingsAnchorCategory(*destination->anchor) == destination->category);
        break;
    case LinkRoute::signIn:
        VELTO_FUZZ_CHECK(!destination.has_value());
        VELTO_FUZZ_CHECK(text.startsWith(kScheme + QStringLiteral("://")));
        VELTO_FUZZ_CHECK(link.host == QLatin1String("auth"));
        break;
    case LinkRoute::integrations:
        VELTO_FUZZ_CHECK(!destination.has_value());
        VELTO_FUZZ_CHECK(!(link.scheme == kScheme && link.hasHost && link.host == QLatin1String("auth")));
        break;
    }
    (void)link.pathComponents();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Half the inputs carry the application's scheme, so the routing beyond it is reached.
    const bool ours = input.ConsumeBool();
    std::string text = input.ConsumeRemainingBytesAsString();
    if (ours) text = kScheme.toStdString() + "://" + text;
    route(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return 0;
}
