#pragma once
// One custom term of an account's glossary, with the other forms that stand for it.
// JSON: {"term": "...", "aliases": ["..."]}, both keys required.

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <vector>

namespace velto::transcription {

struct GlossaryTerm {
    QString term;
    QStringList aliases;
    bool operator==(const GlossaryTerm&) const = default;
};

// Raised by decoding when a key is missing or of another type.
struct GlossaryTermDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void to_json(nlohmann::json& j, const GlossaryTerm& term);
void from_json(const nlohmann::json& j, GlossaryTerm& term);

// Decodes a JSON array of terms; throws GlossaryTermDecodeError on any malformed entry.
std::vector<GlossaryTerm> decodeGlossaryTerms(const nlohmann::json& array);
nlohmann::json encodeGlossaryTerms(const std::vector<GlossaryTerm>& terms);

}  // namespace velto::transcription
