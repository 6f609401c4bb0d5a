#pragma once
// What a meeting is transcribed in (the language the user says it is held in) and with (the
// on-device speech model). Both are stored in preferences as their raw values.

#include <QHash>
#include <QLocale>
#include <QString>
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>

namespace velto::transcription {

struct MeetingLanguage {
    enum Value { english, chinese, dutch, french, german, hungarian, italian, japanese, persian, polish,
                 portuguese, spanish, turkish };

    constexpr MeetingLanguage(Value v) : value(v) {}  // NOLINT: a language is its case
    constexpr operator Value() const { return value; }

    // The thirteen cases in declaration order.
    static const std::array<MeetingLanguage, 13>& allCases();
    // Exactly the thirteen two-letter codes, case-sensitively; anything else gives none.
    static std::optional<MeetingLanguage> fromRawValue(const QString& code);

    // The two-letter code: raw value and identifier.
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    // The locale the built-in recogniser is given ("en-US", "pt-BR" …).
    [[nodiscard]] QString localeIdentifier() const;
    [[nodiscard]] QLocale locale() const { return QLocale(localeIdentifier()); }

    Value value;
};

struct TranscriptionModel {
    enum Value { builtIn, whisperLargeTurbo };

    constexpr TranscriptionModel(Value v) : value(v) {}  // NOLINT: a model is its case
    constexpr operator Value() const { return value; }

    static const std::array<TranscriptionModel, 2>& allCases();
    // The two raw values (and the Whisper name earlier builds stored); anything else gives none
    // (the caller falls back to its default).
    static std::optional<TranscriptionModel> fromRawValue(const QString& raw);

    // Persisted and written into stored transcripts: never change these texts.
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }

    Value value;
};

// Both are encoded and decoded as their raw value; decoding another text raises this error.
struct UnknownRawValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline size_t qHash(MeetingLanguage language, size_t seed = 0) { return ::qHash(language.rawValue(), seed); }
inline size_t qHash(TranscriptionModel model, size_t seed = 0) { return ::qHash(model.rawValue(), seed); }

}  // namespace velto::transcription

template <>
struct nlohmann::adl_serializer<velto::transcription::MeetingLanguage> {
    static void to_json(nlohmann::json& j, velto::transcription::MeetingLanguage language);
    static velto::transcription::MeetingLanguage from_json(const nlohmann::json& j);
};

template <>
struct nlohmann::adl_serializer<velto::transcription::TranscriptionModel> {
    static void to_json(nlohmann::json& j, velto::transcription::TranscriptionModel model);
    static velto::transcription::TranscriptionModel from_json(const nlohmann::json& j);
};
