#include "ui/speechmodels/ModelRules.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace velto::ui::speechmodels {

QString languageName(const QString& code) {
    const QLocale locale(code);
    const QLocale::Language language = locale.language();
    const QString name = language == QLocale::AnyLanguage || language == QLocale::C ||
                                 locale.name().section(QLatin1Char('_'), 0, 0) != code
                             ? QString()
                             : QLocale::languageToString(language);
    if (name.isEmpty()) return code.toUpper();
    QStringList words = name.split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty()) word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QString languageName(transcription::MeetingLanguage language) { return languageName(language.rawValue()); }

QString joinNames(const std::vector<transcription::MeetingLanguage>& languages) {
    QStringList names;
    for (const transcription::MeetingLanguage language : languages) names << languageName(language);
    return names.join(QStringLiteral(" \u00B7 "));
}

std::vector<transcription::MeetingLanguage> readyBuiltInLanguages(const ModelsSnapshot& s) {
    std::vector<transcription::MeetingLanguage> ready;
    for (const transcription::MeetingLanguage language : transcription::MeetingLanguage::allCases())
        if (s.builtInLanguage(language).kind == LanguageState::ready) ready.push_back(language);
    return ready;
}

bool contains(const std::vector<transcription::MeetingLanguage>& languages, transcription::MeetingLanguage language) {
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}

bool standardInUse(const ModelsSnapshot& s) {
    return s.selected == transcription::TranscriptionModel::builtIn && !s.prefersCloud && contains(readyBuiltInLanguages(s), s.language);
}

bool standardUseEnabled(const ModelsSnapshot& s) { return !readyBuiltInLanguages(s).empty(); }

bool showsLanguagePicker(const ModelsSnapshot& s) {
    return s.selected == transcription::TranscriptionModel::builtIn && !s.prefersCloud && !readyBuiltInLanguages(s).empty();
}

bool whisperKeepsUpHere(const QString& variant, int processors) {
    const auto known = transcription::ondevice::whisperVariantNamed(variant);
    return !known || transcription::ondevice::whisperCostOn(*known, processors).keepsUp();
}

QString whisperVariantTitle(const QString& variant) {
    QStringList words = variant.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (QString& word : words)
        if (!word.isEmpty() && !(word.size() > 1 && word[0] == QLatin1Char('v') && word[1].isDigit())) word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QString shownWhisperVariant(const ModelsSnapshot& s) {
    const bool installed = s.enhanced.kind == DownloadState::ready && !s.installedVariant.isEmpty();
    return installed ? s.installedVariant : s.offeredVariant;
}

qint64 offeredWhisperBytes(const ModelsSnapshot& s) {
    if (s.enhanced.total > 0) return s.enhanced.total;
    if (s.offeredBytes > 0) return s.offeredBytes;
    const auto known = transcription::ondevice::whisperVariantNamed(s.offeredVariant);
    return known ? transcription::ondevice::whisperVariantInfo(*known).approximateBytes : 0;
}

EnhancedControl enhancedControl(const ModelsSnapshot& s) {
    switch (s.enhanced.kind) {
    case DownloadState::notDownloaded:
    case DownloadState::failed: return s.whisperKeepsUp ? EnhancedControl::download : EnhancedControl::none;
    case DownloadState::downloading:
    case DownloadState::optimizing: return EnhancedControl::none;
    case DownloadState::ready: break;
    }
    // An installed variant too slow for this machine gives way to the one that keeps up.
    if (s.whisperKeepsUp && !whisperKeepsUpHere(s.installedVariant, s.processors) && s.installedVariant != s.offeredVariant)
        return EnhancedControl::download;
    return s.selected == transcription::TranscriptionModel::whisperLargeTurbo && !s.prefersCloud ? EnhancedControl::inUse
                                                                                    : EnhancedControl::use;
}

EnhancedStatus enhancedStatus(const ModelsSnapshot& s) {
    switch (s.enhanced.kind) {
    case DownloadState::downloading: return EnhancedStatus::progress;
    case DownloadState::failed: return EnhancedStatus::failed;
    case DownloadState::optimizing: return EnhancedStatus::preparing;
    default: return EnhancedStatus::none;
    }
}

double downloadFraction(qint64 bytes, qint64 total) {
    const double quotient = double(bytes) / double(std::max<qint64>(total, 1));
    if (!(quotient > 0)) return 0;
    return quotient > 1 ? 1 : quotient;
}

QString visiblePercent(double fraction) {
    const QLocale locale;
    return locale.toString(qint64(std::lround(fraction * 100))) + locale.percent();
}

int spokenPercent(double fraction) { return int(std::trunc(fraction * 100)); }

double fillWidth(double barWidth, double fraction) { return std::max(4.0, barWidth * fraction); }

bool TranscriptionReadiness::isReady() const {
    switch (kind) {
    case Kind::checking: return false;
    case Kind::builtIn: return language.kind == LanguageState::ready;
    case Kind::whisper: return whisper.kind == DownloadState::ready;
    }
    return false;
}

transcription::MeetingLanguage chosenLanguage(const ModelsSnapshot& s) { return s.wantedLanguage.value_or(s.language); }

TranscriptionReadiness readinessOf(const ModelsSnapshot& s) {
    TranscriptionReadiness r;
    const DownloadState& whisper = s.enhanced;
    const transcription::MeetingLanguage chosen = chosenLanguage(s);
    if (s.selected == transcription::TranscriptionModel::whisperLargeTurbo && whisper.kind == DownloadState::ready) {
        r.kind = TranscriptionReadiness::Kind::whisper;
        r.whisper = whisper;
        return r;
    }
    if (s.builtInAvailable && s.builtInLanguage(chosen).kind == LanguageState::unknown) return r;
    if (contains(s.standardLanguages, chosen)) {
        r.kind = TranscriptionReadiness::Kind::builtIn;
        r.language = s.builtInLanguage(chosen);
        return r;
    }
    r.kind = TranscriptionReadiness::Kind::whisper;
    r.whisper = whisper;
    r.fallback = true;
    return r;
}

bool continueEnabled(const ModelsSnapshot& s) { return readinessOf(s).isReady() || !s.builtInAvailable; }

}  // namespace velto::ui::speechmodels
