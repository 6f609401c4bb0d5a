#pragma once
// Soniox replies and how they become transcript lines. Every text message of a Soniox stream holds
// tokens (fragments of words with their times, whether they are final, their language and, in a room,
// a speaker label). The assembler keeps one preview line that is replaced while speech goes on and
// settles it at the provider's endpoints, at sentence ends of lines of 12 s or more and, in a room,
// at speaker changes and pauses of a second.

#include "transcription/TranscriptUpdate.h"
#include "transcription/cloud/RoomSpeakerNumbering.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto::transcription::cloud {

// The time origin of one provider stream: the channel time of its first audio sample.
struct StreamClock {
    double origin = 0;
    [[nodiscard]] double atMilliseconds(std::int64_t milliseconds) const { return origin + double(milliseconds) / 1000.0; }
    [[nodiscard]] double atOffset(double seconds) const { return origin + seconds; }
    bool operator==(const StreamClock&) const = default;
};

// Whether a text's last character may end a sentence (. ? ! and their ideographic, full-width and
// Arabic forms, and the ellipsis).
bool endsWithSentenceEnder(const QString& text);
bool isSentenceEnder(QChar character);

struct SonioxResponse {
    struct Token {
        QString text;
        std::optional<std::int64_t> startMs;
        std::optional<std::int64_t> endMs;
        std::optional<double> confidence;
        bool isFinal = false;
        std::optional<QString> language;
        std::optional<QString> speaker;
        bool operator==(const Token&) const = default;
    };

    std::vector<Token> tokens;
    bool finished = false;
    std::optional<std::int64_t> finalAudioProcMs;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;

    // None when the message is not JSON, or its tokens or "finished" do not read.
    static std::optional<SonioxResponse> decode(const QByteArray& utf8);
};

class SonioxLineAssembler {
public:
    using Token = SonioxResponse::Token;

    SonioxLineAssembler(store::model::AudioChannel channel, StreamClock clock,
                        std::optional<RoomSpeakerNumbering::Stream> speakers = std::nullopt);

    std::vector<TranscriptUpdate> ingest(const std::vector<Token>& tokens, std::optional<std::int64_t> finalAudioProcMs);
    // The line so far as a final update (or the clearing update of a shown preview); empties it.
    std::optional<TranscriptUpdate> flush();

    [[nodiscard]] double confirmedUntil() const { return confirmedUntil_; }

    static QString joinedText(const std::vector<Token>& tokens);
    static std::optional<QString> firstSpeaker(const std::vector<Token>& tokens);
    static std::optional<QString> dominantLanguage(const std::vector<Token>& tokens);

private:
    TranscriptUpdate makeUpdate(const std::vector<Token>& tokens, const QString& text, bool isFinal) const;
    TranscriptUpdate clearing() const;
    std::optional<TranscriptUpdate> preview(const std::vector<Token>& tokens);
    bool startsNewLine(const Token& token) const;
    bool shouldBreak() const;
    void flushInto(std::vector<TranscriptUpdate>& out);

    store::model::AudioChannel channel_;
    StreamClock clock_;
    std::optional<RoomSpeakerNumbering::Stream> speakers_;
    std::vector<Token> finals_;
    std::optional<QString> shown_;
    double confirmedUntil_;
};

}  // namespace velto::transcription::cloud
