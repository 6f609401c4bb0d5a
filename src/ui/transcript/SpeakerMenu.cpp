#include "ui/transcript/SpeakerMenu.h"

#include "core/Strings.h"

namespace velto::ui::transcript {

using store::model::MeetingTranscript;

QString PickerPurpose::identifier() const {
    switch (kind) {
    case Kind::line: return QStringLiteral("line");
    case Kind::speaker: return QStringLiteral("speaker-") + id;
    case Kind::voice: return QStringLiteral("voice-") + id;
    }
    return {};
}

size_t qHash(const PickerPurpose& purpose, size_t seed) {
    return qHashMulti(seed, static_cast<int>(purpose.kind), purpose.id, purpose.name);
}

std::vector<SpeakerMenuItem> speakerMenuItems(const MeetingTranscript& transcript, const QString& speakerKey) {
    using Item = SpeakerMenuItem;
    std::vector<Item> items;
    items.push_back({Item::Kind::heading, core::strings::text("mac.transcript.speaker_menu.title"), {}, false, {}, {}});
    const auto choice = [&](QString title, const QString& key, SpeakerChoice c) {
        const bool current = key == speakerKey;
        items.push_back({Item::Kind::choice, std::move(title), current ? QStringLiteral("checkmark") : QStringLiteral("person"),
                         current, std::move(c), {}});
    };
    choice(core::strings::text("mac.transcript.speaker_menu.me"), QStringLiteral("me"), SpeakerChoice::me());
    const auto listed = transcript.namedSpeakers();
    for (const auto& speaker : listed)
        choice(store::model::SpeakerLabel::localizedName(speaker.name), speaker.id, SpeakerChoice::speaker(speaker.id));
    choice(core::strings::text("mac.transcript.speaker_menu.others"), QStringLiteral("others"), SpeakerChoice::others());
    items.push_back({Item::Kind::divider, {}, {}, false, {}, {}});
    items.push_back({Item::Kind::pick, core::strings::text("mac.transcript.speaker_menu.someone_else"),
                     QStringLiteral("person.badge.plus"), false, {}, PickerPurpose::line()});
    if (transcript.isUnnamedRoomSpeaker(speakerKey)) {
        items.push_back({Item::Kind::pick, core::strings::text("mac.transcript.speaker_menu.name_this"), QStringLiteral("pencil"),
                         false, {}, PickerPurpose::voice(speakerKey)});
    } else {
        for (const auto& speaker : listed) {
            if (speaker.id != speakerKey) continue;
            items.push_back({Item::Kind::pick,
                             core::strings::format("mac.transcript.speaker_menu.rename", {store::model::SpeakerLabel::localizedName(speaker.name)}),
                             QStringLiteral("pencil"), false, {}, PickerPurpose::speaker(speaker.id, speaker.name)});
            break;
        }
    }
    return items;
}

void SpeakerMenuModel::setSpeaker(const MeetingTranscript& transcript, const QString& key, const QString& name) {
    key_ = key;
    name_ = name;
    items_ = speakerMenuItems(transcript, key);
    emit changed();
}

QVariantList SpeakerMenuModel::itemsForView() const {
    QVariantList out;
    for (const auto& item : items_) {
        QString kind;
        switch (item.kind) {
        case SpeakerMenuItem::Kind::heading: kind = QStringLiteral("heading"); break;
        case SpeakerMenuItem::Kind::choice: kind = QStringLiteral("choice"); break;
        case SpeakerMenuItem::Kind::divider: kind = QStringLiteral("divider"); break;
        case SpeakerMenuItem::Kind::pick: kind = QStringLiteral("pick"); break;
        }
        out.push_back(QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("title"), item.title},
                                  {QStringLiteral("symbol"), item.symbol}, {QStringLiteral("checked"), item.isCurrent}});
    }
    return out;
}

void SpeakerMenuModel::activate(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    const SpeakerMenuItem item = items_[static_cast<size_t>(index)];
    if (item.choice && !item.isCurrent) {
        if (assign) assign(*item.choice);
    } else if (item.purpose) {
        if (pick) pick(*item.purpose);
    }
}

}  // namespace velto::ui::transcript
