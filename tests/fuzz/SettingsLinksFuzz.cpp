// Settings links as any program of the user may hand them over: whatever the text, a destination
// is only found for the application's own scheme and the host "settings", always names a known
// page, carries an anchor only with the anchor's own page, and the URL form agrees on what
// QUrl keeps of the text.
#include "FuzzSupport.h"
#include "ui/settings/links/SettingsLinks.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::ui::settings::links;

namespace {
const QString kOwnScheme = QStringLiteral("velto.mac");

void check(const LinkParts& parts) {
    const auto destination = settingsDestination(parts, kOwnScheme);
    if (!destination) return;
    VELTO_FUZZ_CHECK(parts.scheme == kOwnScheme);
    VELTO_FUZZ_CHECK(parts.hasHost && parts.host == QLatin1String("settings"));
    VELTO_FUZZ_CHECK(destination->category.has_value());
    if (destination->anchor) VELTO_FUZZ_CHECK(SettingsAnchors::category(*destination->anchor) == *destination->category);
    VELTO_FUZZ_CHECK(!parts.pathComponents.isEmpty());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Most inputs carry the scheme and host, so the words after them are reached.
    const bool ours = input.ConsumeBool();
    LinkParts parts;
    parts.scheme = ours ? kOwnScheme : QString::fromStdString(input.ConsumeRandomLengthString(12));
    parts.hasHost = ours || input.ConsumeBool();
    parts.host = ours ? QStringLiteral("settings") : QString::fromStdString(input.ConsumeRandomLengthString(12));
    const int words = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < words; ++i) parts.pathComponents << QString::fromStdString(input.ConsumeRandomLengthString(24));
    check(parts);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QUrl url(kOwnScheme + QStringLiteral("://settings/") + QString::fromUtf8(rest.data(), qsizetype(rest.size())));
    if (const auto destination = settingsDestination(url, kOwnScheme)) {
        VELTO_FUZZ_CHECK(destination->category.has_value());
        if (destination->anchor) VELTO_FUZZ_CHECK(SettingsAnchors::category(*destination->anchor) == *destination->category);
    }
    return 0;
}
