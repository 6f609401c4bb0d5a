#include "ui/transcript/TranscriptScripts.h"

#include "transcription/LanguageScript.h"

namespace velto::ui::transcript {

bool TranscriptScripts::isRightToLeft(const QString& text) {
    const auto script = transcription::LanguageScript::detect(text);
    return script && script->isRightToLeft();
}

}  // namespace velto::ui::transcript
