#include "transcription/CloudStreamOptions.h"

#include "transcription/Glossary.h"
#include "transcription/TextUnicode.h"

#include <QLocale>
#include <QSet>

namespace velto::transcription {

CloudStreamOptions::CloudStreamOptions(const QStringList& hints, const QStringList& givenTerms, QString lang,
                                       bool separates)
    : language(std::move(lang)), separatesSpeakers(separates) {
    QSet<QString> seenHints;
    for (const QString& h : hints) {
        if (h.isEmpty() || seenHints.contains(h)) continue;
        seenHints.insert(h);
        languageHints.push_back(h);
    }
    QStringList all = givenTerms;
    all.push_back(QStringLiteral("Velto"));
    QSet<QString> seenTerms;
    for (const QString& t : all) {
        const QString trimmedTerm = text::trimmed(t);
        if (trimmedTerm.isEmpty()) continue;
        const QString lower = text::lowercased(trimmedTerm);
        if (seenTerms.contains(lower)) continue;
        seenTerms.insert(lower);
        terms.push_back(trimmedTerm);
        if (terms.size() == maxTerms) break;
    }
}

QStringList CloudStreamOptions::systemPreferredLanguages() { return QLocale::system().uiLanguages(); }

CloudStreamOptions CloudStreamOptions::forMeeting(const std::optional<QString>& forcedLanguage,
                                                  MeetingLanguage meeting, const QStringList& glossaryTerms,
                                                  const QStringList& preferredLanguages) {
    QStringList hints;
    if (forcedLanguage) hints.push_back(*forcedLanguage);
    hints.push_back(meeting.rawValue());
    for (const QString& identifier : preferredLanguages) {
        const QLocale locale(identifier);
        if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) continue;
        const QString code = QLocale::languageToCode(locale.language());
        if (MeetingLanguage::fromRawValue(code)) hints.push_back(code);
    }
    return CloudStreamOptions(hints, glossaryTerms, forcedLanguage.value_or(meeting.rawValue()), false);
}

CloudStreamOptions CloudStreamOptions::forMeeting(const std::optional<QString>& forcedLanguage,
                                                  MeetingLanguage meeting, const Glossary& glossary) {
    QStringList terms;
    for (const GlossaryTerm& t : glossary.terms()) terms.push_back(t.term);
    return forMeeting(forcedLanguage, meeting, terms, systemPreferredLanguages());
}

}  // namespace velto::transcription
