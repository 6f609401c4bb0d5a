// An account's glossary as the service sends it or the preferences keep it (the first line: the
// list of terms, or that list as JSON text), and a transcribed text (the rest) corrected with it.
// Terms that decode are written and read back the same; a text without terms stays as it is.
#include "FuzzSupport.h"
#include "transcription/GlossaryCorrection.h"
#include "transcription/GlossaryTerm.h"

#include <nlohmann/json.hpp>

using namespace velto;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QByteArray first = end < 0 ? input : input.left(end);
    const QString text = end < 0 ? QString() : QString::fromUtf8(input.mid(end + 1));

    std::vector<transcription::GlossaryTerm> terms;
    try {
        nlohmann::json stored = nlohmann::json::parse(first.begin(), first.end());
        // The cache as an older version wrote it: the list as JSON text.
        if (stored.is_string()) stored = nlohmann::json::parse(stored.get<std::string>());
        terms = transcription::decodeGlossaryTerms(stored);
    } catch (const std::exception&) {
        terms.clear();
    }
    if (!terms.empty()) VELTO_FUZZ_CHECK(transcription::decodeGlossaryTerms(nlohmann::json::parse(transcription::encodeGlossaryTerms(terms).dump())) == terms);
    VELTO_FUZZ_CHECK(transcription::GlossaryCorrection::correct(text, {}) == text);
    (void)transcription::GlossaryCorrection::correct(text, terms);
    return 0;
}
