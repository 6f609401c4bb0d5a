#include "ui/kit/ConversationFilter.h"

#include "core/Strings.h"

namespace velto::ui::kit {

QString conversationFilterRawValue(ConversationFilter filter) {
    switch (filter) {
    case ConversationFilter::all: return QStringLiteral("all");
    case ConversationFilter::meetings: return QStringLiteral("meetings");
    case ConversationFilter::voiceNotes: return QStringLiteral("voiceNotes");
    }
    return {};
}

std::optional<ConversationFilter> conversationFilterFromRawValue(const QString& raw) {
    for (ConversationFilter f : allConversationFilters)
        if (raw == conversationFilterRawValue(f)) return f;
    return std::nullopt;
}

const char* conversationFilterTitleKey(ConversationFilter filter) {
    switch (filter) {
    case ConversationFilter::all: return "mac.conversations.filter.all";
    case ConversationFilter::meetings: return "mac.conversations.filter.meetings";
    case ConversationFilter::voiceNotes: return "mac.conversations.filter.voice_notes";
    }
    return "";
}

QString conversationFilterTitle(ConversationFilter filter) {
    return core::strings::text(conversationFilterTitleKey(filter));
}

bool conversationFilterKeeps(ConversationFilter filter, bool isVoiceNote) {
    switch (filter) {
    case ConversationFilter::all: return true;
    case ConversationFilter::meetings: return !isVoiceNote;
    case ConversationFilter::voiceNotes: return isVoiceNote;
    }
    return false;
}

namespace {
std::optional<ConversationFilter> byNumber(int f) {
    if (f < 0 || f >= int(allConversationFilters.size())) return std::nullopt;
    return static_cast<ConversationFilter>(f);
}
}  // namespace

QVariantList VeltoConversationFilter::allCases() const {
    QVariantList out;
    for (ConversationFilter f : allConversationFilters) out << int(f);
    return out;
}

QString VeltoConversationFilter::accessibilityLabel() const {
    return core::strings::text("mac.conversations.filter.label");
}

QString VeltoConversationFilter::rawValue(int filter) const {
    const auto f = byNumber(filter);
    return f ? conversationFilterRawValue(*f) : QString();
}

int VeltoConversationFilter::fromRawValue(const QString& raw) const {
    const auto f = conversationFilterFromRawValue(raw);
    return f ? int(*f) : -1;
}

QString VeltoConversationFilter::title(int filter) const {
    const auto f = byNumber(filter);
    return f ? conversationFilterTitle(*f) : QString();
}

bool VeltoConversationFilter::keeps(int filter, bool isVoiceNote) const {
    const auto f = byNumber(filter);
    return f && conversationFilterKeeps(*f, isVoiceNote);
}

}  // namespace velto::ui::kit
