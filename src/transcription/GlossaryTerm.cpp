#include "transcription/GlossaryTerm.h"

#include <nlohmann/json.hpp>

namespace velto::transcription {

void to_json(nlohmann::json& j, const GlossaryTerm& term) {
    nlohmann::json aliases = nlohmann::json::array();
    for (const QString& a : term.aliases) aliases.push_back(a.toStdString());
    j = nlohmann::json::object();
    j["term"] = term.term.toStdString();
    j["aliases"] = std::move(aliases);
}

void from_json(const nlohmann::json& j, GlossaryTerm& term) {
    if (!j.is_object()) throw GlossaryTermDecodeError("a glossary term is not an object");
    const auto t = j.find("term");
    const auto a = j.find("aliases");
    if (t == j.end() || !t->is_string()) throw GlossaryTermDecodeError("a glossary term has no \"term\" text");
    if (a == j.end() || !a->is_array()) throw GlossaryTermDecodeError("a glossary term has no \"aliases\" list");
    term.term = QString::fromStdString(t->get<std::string>());
    term.aliases.clear();
    for (const auto& alias : *a) {
        if (!alias.is_string()) throw GlossaryTermDecodeError("a glossary alias is not text");
        term.aliases.push_back(QString::fromStdString(alias.get<std::string>()));
    }
}

std::vector<GlossaryTerm> decodeGlossaryTerms(const nlohmann::json& array) {
    if (!array.is_array()) throw GlossaryTermDecodeError("glossary terms are not a list");
    std::vector<GlossaryTerm> out;
    out.reserve(array.size());
    for (const auto& item : array) out.push_back(item.get<GlossaryTerm>());
    return out;
}

nlohmann::json encodeGlossaryTerms(const std::vector<GlossaryTerm>& terms) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& t : terms) out.push_back(t);
    return out;
}

}  // namespace velto::transcription
