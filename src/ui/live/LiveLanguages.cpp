#include "ui/live/LiveLanguages.h"

#include "core/Strings.h"
#include "transcription/LanguageNames.h"
#include "transcription/MeetingLanguage.h"

namespace velto::ui::live {

QStringList LiveLanguages::codes() {
    QStringList out;
    for (transcription::MeetingLanguage language : transcription::MeetingLanguage::allCases()) out << language.rawValue();
    return out;
}

QString LiveLanguages::englishName(const QString& code) { return transcription::englishLanguageName(code); }

QString LiveLanguages::listeningTitle(const QString& label) {
    if (label.isEmpty()) return core::strings::text("mac.panel.listening.label");
    return core::strings::substitute(core::strings::text("mac.panel.listening.label_with_language"), {label});
}

}  // namespace velto::ui::live
