#include "transcription/MeetingLanguage.h"

#include <nlohmann/json.hpp>

namespace velto::transcription {
namespace {

struct LanguageRow {
    const char16_t* code;
    const char16_t* locale;
};

constexpr LanguageRow languageRows[] = {
    {u"en", u"en-US"}, {u"zh", u"zh-CN"}, {u"nl", u"nl-NL"}, {u"fr", u"fr-FR"}, {u"de", u"de-DE"},
    {u"hu", u"hu-HU"}, {u"it", u"it-IT"}, {u"ja", u"ja-JP"}, {u"fa", u"fa-IR"}, {u"pl", u"pl-PL"},
    {u"pt", u"pt-BR"}, {u"es", u"es-ES"}, {u"tr", u"tr-TR"},
};

// One name per model, the same the recorder stores as the meeting's transcriber.
constexpr const char16_t* modelRawValues[] = {
    u"apple-speechtranscriber",
    u"velto-whisper-large-v3-turbo",
};
// What earlier builds stored for the Whisper model ("models.selected"): still read as it.
constexpr const char16_t* formerWhisperRawValue = u"whisper-large-v3-v20240930_turbo";

}  // namespace detail

const std::array<MeetingLanguage, 13>& MeetingLanguage::allCases() {
    static const std::array<MeetingLanguage, 13> cases{english, chinese, dutch,  french,     german,  hungarian, italian,
                                                       japanese, persian, polish, portuguese, spanish, turkish};
    return cases;
}

std::optional<MeetingLanguage> MeetingLanguage::fromRawValue(const QString& code) {
    for (MeetingLanguage l : allCases()) {
        if (l.rawValue() == code) return l;
    }
    return std::nullopt;
}

QString MeetingLanguage::rawValue() const { return QString::fromUtf16(languageRows[value].code); }
QString MeetingLanguage::localeIdentifier() const { return QString::fromUtf16(languageRows[value].locale); }

const std::array<TranscriptionModel, 2>& TranscriptionModel::allCases() {
    static const std::array<TranscriptionModel, 2> cases{builtIn, whisperLargeTurbo};
    return cases;
}

std::optional<TranscriptionModel> TranscriptionModel::fromRawValue(const QString& raw) {
    for (TranscriptionModel m : allCases()) {
        if (m.rawValue() == raw) return m;
    }
    if (raw == QString::fromUtf16(formerWhisperRawValue)) return whisperLargeTurbo;
    return std::nullopt;
}

QString TranscriptionModel::rawValue() const { return QString::fromUtf16(modelRawValues[value]); }

namespace detail {

template <class T>
T decodeRawValue(const nlohmann::json& j, const char* what) {
    if (!j.is_string()) throw UnknownRawValueError(std::string(what) + " is not text");
    const std::string text = j.get<std::string>();
    if (auto value = T::fromRawValue(QString::fromStdString(text))) return *value;
    throw UnknownRawValueError(std::string("unknown ") + what + " \"" + text + "\"");
}

}  // namespace detail

}  // namespace velto::transcription

void nlohmann::adl_serializer<velto::transcription::MeetingLanguage>::to_json(nlohmann::json& j, velto::transcription::MeetingLanguage language) {
    j = language.rawValue().toStdString();
}
velto::transcription::MeetingLanguage nlohmann::adl_serializer<velto::transcription::MeetingLanguage>::from_json(const nlohmann::json& j) {
    return velto::transcription::detail::decodeRawValue<velto::transcription::MeetingLanguage>(j, "meeting language");
}
void nlohmann::adl_serializer<velto::transcription::TranscriptionModel>::to_json(nlohmann::json& j, velto::transcription::TranscriptionModel model) {
    j = model.rawValue().toStdString();
}
velto::transcription::TranscriptionModel nlohmann::adl_serializer<velto::transcription::TranscriptionModel>::from_json(const nlohmann::json& j) {
    return velto::transcription::detail::decodeRawValue<velto::transcription::TranscriptionModel>(j, "transcription model");
}
