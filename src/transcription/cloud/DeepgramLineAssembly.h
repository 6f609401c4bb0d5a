#pragma once
// Deepgram replies and how they become transcript lines. "Results" messages carry a transcript for
// a stretch of audio, first as revised interim results, then final, with a flag at the end of an
// utterance. The assembler keeps one preview line and settles it at utterance ends and at sentence
// ends of lines of 12 s or more.

#include "transcription/TranscriptUpdate.h"
#include "transcription/cloud/SonioxLineAssembly.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace velto::transcription::cloud {

struct DeepgramMessage {
    struct Word {
        QString word;
        double start = 0;
        double end = 0;
    };
    struct Alternative {
        QString transcript;
        std::optional<std::vector<Word>> words;
    };
    struct Channel {
        std::vector<Alternative> alternatives;
    };

    std::optional<QString> type;
    std::optional<bool> isFinal;
    std::optional<bool> speechFinal;
    std::optional<double> start;
    std::optional<double> duration;
    std::optional<Channel> channel;

    // None when the message is not a JSON object or a listed key holds the wrong type.
    static std::optional<DeepgramMessage> decode(const QByteArray& utf8);
};

class DeepgramLineAssembler {
public:
    struct Part {
        QString text;
        double start = 0;
        double end = 0;
    };

    DeepgramLineAssembler(store::model::AudioChannel channel, StreamClock clock, std::optional<QString> language);

    std::vector<TranscriptUpdate> ingest(const DeepgramMessage& message);
    std::optional<TranscriptUpdate> flush();

    [[nodiscard]] double confirmedUntil() const { return confirmedUntil_; }

private:
    TranscriptUpdate lineUpdate(const std::vector<Part>& parts, bool isFinal) const;
    TranscriptUpdate clearing() const;
    std::optional<TranscriptUpdate> preview(const std::vector<Part>& parts);
    bool shouldBreak() const;

    store::model::AudioChannel channel_;
    StreamClock clock_;
    std::optional<QString> language_;
    std::vector<Part> finals_;
    std::optional<QString> shown_;
    double confirmedUntil_;
};

}  // namespace velto::transcription::cloud
