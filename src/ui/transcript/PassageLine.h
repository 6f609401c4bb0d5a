#pragma once
// What a line type gives the transcript views: a live line has an identity, a text, a finality
// and a presentation key (a value that changes whenever its row must look different for another
// reason than those three); a passage line adds its time span, the key that lets consecutive
// lines join one passage (it includes the language) and the key of who speaks (it does not).
// Keys join their parts with "·" (U+00B7); an absent value stands as empty text.
//
// A line type conforms through a specialisation of LineTraits; the recorder's lines conform here,
// other line types next to their own definition.

#include "recorder/RecorderTypes.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <concepts>

namespace velto::ui::transcript {

inline const QChar keySeparator{0x00B7};

inline QString joinKey(const QStringList& parts) { return parts.join(keySeparator); }
inline QString boolKey(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

template <typename L>
struct LineTraits;  // id, text, isFinal, presentationKey, start, end, passageKey, turnKey

template <typename L>
concept LiveTranscriptLine = requires(const L& line) {
    { LineTraits<L>::id(line) } -> std::convertible_to<QUuid>;
    { LineTraits<L>::text(line) } -> std::convertible_to<QString>;
    { LineTraits<L>::isFinal(line) } -> std::convertible_to<bool>;
    { LineTraits<L>::presentationKey(line) } -> std::convertible_to<QString>;
};

template <typename L>
concept PassageLine = LiveTranscriptLine<L> && requires(const L& line) {
    { LineTraits<L>::start(line) } -> std::convertible_to<double>;
    { LineTraits<L>::end(line) } -> std::convertible_to<double>;
    { LineTraits<L>::passageKey(line) } -> std::convertible_to<QString>;
    { LineTraits<L>::turnKey(line) } -> std::convertible_to<QString>;
};

// The recorder's line: presentation by its id; passages by channel, speaker, speaker id and
// language; turns by the same without the language.
template <>
struct LineTraits<recorder::Line> {
    static QUuid id(const recorder::Line& l) { return l.id; }
    static const QString& text(const recorder::Line& l) { return l.text; }
    static bool isFinal(const recorder::Line& l) { return l.isFinal; }
    static QString presentationKey(const recorder::Line& l) { return l.id.toString(QUuid::WithoutBraces); }
    static double start(const recorder::Line& l) { return l.start; }
    static double end(const recorder::Line& l) { return l.end; }
    static QString passageKey(const recorder::Line& l) { return l.passageKey(); }
    static QString turnKey(const recorder::Line& l) { return l.passageKeyWithoutLanguage(); }
    // Equal passage keys, field by field.
    static bool samePassage(const recorder::Line& a, const recorder::Line& b) {
        return a.channel == b.channel && a.speaker.value_or(QString()) == b.speaker.value_or(QString()) &&
               a.speakerId.value_or(QString()) == b.speakerId.value_or(QString()) &&
               a.language.value_or(QString()) == b.language.value_or(QString());
    }
};

static_assert(PassageLine<recorder::Line>);

}  // namespace velto::ui::transcript
