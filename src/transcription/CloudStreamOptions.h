#pragma once
// What one cloud speech stream asks of its provider. Every value is made by the constructor, which
// normalises the lists: hints without empties or repeats, terms trimmed, without empties or
// case-insensitive repeats, with the product's own name added, at most 500.

#include "transcription/MeetingLanguage.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto::transcription {

class Glossary;

struct CloudStreamOptions {
    static constexpr qsizetype maxTerms = 500;

    CloudStreamOptions(const QStringList& languageHints, const QStringList& terms, QString language,
                       bool separatesSpeakers);

    // The options of a meeting's stream: hints are the forced language, the meeting language, then the
    // user's preferred languages that are meeting languages; terms are the glossary's terms (not
    // aliases); the language is the forced one or the meeting's; no speaker separation.
    static CloudStreamOptions forMeeting(const std::optional<QString>& forcedLanguage, MeetingLanguage meeting,
                                         const Glossary& glossary);
    // The same with the terms and the preferred languages (locale identifiers) given.
    static CloudStreamOptions forMeeting(const std::optional<QString>& forcedLanguage, MeetingLanguage meeting,
                                         const QStringList& glossaryTerms, const QStringList& preferredLanguages);

    // The system's preferred languages as locale identifiers, most preferred first.
    static QStringList systemPreferredLanguages();

    QStringList languageHints;
    QStringList terms;
    QString language;
    bool separatesSpeakers = false;

    bool operator==(const CloudStreamOptions&) const = default;
};

}  // namespace velto::transcription
