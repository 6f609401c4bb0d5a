#pragma once
// Rewrites a transcribed text so that every run of words that stands for a glossary term, or for
// one of its aliases, becomes the term exactly as the glossary writes it: split words, wrong letter
// case, missing diacritics and slight misspellings are corrected.

#include "transcription/GlossaryTerm.h"

#include <QString>
#include <vector>

namespace velto::transcription::GlossaryCorrection {

// The corrected text; the text unchanged when nothing is recognised.
QString correct(const QString& text, const std::vector<GlossaryTerm>& terms);

// The match key: folded for case and diacritics, dotless i as i, only letters, marks and numbers kept.
QString matchKey(const QString& text);

// Optimal string alignment distance over characters; reports allowance + 1 once it is exceeded.
int editDistance(const std::vector<QString>& a, const std::vector<QString>& b, int allowance);

}  // namespace velto::transcription::GlossaryCorrection
