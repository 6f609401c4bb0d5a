// Links handed to the application by any process of the user: each is routed to at most one
// handler, a settings destination only comes from the application's own "settings" links, and
// only the exact scheme with the exact host "auth" reaches the waiting sign-in.
#include "FuzzSupport.h"
#include "app/lifecycle/AppDelegate.h"
#include "app/lifecycle/AppLinks.h"
#include "core/Preferences.h"

#include <QStringList>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::app;

namespace {
const QString kScheme = QStringLiteral("velto.mac");

void route(const QStringList& links) {
    static Preferences preferences;
    prompts::CaptureCoordinator capture;
    int settings = 0, signIns = 0, offered = 0;
    QObject::connect(&capture, &prompts::CaptureCoordinator::openSettingsRequested, [&] { ++settings; });
    AppDelegate::Hooks hooks;
    hooks.completeSignIn = [&](const QUrl&) {
        ++signIns;
        return true;
    };
    hooks.offerToIntegrations = [&](const QUrl&) {
        ++offered;
        return false;
    };
    AppDelegate delegate(capture, kScheme, preferences, std::move(hooks));
    delegate.openURLs(links);
    VELTO_FUZZ_CHECK(settings + signIns + offered == int(links.size()));

    int expectedSettings = 0, expectedSignIns = 0;
    for (const QString& text : links) {
        const AppLink link = AppLink::parse(text);
        const auto destination = settingsDestination(link, kScheme);
        if (destination) {
            ++expectedSettings;
            VELTO_FUZZ_CHECK(text.startsWith(kScheme + QStringLiteral("://")));
            VELTO_FUZZ_CHECK(link.host == QLatin1String("settings"));
            VELTO_FUZZ_CHECK(isSettingsCategory(destination->category));
            if (destination->anchor) VELTO_FUZZ_CHECK(settingsAnchorCategory(*destination->anchor) == destination->category);
        } else if (link.scheme == kScheme && link.hasHost && link.host == QLatin1String("auth") && link.url.isValid()) {
            ++expectedSignIns;
            VELTO_FUZZ_CHECK(text.startsWith(kScheme + QStringLiteral("://")));
        }
    }
    VELTO_FUZZ_CHECK(settings == expectedSettings);
    VELTO_FUZZ_CHECK(signIns == expectedSignIns);
    prompts::pendingSettingsRequest().take();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    QStringList links;
    const size_t count = input.ConsumeIntegralInRange<size_t>(1, 3);
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        std::string text = input.ConsumeRandomLengthString(512);
        // Most inputs carry the application's scheme, so the routing beyond it is reached.
        if (input.ConsumeBool()) text = kScheme.toStdString() + "://" + text;
        links.push_back(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    if (links.isEmpty()) links.push_back(QString());
    route(links);
    return 0;
}
