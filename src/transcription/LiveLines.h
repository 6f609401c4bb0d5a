#pragma once
// How a consumer turns engine updates into live transcript lines. Each replacement key has at most
// one preview line: later updates of the key replace it, a final settles it, an empty final
// retracts it, an empty preview leaves it as shown. Text is trimmed, counts as empty without a
// letter or digit, and is corrected towards the glossary.

#include "transcription/GlossaryTerm.h"
#include "transcription/TranscriptUpdate.h"

#include <QHash>
#include <QUuid>
#include <optional>
#include <vector>

namespace velto::transcription {

// Trims white space and line breaks, empties text without a letter or digit, then applies the
// glossary correction.
QString cleanedUpdateText(const QString& text, const std::vector<GlossaryTerm>& glossary);

// What to do with one update, given its cleaned text and whether its key's preview line is shown.
enum class UpdateAction {
    drop,         // nothing changes
    append,       // a new line; a preview becomes the key's preview, a final is settled at once
    replace,      // the preview line takes the update; a final forgets the key and settles the line
    remove,       // the preview line is retracted and the key forgotten
};
UpdateAction decideUpdate(bool textIsEmpty, bool isFinal, bool hasPreviewLine);

struct LiveLine {
    QUuid id;
    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    QString text;
    double start = 0;
    double end = 0;
    bool isFinal = false;
    std::optional<QString> language;
    std::optional<QString> speaker;
    bool operator==(const LiveLine&) const = default;
};

struct LiveLineChange {
    UpdateAction action = UpdateAction::drop;
    QUuid lineID;          // the line appended, replaced or removed
    bool settled = false;  // the line became final: store it and hand it on
};

// The live lines of one run, in arrival order, with the preview line of every key.
class LiveLines {
public:
    // Applies one update of the engine serving `source`.
    LiveLineChange apply(const TranscriptUpdate& update, store::model::AudioChannel source,
                         const std::vector<GlossaryTerm>& glossary = {});

    [[nodiscard]] const std::vector<LiveLine>& lines() const { return lines_; }
    [[nodiscard]] const LiveLine* line(const QUuid& id) const;
    [[nodiscard]] std::optional<QUuid> previewLine(const TranscriptUpdate::ReplacementKey& key) const;
    // Removes a line by identifier (a view deleting it); a key previewing it is forgotten.
    bool remove(const QUuid& id);

private:
    std::vector<LiveLine>::iterator find(const QUuid& id);

    std::vector<LiveLine> lines_;
    QHash<TranscriptUpdate::ReplacementKey, QUuid> previews_;
};

}  // namespace velto::transcription
