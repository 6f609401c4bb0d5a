#pragma once
// One channel's steady language over the languages detected chunk by chunk. A language locks once
// enough speech agrees (3 s over at least 2 chunks); a short chunk in another language is decoded
// again in the locked one; the lock moves only after another language held 6 s over 2 chunks;
// a forced language decides every chunk.

#include <QString>
#include <optional>
#include <variant>

namespace velto::transcription {

struct LanguageLock {
    struct Candidate {
        QString language;
        double seconds = 0;
        int chunks = 0;
        bool operator==(const Candidate&) const = default;
    };

    // Accept the chunk's text, labelled with this language.
    struct Keep {
        QString language;
        bool operator==(const Keep&) const = default;
    };
    // Decode the chunk again with this language forced.
    struct Redecode {
        QString language;
        bool operator==(const Redecode&) const = default;
    };
    using Verdict = std::variant<Keep, Redecode>;

    std::optional<QString> locked;
    std::optional<QString> forced;
    std::optional<Candidate> candidate;

    LanguageLock() = default;
    explicit LanguageLock(std::optional<QString> language) : locked(language), forced(std::move(language)) {}

    // The same as a new lock with that language; none returns to detection from nothing.
    void force(std::optional<QString> language) { *this = LanguageLock(std::move(language)); }

    // Records one decoded chunk of `seconds` detected as `detected` and says what to do with it.
    Verdict observe(const QString& detected, double seconds);

    bool operator==(const LanguageLock&) const = default;

    static constexpr double shortChunkSeconds = 2;
    static constexpr double firstLockSeconds = 3;
    static constexpr double moveLockSeconds = 6;
    static constexpr int lockChunks = 2;
};

}  // namespace velto::transcription
