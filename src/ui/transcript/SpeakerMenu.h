#pragma once
// The speaker label of a line or passage under correction and its menu. The menu changes nothing
// itself: a direct choice goes to `assign`, a request for the people picker or the naming form to
// `pick`, both set by the owner. PickerPurpose says which sheet the owner shows.

#include "store/model/MeetingTranscript.h"
#include "transcript/TranscriptCorrections.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace velto::ui::transcript {

// The correction views speak of the transcript library's choices, failures and save path.
using velto::transcript::CorrectionError;
using velto::transcript::SpeakerChoice;
using velto::transcript::TranscriptCorrections;

// What the owner of a speaker menu presents: the people picker for the line (or passage) or for a
// speaker, or the naming form for an unnamed voice. Owners show one sheet per identifier.
struct PickerPurpose {
    enum class Kind { line, speaker, voice };
    Kind kind = Kind::line;
    QString id;    // speaker, voice
    QString name;  // speaker: its stored name

    static PickerPurpose line() { return {}; }
    static PickerPurpose speaker(QString id, QString name) { return {Kind::speaker, std::move(id), std::move(name)}; }
    static PickerPurpose voice(QString id) { return {Kind::voice, std::move(id), {}}; }
    // "line", "speaker-<id>", "voice-<id>".
    [[nodiscard]] QString identifier() const;
    [[nodiscard]] bool showsPeoplePicker() const { return kind != Kind::voice; }
    friend bool operator==(const PickerPurpose&, const PickerPurpose&) = default;
};
size_t qHash(const PickerPurpose& purpose, size_t seed = 0);

struct SpeakerMenuItem {
    enum class Kind { heading, choice, divider, pick };
    Kind kind = Kind::heading;
    QString title;
    QString symbol;
    bool isCurrent = false;               // choice: the speaker the line has now
    std::optional<SpeakerChoice> choice;  // choice
    std::optional<PickerPurpose> purpose; // pick
};

// The menu's items for a transcript and the current speaker key: the heading, "me", the listed
// speakers, "others", a divider, "someone else" and at most one naming item.
std::vector<SpeakerMenuItem> speakerMenuItems(const store::model::MeetingTranscript& transcript, const QString& speakerKey);

class SpeakerMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its line or passage")
    Q_PROPERTY(QString speakerName READ speakerName NOTIFY changed)
    Q_PROPERTY(QString speakerKey READ speakerKey NOTIFY changed)
    // Each entry: {kind: "heading" | "choice" | "divider" | "pick", title, symbol, checked}.
    Q_PROPERTY(QVariantList items READ itemsForView NOTIFY changed)

public:
    explicit SpeakerMenuModel(QObject* parent = nullptr) : QObject(parent) {}

    void setSpeaker(const store::model::MeetingTranscript& transcript, const QString& key, const QString& name);
    std::function<void(SpeakerChoice)> assign;
    std::function<void(PickerPurpose)> pick;

    [[nodiscard]] const QString& speakerName() const { return name_; }
    [[nodiscard]] const QString& speakerKey() const { return key_; }
    [[nodiscard]] const std::vector<SpeakerMenuItem>& items() const { return items_; }
    [[nodiscard]] QVariantList itemsForView() const;

    // Activates the item at the index: the current speaker's item and the heading do nothing.
    Q_INVOKABLE void activate(int index);

signals:
    void changed();

private:
    QString key_;
    QString name_;
    std::vector<SpeakerMenuItem> items_;
};

}  // namespace velto::ui::transcript
