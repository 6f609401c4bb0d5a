// The per-meeting diagnostics report read back from its JSON text (as kept in the store's queue):
// bad text is refused with the report's own error, and a report read, made finite and written
// again reads back the same.
#include "FuzzSupport.h"
#include "diagnostics/MeetingDiagnostics.h"

#include <string_view>

using namespace velto;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    diagnostics::MeetingDiagnostics report;
    try {
        report = diagnostics::MeetingDiagnostics::fromJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const diagnostics::DiagnosticsError&) {
        return 0;
    }
    const diagnostics::MeetingDiagnostics clean = report.sanitized();
    const std::string text = clean.toJsonText();
    VELTO_FUZZ_CHECK(diagnostics::MeetingDiagnostics::fromJsonText(text) == clean);
    return 0;
}
