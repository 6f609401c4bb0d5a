#pragma once
// The English name under which a language code is shown ("de" → "German", "pt" → "Portuguese"),
// whatever the interface language: every word capitalised, the code in upper case when the
// locale data knows no name for it.

#include <QString>

namespace velto::transcription {

QString englishLanguageName(const QString& code);

}  // namespace velto::transcription
