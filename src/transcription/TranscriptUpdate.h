#pragma once
// What a transcription engine reports: one update of one line. A preview is replaced by later
// updates of the same replacement key; a final settles the line; an empty final retracts a shown
// preview. Times are seconds on the meeting's timeline.

#include "store/model/Transcript.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace velto::transcription {

struct TranscriptUpdate {
    // Names one preview place: the emitting engine's channel, the update's channel and its stream.
    struct ReplacementKey {
        store::model::AudioChannel source;
        store::model::AudioChannel channel;
        std::optional<QUuid> streamID;
        bool operator==(const ReplacementKey&) const = default;
    };

    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    QString text;
    double start = 0;
    double end = 0;
    bool isFinal = false;
    std::optional<QString> language;
    std::optional<QString> speaker;
    std::optional<QUuid> streamID;

    TranscriptUpdate() = default;
    TranscriptUpdate(store::model::AudioChannel channel, QString text, double start, double end, bool isFinal,
                     std::optional<QString> language = std::nullopt, std::optional<QString> speaker = std::nullopt)
        : channel(channel), text(std::move(text)), start(start), end(end), isFinal(isFinal),
          language(std::move(language)), speaker(std::move(speaker)) {}

    [[nodiscard]] TranscriptUpdate shifted(double offset) const {
        TranscriptUpdate copy = *this;
        copy.start += offset;
        copy.end += offset;
        return copy;
    }
    [[nodiscard]] TranscriptUpdate withChannel(store::model::AudioChannel other) const {
        TranscriptUpdate copy = *this;
        copy.channel = other;
        return copy;
    }
    [[nodiscard]] TranscriptUpdate withStreamID(const QUuid& id) const {
        TranscriptUpdate copy = *this;
        copy.streamID = id;
        return copy;
    }
    // The key under `source`, the channel of the engine that emitted the update.
    [[nodiscard]] ReplacementKey replacementKey(store::model::AudioChannel source) const { return {source, channel, streamID}; }

    bool operator==(const TranscriptUpdate&) const = default;
};

// Mixes in source, channel, then 0 for an absent stream or 1 followed by the stream's identifier.
size_t qHash(const TranscriptUpdate::ReplacementKey& key, size_t seed = 0) noexcept;

}  // namespace velto::transcription

template <>
struct std::hash<velto::transcription::TranscriptUpdate::ReplacementKey> {
    size_t operator()(const velto::transcription::TranscriptUpdate::ReplacementKey& key) const noexcept { return velto::transcription::qHash(key); }
};
