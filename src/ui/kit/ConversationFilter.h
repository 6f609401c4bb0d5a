#pragma once
// Which conversations a list shows: every one, meetings only, or voice notes only.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace velto::ui::kit {

enum class ConversationFilter { all, meetings, voiceNotes };

inline constexpr std::array<ConversationFilter, 3> allConversationFilters = {
    ConversationFilter::all, ConversationFilter::meetings, ConversationFilter::voiceNotes};

// "all", "meetings", "voiceNotes".
QString conversationFilterRawValue(ConversationFilter filter);
// Exactly one of the three raw values (case-sensitive), or nothing.
std::optional<ConversationFilter> conversationFilterFromRawValue(const QString& raw);
// "mac.conversations.filter.all", "…meetings", "…voice_notes".
const char* conversationFilterTitleKey(ConversationFilter filter);
// The title key's text in the current language.
QString conversationFilterTitle(ConversationFilter filter);
// Whether the filter keeps an item that is (or is not) a voice note.
bool conversationFilterKeeps(ConversationFilter filter, bool isVoiceNote);

// QML's access: VeltoConversationFilter.All …, with the same rules by number.
class VeltoConversationFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList allCases READ allCases CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)

public:
    enum Filter { All, Meetings, VoiceNotes };
    Q_ENUM(Filter)

    explicit VeltoConversationFilter(QObject* parent = nullptr) : QObject(parent) {}
    QVariantList allCases() const;
    QString accessibilityLabel() const;
    Q_INVOKABLE QString rawValue(int filter) const;
    // The filter of a raw value, or -1 for none.
    Q_INVOKABLE int fromRawValue(const QString& raw) const;
    Q_INVOKABLE QString title(int filter) const;
    Q_INVOKABLE bool keeps(int filter, bool isVoiceNote) const;
};

}  // namespace velto::ui::kit
