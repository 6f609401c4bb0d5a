#pragma once
// What the walks say into a call and how they recognise it on screen: two sentences with no
// content word in common (one for the microphone, one for the speaker), and whether a text that
// the built-in recogniser made of one holds enough of its words.
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace velto::test::e2e {

// Chosen among sentences said by espeak-ng's voice and fed to the built-in recogniser offline, as the
// walks say them: both are made out well enough even as a fresh decoder's first utterance, which
// the recogniser hears worst (a channel's first sentence). The ones before ("my brother bought a
// red car last week", "the doctor told him to drink more water") held just the words needed, or
// fewer, as a first utterance, and only just enough after it.
inline const QString kMicrophoneSentence = QStringLiteral("my brother is reading a book in the garden");
inline const QString kSpeakerSentence = QStringLiteral("she opened the window because the room was hot");

// The sentence's words that a recogniser has to make out (the small ones left out).
inline QStringList contentWords(const QString& sentence) {
    static const QSet<QString> small = {"a", "an", "the", "my", "him", "to", "more", "of", "and"};
    QStringList words;
    for (const QString& word : sentence.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts))
        if (!small.contains(word)) words << word;
    return words;
}

// How many of the sentence's content words the text holds as whole words.
inline int wordsHeld(const QString& text, const QString& sentence) {
    const QStringList said = text.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts);
    const QSet<QString> heard(said.begin(), said.end());
    int held = 0;
    for (const QString& word : contentWords(sentence)) held += heard.contains(word) ? 1 : 0;
    return held;
}

// A third of the content words is enough for the built-in recogniser.
inline bool holds(const QString& text, const QString& sentence) {
    const int needed = std::max<int>(1, (int(contentWords(sentence).size()) + 2) / 3);
    return wordsHeld(text, sentence) >= needed;
}

}  // namespace velto::test::e2e
