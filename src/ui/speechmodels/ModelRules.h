#pragma once
// The rules of the on-device model rows, the download progress block and the readiness screen,
// as plain functions of a library snapshot, so that each table can be checked case by case.
#include "ui/speechmodels/ModelsPorts.h"

#include <QString>
#include <vector>

namespace velto::ui::speechmodels {

// --- languages
// The English name of the language's code, each word capitalised; the code in upper case when
// the platform has no name for it.
QString languageName(const QString& code);
QString languageName(transcription::MeetingLanguage language);
// Names joined by a space, a middle dot and a space.
QString joinNames(const std::vector<transcription::MeetingLanguage>& languages);
// The languages whose built-in state is ready, in declaration order.
std::vector<transcription::MeetingLanguage> readyBuiltInLanguages(const ModelsSnapshot& s);
bool contains(const std::vector<transcription::MeetingLanguage>& languages, transcription::MeetingLanguage language);

// --- the on-device model rows
// The standard row's trailing control: the in-use text, else the use button.
bool standardInUse(const ModelsSnapshot& s);
bool standardUseEnabled(const ModelsSnapshot& s);
bool showsLanguagePicker(const ModelsSnapshot& s);
// Whether live decoding with a Whisper variant (by its folder's name) keeps up with a two-sided
// call on this many processors; true for a variant this build does not know.
bool whisperKeepsUpHere(const QString& variant, int processors);
// A variant's folder name as people read it: "large-v3-turbo" → "Large v3 Turbo".
QString whisperVariantTitle(const QString& variant);
// The Whisper variant the rows name: the installed one once it is ready, else the one a download
// fetches.
QString shownWhisperVariant(const ModelsSnapshot& s);
// The size of the download on offer: the hub's total once known, else its pinned size, else the
// size whisper.cpp gives for the offered variant (0 for a variant this build does not know).
qint64 offeredWhisperBytes(const ModelsSnapshot& s);
// The enhanced row's control: download when nothing is installed (none when no variant keeps up
// here) or when the installed variant is too slow here and another keeps up.
enum class EnhancedControl { download, none, inUse, use };
EnhancedControl enhancedControl(const ModelsSnapshot& s);
enum class EnhancedStatus { none, progress, failed, preparing };
EnhancedStatus enhancedStatus(const ModelsSnapshot& s);

// --- the download progress block
// Bytes over the greater of total and 1, clamped to [0, 1].
double downloadFraction(qint64 bytes, qint64 total);
// The fraction as a whole percentage, rounded, in the current locale ("100%").
QString visiblePercent(double fraction);
// The fraction × 100, truncated toward zero.
int spokenPercent(double fraction);
// The fill's width in a bar: the bar's share, never under 4.
double fillWidth(double barWidth, double fraction);

// --- the readiness screen
struct TranscriptionReadiness {
    enum class Kind { checking, builtIn, whisper };
    Kind kind = Kind::checking;
    LanguageState language;  // builtIn
    DownloadState whisper;   // whisper
    bool fallback = false;   // whisper: used because the built-in recogniser cannot serve
    [[nodiscard]] bool isReady() const;
    bool operator==(const TranscriptionReadiness&) const = default;
};
// The wanted language when there is one, else the meeting language.
transcription::MeetingLanguage chosenLanguage(const ModelsSnapshot& s);
TranscriptionReadiness readinessOf(const ModelsSnapshot& s);
// Continue: ready, or at any time without the built-in recogniser.
bool continueEnabled(const ModelsSnapshot& s);

}  // namespace velto::ui::speechmodels
