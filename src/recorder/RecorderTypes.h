#pragma once
// The values the meeting recorder publishes: its state, the kind of recording, a live line.
#include "store/model/Transcript.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace velto::recorder {

// Where the recorder is in its life cycle.
struct RecorderState {
    enum class Kind { recording, failed, idle, preparing, finishing };
    Kind kind = Kind::idle;
    QDateTime startedAt;  // recording
    QString message;      // failed

    static RecorderState idle() { return {}; }
    static RecorderState preparing() { return {Kind::preparing, {}, {}}; }
    static RecorderState finishing() { return {Kind::finishing, {}, {}}; }
    static RecorderState recording(QDateTime startedAt) { return {Kind::recording, std::move(startedAt), {}}; }
    static RecorderState failed(QString message) { return {Kind::failed, {}, std::move(message)}; }

    // The same case with equal payloads.
    bool operator==(const RecorderState& other) const {
        if (kind != other.kind) return false;
        if (kind == Kind::recording) return startedAt == other.startedAt;
        if (kind == Kind::failed) return message == other.message;
        return true;
    }
};

enum class RecordingKind { meeting, voiceNote };

// One live transcript line.
struct Line {
    QUuid id;
    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    QString text;
    double start = 0;
    double end = 0;
    bool isFinal = false;
    std::optional<QString> speaker;
    std::optional<QString> language;
    std::optional<QString> speakerId;
    bool isHidden = false;

    bool operator==(const Line&) const = default;

    // The transcript display's grouping keys: channel·speaker·speaker id·language, and the same
    // without the language (a missing value stands as empty text).
    [[nodiscard]] QString passageKey() const;
    [[nodiscard]] QString passageKeyWithoutLanguage() const;
};

// Whether a text holds a letter, mark or number of any script.
[[nodiscard]] bool containsAlphanumeric(const QString& text);

}  // namespace velto::recorder
