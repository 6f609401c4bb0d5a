#include "speakers/SpeakerName.h"

#include "core/Strings.h"

namespace velto::speakers {

QString foldCaseAndMarks(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        folded.append(c);
    }
    return folded.toCaseFolded();
}

std::optional<QString> normalizedSpeakerName(const QString& name, const std::optional<QString>& meLabel) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QString label = meLabel ? *meLabel : core::strings::text("core.transcript.speaker.me");
    const QString key = foldCaseAndMarks(trimmed);
    if (key == foldCaseAndMarks(QStringLiteral("Me"))) return QStringLiteral("Me");
    if (!label.trimmed().isEmpty() && key == foldCaseAndMarks(label.trimmed())) return QStringLiteral("Me");
    return trimmed;
}

}  // namespace velto::speakers
