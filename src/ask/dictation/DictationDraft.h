#pragma once
// DictationDraft: merges a dictation's transcript updates into the composer's text. What the user
// typed (`head`) is never rewritten; dictated passages follow it, one line per stream passage in
// order of first arrival, a preview replaced in place until its final settles it. When the user
// edits the dictated part, everything shown becomes typed text, and a stream whose preview was
// showing then adds only what follows that preview. Lengths count user-perceived characters.
#include "transcription/TranscriptUpdate.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto::ask::dictation {

struct DictationDraft {
    struct Line {
        std::optional<QUuid> stream;
        QString text;
        bool isFinal = false;
        bool operator==(const Line&) const = default;
    };

    QString head;
    QString dictated;
    std::vector<Line> lines;
    // Keyed by stream; the absent stream is a key of its own (std::nullopt orders first).
    std::map<std::optional<QUuid>, QString> alreadyShown;

    // Adopts `composer`, merges the update and returns the new composer text (head + dictated).
    // `clean` is called exactly once.
    QString apply(const transcription::TranscriptUpdate& update, const QString& composer,
                  const std::function<QString(const QString&)>& clean);

    bool operator==(const DictationDraft&) const = default;
};

}  // namespace velto::ask::dictation
