#include "transcription/LanguageNames.h"

#include <QStringList>

#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace velto::transcription {

QString englishLanguageName(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return trimmed;
    const QByteArray id = trimmed.toUtf8();
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(id.constData(), "en", buffer, int32_t(std::size(buffer)), &status);
    // Without data for the code the library answers the code itself and says it used a default.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0) return trimmed.toUpper();
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
    if (name.compare(trimmed, Qt::CaseInsensitive) == 0) return trimmed.toUpper();
    QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

}  // namespace velto::transcription
