// The real PocketSphinx back end over the installed English model, fed a sentence spoken by
// espeak-ng; and the locale rules every back end follows.

#include "platform/speech/FakeSpeechRecognition.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

using namespace velto::platform::speech;

namespace {

// The samples of a 16-bit PCM WAV file, scaled to [-1, 1).
std::vector<float> readWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    int at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "data") {
            std::vector<float> samples;
            const int count = int(std::min<qint64>(size, bytes.size() - at - 8) / 2);
            samples.reserve(count);
            for (int i = 0; i < count; ++i) {
                samples.push_back(float(qFromLittleEndian<qint16>(bytes.constData() + at + 8 + 2 * i)) / 32768.0f);
            }
            return samples;
        }
        at += 8 + int(size) + int(size % 2);
    }
    return {};
}

// The sentence spoken by espeak-ng at 16 kHz mono, with half a second of silence around it, or
// (trimmed) with its first and last sounds at the file's ends. Sox dithers with a random seed
// when it narrows the samples; -R makes it repeat, so every run hears the same audio.
// A male American voice at a calm pace suits the en-us acoustic model best; `voice` (espeak-ng's
// options) may name another.
std::vector<float> spoken(const QString& sentence, const velto::test::TempDir& dir, bool trimmed = false,
                          QStringList voice = {QStringLiteral("-v"), QStringLiteral("en-us+m3"), QStringLiteral("-s"),
                                               QStringLiteral("130")}) {
    const QString raw = dir.file("raw.wav");
    const QString speech = dir.file("speech.wav");
    const QStringList args = voice << QStringLiteral("-w") << raw << sentence;
    if (QProcess::execute(QStringLiteral("espeak-ng"), args) != 0) return {};
    QStringList sox{QStringLiteral("-R"), raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                    QStringLiteral("-b"), QStringLiteral("16"), speech};
    if (trimmed) {
        // Silence off both ends: the sentence then begins and ends where it is placed.
        sox << QStringLiteral("silence") << QStringLiteral("1") << QStringLiteral("0.01") << QStringLiteral("1%")
            << QStringLiteral("reverse") << QStringLiteral("silence") << QStringLiteral("1") << QStringLiteral("0.01")
            << QStringLiteral("1%") << QStringLiteral("reverse");
    } else {
        sox << QStringLiteral("pad") << QStringLiteral("0.5") << QStringLiteral("0.5");
    }
    if (QProcess::execute(QStringLiteral("sox"), sox) != 0) return {};
    return readWav(speech);
}

QStringList words(const QString& text) { return text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

TEST(PocketSphinxRecognition, EnglishIsInstalledAndOtherLanguagesAreNot) {
    PocketSphinxRecognition recognition;
    ASSERT_TRUE(recognition.isAvailable());
    EXPECT_EQ(recognition.supportedLocales(), QStringList{QStringLiteral("en-US")});
    EXPECT_EQ(recognition.supportedLocale(QStringLiteral("en-US")), QStringLiteral("en-US"));
    EXPECT_EQ(recognition.supportedLocale(QStringLiteral("en-GB")), QStringLiteral("en-US"));
    EXPECT_EQ(recognition.supportedLocale(QStringLiteral("de-DE")), std::nullopt);
    EXPECT_EQ(recognition.assetStatus(QStringLiteral("en-US")), AssetStatus::installed);
    EXPECT_EQ(recognition.assetStatus(QStringLiteral("fr-FR")), AssetStatus::unsupported);
    EXPECT_THROW(recognition.makeRecognizer(QStringLiteral("fr-FR")), SpeechError);
}

TEST(PocketSphinxRecognition, AnEmptyModelFolderOffersNothing) {
    velto::test::TempDir dir(false);
    PocketSphinxRecognition recognition(dir.path());
    EXPECT_FALSE(recognition.isAvailable());
    EXPECT_TRUE(recognition.supportedLocales().isEmpty());
    EXPECT_EQ(recognition.supportedLocale(QStringLiteral("en-US")), std::nullopt);
}

// Heard from the start, and after a long digital silence (a channel nothing played into, whose
// decoder opens at its first sound): as well, and at the same place on the channel's timeline.
TEST(PocketSphinxRecognition, RecognisesMostWordsOfASpokenSentenceWithTimes) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    velto::test::TempDir dir(false);
    const QString sentence = QStringLiteral("the weather is nice today and we will go to the park");
    const auto spokenSamples = spoken(sentence, dir);
    ASSERT_GT(spokenSamples.size(), 16000u);

    for (const double silence : {0.0, 6.0, 14.0}) {
        std::vector<float> samples(std::size_t(silence * 16000), 0.0f);
        samples.insert(samples.end(), spokenSamples.begin(), spokenSamples.end());
        PocketSphinxRecognition recognition;
        auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
        std::vector<RecognitionResult> results;
        // Fed in 1024-sample pieces, as captured audio arrives.
        for (std::size_t at = 0; at < samples.size(); at += 1024) {
            const auto piece = std::span<const float>(samples).subspan(at, std::min<std::size_t>(1024, samples.size() - at));
            for (auto& r : recognizer->process(piece)) results.push_back(std::move(r));
        }
        for (auto& r : recognizer->finish()) results.push_back(std::move(r));

        QStringList heard;
        int previews = 0;
        double lastEnd = 0, firstStart = -1;
        for (const auto& r : results) {
            if (!r.isFinal) {
                ++previews;
                continue;
            }
            heard << words(r.text);
            for (const auto& w : r.words) {
                EXPECT_LE(w.start, w.end);
                EXPECT_GE(w.start, lastEnd - 1e-9);
                if (firstStart < 0) firstStart = w.start;
                lastEnd = w.end;
            }
        }
        EXPECT_GT(previews, 0);
        const double total = double(samples.size()) / 16000.0;
        EXPECT_LE(lastEnd, total + 0.01);
        // The sentence begins after its half second of padding.
        EXPECT_GE(firstStart, silence + 0.3) << silence;
        int found = 0;
        for (const auto& w : words(sentence)) found += heard.contains(w) ? 1 : 0;
        // Ten of these twelve are heard; ask for two thirds.
        EXPECT_GE(found * 3, 2 * int(words(sentence).size())) << silence << ": " << heard.join(' ').toStdString();
    }
}

// Lines of later utterances must sit where their speech is in the stream, not shifted by the
// utterances before them, nor by a silence long enough for the recognizer to close its decoder
// and open another at the next sound.
TEST(PocketSphinxRecognition, FinalLinesOfEveryUtteranceSitAtTheirSpeech) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    velto::test::TempDir dir(false);
    struct Sentence {
        QString text;
        double at;  // seconds into the stream
        double end = 0;
    };
    std::vector<Sentence> sentences{{QStringLiteral("the weather is nice today and we will go to the park"), 1.0},
                                    {QStringLiteral("please send the report to the team before friday"), 9.0},
                                    {QStringLiteral("we should meet again next week to talk about the budget"), 18.0},
                                    {QStringLiteral("the weather is nice today and we will go to the park"), 50.5}};
    std::vector<float> stream(std::size_t(16000 * 56), 0.0f);
    for (auto& sentence : sentences) {
        const auto samples = spoken(sentence.text, dir, true);
        ASSERT_GT(samples.size(), 16000u);
        const auto first = std::size_t(sentence.at * 16000);
        ASSERT_LE(first + samples.size(), stream.size());
        std::copy(samples.begin(), samples.end(), stream.begin() + std::ptrdiff_t(first));
        sentence.end = sentence.at + double(samples.size()) / 16000.0;
    }

    PocketSphinxRecognition recognition;
    auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
    std::vector<RecognitionResult> finals;
    auto keep = [&](std::vector<RecognitionResult> results) {
        for (auto& r : results) {
            if (r.isFinal && !r.words.empty()) finals.push_back(std::move(r));
        }
    };
    for (std::size_t at = 0; at < stream.size(); at += 1024) {
        keep(recognizer->process(std::span<const float>(stream).subspan(at, std::min<std::size_t>(1024, stream.size() - at))));
    }
    keep(recognizer->finish());

    ASSERT_GE(finals.size(), sentences.size());
    constexpr double tolerance = 0.3;
    std::vector<bool> opened(sentences.size(), false);
    for (const auto& line : finals) {
        const auto in = std::find_if(sentences.begin(), sentences.end(), [&](const Sentence& s) {
            return line.start >= s.at - tolerance && line.end <= s.end + tolerance;
        });
        ASSERT_NE(in, sentences.end()) << line.text.toStdString() << " at " << line.start << "-" << line.end;
        const auto index = std::size_t(in - sentences.begin());
        if (!opened[index]) {
            EXPECT_NEAR(line.start, in->at, tolerance) << line.text.toStdString();
            opened[index] = true;
        }
        for (const auto& w : line.words) {
            EXPECT_GE(w.start, line.start - 1e-9);
            EXPECT_LE(w.end, line.end + 1e-9);
        }
    }
    EXPECT_EQ(std::count(opened.begin(), opened.end(), true), std::ptrdiff_t(sentences.size()));
}

// A channel that falls silent long enough gives up its decoder and opens another at its next
// sound; the new one starts from what the last had learnt of the channel's sound, so a sentence
// said after the silence is heard as it was just before it (a decoder that starts afresh hears its
// first sentence worst).
TEST(PocketSphinxRecognition, ASentenceAfterALongSilenceIsHeardAsBeforeIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    velto::test::TempDir dir(false);
    const QString sentence = QStringLiteral("the doctor told him to drink more water");
    const QStringList voice{QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("140")};
    const auto samples = spoken(sentence, dir, true, voice);
    ASSERT_GT(samples.size(), 16000u);
    // Said at 1 s and at 9 s, and again at 40 s, after the 20 s that make the decoder let go.
    const double said[] = {1.0, 9.0, 40.0};
    std::vector<float> stream(std::size_t(16000 * 48), 0.0f);
    for (double at : said) std::copy(samples.begin(), samples.end(), stream.begin() + std::ptrdiff_t(at * 16000));

    PocketSphinxRecognition recognition;
    auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
    std::vector<RecognitionResult> finals;
    for (std::size_t at = 0; at < stream.size(); at += 1024)
        for (auto& r : recognizer->process(std::span<const float>(stream).subspan(at, std::min<std::size_t>(1024, stream.size() - at))))
            if (r.isFinal && !r.text.isEmpty()) finals.push_back(std::move(r));
    for (auto& r : recognizer->finish())
        if (r.isFinal && !r.text.isEmpty()) finals.push_back(std::move(r));
    ASSERT_EQ(finals.size(), 3u);
    auto held = [&](const RecognitionResult& line) {
        const QStringList heard = words(line.text);
        int found = 0;
        for (const auto& w : words(sentence)) found += heard.contains(w) ? 1 : 0;
        return found;
    };
    EXPECT_NEAR(finals[2].start, said[2], 0.3);
    EXPECT_GE(held(finals[2]), held(finals[1])) << "before the silence: \"" << finals[1].text.toStdString()
                                                << "\", after it: \"" << finals[2].text.toStdString() << '"';
}

// One who talks on, with only a short breath between sentences, still gets a line for each
// sentence as it ends: an utterance that never ended would keep growing the decoder's tables and
// show its line only when the talk stopped.
TEST(PocketSphinxRecognition, SentencesSpokenBackToBackEachEndTheirOwnLine) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    velto::test::TempDir dir(false);
    const QStringList sentences{QStringLiteral("the weather is nice today and we will go to the park"),
                                QStringLiteral("please send the report to the team before friday"),
                                QStringLiteral("we should meet again next week to talk about the budget")};
    constexpr std::size_t breath = 16000 * 4 / 10;  // 0.4 s
    std::vector<float> stream(16000, 0.0f);
    std::vector<double> ends;  // seconds into the stream
    for (const auto& sentence : sentences) {
        const auto samples = spoken(sentence, dir, true);
        ASSERT_GT(samples.size(), 16000u);
        stream.insert(stream.end(), samples.begin(), samples.end());
        ends.push_back(double(stream.size()) / 16000.0);
        stream.insert(stream.end(), breath, 0.0f);
    }
    stream.resize(stream.size() + 16000, 0.0f);  // a second before the talk is over

    PocketSphinxRecognition recognition;
    auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
    std::vector<RecognitionResult> finals;  // those given before the end of the stream
    for (std::size_t at = 0; at < stream.size(); at += 1024) {
        for (auto& r : recognizer->process(std::span<const float>(stream).subspan(at, std::min<std::size_t>(1024, stream.size() - at)))) {
            if (r.isFinal && !r.words.empty()) finals.push_back(std::move(r));
        }
    }
    QStringList lines;
    for (const auto& r : finals) lines << QStringLiteral("%1-%2: %3").arg(r.start).arg(r.end).arg(r.text);
    ASSERT_EQ(finals.size(), sentences.size()) << lines.join(QLatin1String(" | ")).toStdString();
    for (std::size_t i = 0; i < finals.size(); ++i) {
        const double start = i == 0 ? 0.0 : ends[i - 1];
        EXPECT_GE(finals[i].start, start) << i << ": " << finals[i].text.toStdString();
        EXPECT_LE(finals[i].end, ends[i] + 0.1) << i << ": " << finals[i].text.toStdString();
    }
}

TEST(PocketSphinxRecognition, FinishWithoutAudioGivesNoResult) {
    PocketSphinxRecognition recognition;
    auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
    EXPECT_TRUE(recognizer->finish().empty());
    EXPECT_TRUE(recognizer->finish().empty());
}

namespace {
// The words of a PocketSphinx dictionary, alternative pronunciations folded into their word.
QSet<QByteArray> dictionaryWords(const QByteArray& dictionary) {
    QSet<QByteArray> words;
    for (const QByteArray& line : dictionary.split('\n')) {
        QByteArray word = line.left(line.indexOf(' '));
        if (word.contains('(')) word.truncate(word.indexOf('('));
        if (!word.isEmpty()) words.insert(word);
    }
    return words;
}
}  // namespace

// A decoder searches the English model's most likely words, with every pronunciation of each.
TEST(PocketSphinxRecognition, DecodersKnowTheLanguageModelsLikeliestWords) {
    const QString root = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    const QByteArray known = PocketSphinxRecognition::knownDictionary(root + QStringLiteral("en-us.lm.bin"),
                                                                      root + QStringLiteral("cmudict-en-us.dict"));
    const QSet<QByteArray> words = dictionaryWords(known);
    EXPECT_GE(words.size(), PocketSphinxRecognition::knownWords - 10);
    EXPECT_LE(words.size(), PocketSphinxRecognition::knownWords + 10);
    for (const char* common : {"the", "meeting", "budget", "quarterly", "deadline", "stakeholder", "microsoft", "sarah"})
        EXPECT_TRUE(words.contains(common)) << common;
    for (const char* rare : {"courville", "sleuths", "buttrick"}) EXPECT_FALSE(words.contains(rare)) << rare;
    EXPECT_TRUE(known.contains("\nread(2) ")) << "an alternative pronunciation of a kept word";
}

// Of a model smaller than the words a decoder may know: every word of the dictionary that the
// model has, none that it lacks, in the dictionary's order and format.
TEST(PocketSphinxRecognition, KnownWordsAreTheDictionarysWordsTheModelHas) {
    velto::test::TempDir dir(false);
    const QString model = dir.path() + QStringLiteral("/tiny.lm");
    const QString dictionary = dir.path() + QStringLiteral("/tiny.dict");
    QFile lm(model);
    ASSERT_TRUE(lm.open(QIODevice::WriteOnly));
    lm.write("\\data\\\nngram 1=5\n\n\\1-grams:\n-99 <s> 0\n-1.0 </s> 0\n-0.5 hello 0\n-0.7 world 0\n"
             "-0.9 again 0\n\n\\end\\\n");
    lm.close();
    QFile dict(dictionary);
    ASSERT_TRUE(dict.open(QIODevice::WriteOnly));
    dict.write("again AH G EH N\nagain(2) AH G EY N\nelsewhere EH L S W EH R\nhello HH AH L OW\nworld W ER L D");
    dict.close();
    EXPECT_EQ(PocketSphinxRecognition::knownDictionary(model, dictionary),
              QByteArray("again AH G EH N\nagain(2) AH G EY N\nhello HH AH L OW\nworld W ER L D\n"));
    EXPECT_THROW(PocketSphinxRecognition::knownDictionary(model, dir.path() + QStringLiteral("/missing.dict")), SpeechError);
    EXPECT_THROW(PocketSphinxRecognition::knownDictionary(dir.path() + QStringLiteral("/missing.lm"), dictionary), SpeechError);
}

TEST(FakeSpeechRecognition, FollowsTheSameLocaleRules) {
    FakeSpeechRecognition fake;
    EXPECT_EQ(fake.supportedLocale(QStringLiteral("en-GB")), QStringLiteral("en-US"));
    EXPECT_EQ(fake.supportedLocale(QStringLiteral("ja-JP")), std::nullopt);
    fake.available = false;
    EXPECT_EQ(fake.supportedLocale(QStringLiteral("en-US")), std::nullopt);
}

// A meeting runs one recognizer per channel; they share one language model and must still each
// hear their own audio, fed at the same time from two threads, and the model outlives the first.
TEST(PocketSphinxRecognition, RecognizersRunningTogetherEachHearTheirOwnSentence) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    velto::test::TempDir dir(false);
    const QString first = QStringLiteral("the weather is nice today and we will go to the park");
    const QString second = QStringLiteral("my brother bought a red car last week");
    const auto firstSamples = spoken(first, dir);
    const auto secondSamples = spoken(second, dir);
    ASSERT_GT(firstSamples.size(), 16000u);
    ASSERT_GT(secondSamples.size(), 16000u);

    PocketSphinxRecognition recognition;
    auto heardBy = [](SpeechRecognizer& recognizer, const std::vector<float>& samples) {
        QStringList heard;
        for (std::size_t at = 0; at < samples.size(); at += 1024) {
            const auto piece = std::span<const float>(samples).subspan(at, std::min<std::size_t>(1024, samples.size() - at));
            for (auto& r : recognizer.process(piece))
                if (r.isFinal) heard << words(r.text);
        }
        for (auto& r : recognizer.finish())
            if (r.isFinal) heard << words(r.text);
        return heard;
    };
    auto share = [](const QStringList& heard, const QString& sentence) {
        int found = 0;
        for (const auto& w : words(sentence)) found += heard.contains(w) ? 1 : 0;
        return double(found) / double(words(sentence).size());
    };
    for (int round = 0; round < 2; ++round) {
        auto a = recognition.makeRecognizer(QStringLiteral("en-US"));
        auto b = recognition.makeRecognizer(QStringLiteral("en-US"));
        QStringList heardA, heardB;
        // The second, on the model the first read, hears the sentence the built-in model hears well.
        std::thread other([&] { heardA = heardBy(*a, secondSamples); });
        heardB = heardBy(*b, firstSamples);
        other.join();
        EXPECT_GE(share(heardB, first), 2.0 / 3) << round << ": " << heardB.join(' ').toStdString();
        // This one it hears only in part ("... last week").
        EXPECT_GE(share(heardA, second), 0.25) << round << ": " << heardA.join(' ').toStdString();
        EXPECT_LT(share(heardA, first), 0.25) << round << ": " << heardA.join(' ').toStdString();
        EXPECT_LT(share(heardB, second), 0.25) << round << ": " << heardB.join(' ').toStdString();
        // The first (which read the model) goes; the second goes on with it, then a new pair is made.
        a.reset();
        b->process(std::span<const float>(firstSamples).first(16000));
        b->finish();
    }
}

#ifdef VELTO_OWN_POCKETSPHINX
namespace {

// What a decoder made of a recording: its words with their first and last frames, and the score
// of their path.
struct Decoding {
    std::string hypothesis;
    int score = 0;
    std::vector<std::tuple<std::string, int, int>> words;
    bool operator==(const Decoding&) const = default;
};

// One build of PocketSphinx, opened on its own: two builds of one library in one process.
class SphinxBuild {
public:
    explicit SphinxBuild(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}
    ~SphinxBuild() {
        if (handle_) dlclose(handle_);
    }
    SphinxBuild(const SphinxBuild&) = delete;
    SphinxBuild& operator=(const SphinxBuild&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }

    // What a borrowing decoder shared with its lender: the search's mapping of the language model,
    // and how many maps of the model's definition and mixture weights the process had while both
    // were open.
    struct Borrowed {
        bool search = false;
        int definitionMaps = 0;
        int weightMaps = 0;
    };

    // A word to add to a decoder's dictionary, and so to its language model: its spelling and phones.
    struct Word {
        const char* spelling;
        const char* phones;
    };

    // `audio` decoded whole, in blocks of a tenth of a second, by a decoder of `arguments`. When
    // `shared` is given, by one that borrows another's dictionary and its search's mapping of the
    // language model (read once, for both, as the program reads it), the lender gone before it
    // decodes. When `added` is given, the decoder learns that word first.
    std::optional<Decoding> decode(std::vector<std::string> arguments, const std::vector<qint16>& audio,
                                   Borrowed* shared = nullptr, const Word* added = nullptr) const {
        const auto args = function<const void* (*)()>("ps_args");
        const auto parse = function<void* (*)(void*, const void*, int, char**, int)>("cmd_ln_parse_r");
        const auto init = function<void* (*)(void*)>("ps_init");
        const auto start = function<int (*)(void*)>("ps_start_utt");
        const auto process = function<int (*)(void*, const qint16*, std::size_t, int, int)>("ps_process_raw");
        const auto end = function<int (*)(void*)>("ps_end_utt");
        const auto hyp = function<const char* (*)(void*, int*)>("ps_get_hyp");
        const auto segments = function<void* (*)(void*)>("ps_seg_iter");
        const auto next = function<void* (*)(void*)>("ps_seg_next");
        const auto word = function<const char* (*)(void*)>("ps_seg_word");
        const auto frames = function<void (*)(void*, int*, int*)>("ps_seg_frames");
        const auto release = function<int (*)(void*)>("ps_free");
        const auto releaseConfig = function<int (*)(void*)>("cmd_ln_free_r");
        if (!args || !parse || !init || !start || !process || !end || !hyp || !segments || !next || !word || !frames ||
            !release || !releaseConfig)
            return std::nullopt;
        std::string languageModel;
        if (shared) {
            const auto lm = std::find(arguments.begin(), arguments.end(), "-lm");
            if (lm == arguments.end() || lm + 1 == arguments.end()) return std::nullopt;
            languageModel = lm[1];
            arguments.erase(lm, lm + 2);
        }
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        void* config = parse(nullptr, args(), int(argv.size()), argv.data(), 1);
        if (!config) return std::nullopt;
        void* decoder = nullptr;
        if (shared) {
            const auto share = function<void* (*)(void*, void*)>("ps_init_sharing");
            const auto logmath = function<void* (*)(void*)>("ps_get_logmath");
            const auto readModel = function<void* (*)(void*, const char*, int, void*)>("ngram_model_read");
            const auto freeModel = function<int (*)(void*)>("ngram_model_free");
            const auto search = function<int (*)(void*, const char*, void*)>("ps_set_lm");
            const auto shareSearch = function<int (*)(void*, const char*, void*, void*)>("ps_set_lm_sharing");
            const auto searchModel = function<void* (*)(void*, const char*)>("ps_get_lm");
            const auto use = function<int (*)(void*, const char*)>("ps_set_search");
            if (!share || !logmath || !readModel || !freeModel || !search || !shareSearch || !searchModel || !use)
                return std::nullopt;
            void* donor = init(config);
            void* model = donor ? readModel(config, languageModel.c_str(), 0 /* NGRAM_AUTO */, logmath(donor)) : nullptr;
            if (!model || search(donor, "ngram", model) < 0) return std::nullopt;
            decoder = share(config, donor);
            if (decoder && (shareSearch(decoder, "ngram", model, donor) < 0 || use(decoder, "ngram") < 0)) {
                release(decoder);
                decoder = nullptr;
            }
            shared->search = decoder && searchModel(decoder, "ngram") == searchModel(donor, "ngram");
            QFile maps(QStringLiteral("/proc/self/maps"));
            if (maps.open(QIODevice::ReadOnly))
                for (const QByteArray& line : maps.readAll().split('\n')) {
                    shared->definitionMaps += line.endsWith("/en-us/mdef");
                    shared->weightMaps += line.endsWith("/en-us/sendump");
                }
            release(donor);
            freeModel(model);
        } else {
            decoder = init(config);
        }
        const auto addWord = function<int (*)(void*, const char*, const char*, int)>("ps_add_word");
        if (decoder && added && (!addWord || addWord(decoder, added->spelling, added->phones, 1) < 0)) {
            release(decoder);
            decoder = nullptr;
        }
        if (!decoder || start(decoder) < 0) {
            if (decoder) release(decoder);
            releaseConfig(config);
            return std::nullopt;
        }
        for (std::size_t at = 0; at < audio.size(); at += 1600)
            process(decoder, audio.data() + at, std::min<std::size_t>(1600, audio.size() - at), 0, 0);
        Decoding decoding;
        if (end(decoder) >= 0) {
            const char* text = hyp(decoder, &decoding.score);
            decoding.hypothesis = text ? text : "";
            for (void* seg = segments(decoder); seg; seg = next(seg)) {
                int first = 0, last = 0;
                frames(seg, &first, &last);
                decoding.words.emplace_back(word(seg), first, last);
            }
        }
        release(decoder);
        releaseConfig(config);
        return decoding;
    }

private:
    template <class F> F function(const char* name) const { return reinterpret_cast<F>(dlsym(handle_, name)); }
    void* handle_;
};

}  // namespace

// Velto's build scores a codebook's codewords eight at a time, maps the dictionary's words to the
// language model itself (no one-model set), lets a decoder share another's dictionary, word
// mapping, lexical tree and maps of the model's files, and gives a node of the tree a channel only
// while it is searched: every score, and so every word, frame and path score, must be the one
// Debian's build of the same version gives, the lender gone or not.
TEST(PocketSphinxBuild, DecodesRecordingsExactlyAsDebiansBuildOfTheSameVersion) {
    const QString data = QStringLiteral("/usr/share/pocketsphinx/test/data/");
    const QString model = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    std::vector<std::vector<qint16>> recordings;
    for (const char* name : {"librivox/sense_and_sensibility_01_austen_64kb-0870.wav",
                             "librivox/sense_and_sensibility_01_austen_64kb-0890.wav"}) {
        std::vector<qint16> pcm;
        for (float s : readWav(data + QLatin1String(name))) pcm.push_back(qint16(std::lrint(s * 32768.0f)));
        if (!pcm.empty()) recordings.push_back(std::move(pcm));
    }
    if (recordings.size() < 2 || !QFile::exists(model + QStringLiteral("en-us/mdef")))
        GTEST_SKIP() << "pocketsphinx-testdata or pocketsphinx-en-us missing";
    const SphinxBuild own(VELTO_OWN_POCKETSPHINX);
    const SphinxBuild debian(VELTO_DEBIAN_POCKETSPHINX);
    ASSERT_TRUE(own) << dlerror();
    ASSERT_TRUE(debian) << dlerror();

    const std::vector<std::string> base{"decoder", "-hmm", (model + QStringLiteral("en-us")).toStdString(), "-lm",
                                        (model + QStringLiteral("en-us.lm.bin")).toStdString(), "-dict",
                                        (model + QStringLiteral("cmudict-en-us.dict")).toStdString(), "-logfn", "/dev/null"};
    // The library's defaults on one, fewer codewords kept with every other frame scored on the other.
    const std::vector<std::string> settings[] = {{}, {"-topn", "2", "-ds", "2"}};
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), settings[i].begin(), settings[i].end());
        const auto ours = own.decode(arguments, recordings[i]);
        const auto theirs = debian.decode(arguments, recordings[i]);
        ASSERT_TRUE(ours && theirs);
        EXPECT_GE(ours->words.size(), 10u) << ours->hypothesis;
        EXPECT_EQ(*ours, *theirs) << "recording " << i << ": " << ours->hypothesis << " | " << theirs->hypothesis;
        if (i == 1) {
            SphinxBuild::Borrowed shared;
            const auto borrowing = own.decode(arguments, recordings[i], &shared);
            ASSERT_TRUE(borrowing);
            EXPECT_TRUE(shared.search);
            EXPECT_EQ(shared.definitionMaps, 1);
            EXPECT_EQ(shared.weightMaps, 1);
            EXPECT_EQ(*borrowing, *theirs) << borrowing->hypothesis << " | " << theirs->hypothesis;
        }
    }
    // A word added to the dictionary goes into the language model too, and the search maps it again:
    // the recording's "Dashwood", a name the model lacks, is then heard as the word added.
    const SphinxBuild::Word added{"Dashwood", "D AE SH W UH D"};
    const auto ours = own.decode(base, recordings[0], nullptr, &added);
    const auto theirs = debian.decode(base, recordings[0], nullptr, &added);
    ASSERT_TRUE(ours && theirs);
    EXPECT_NE(ours->hypothesis.find("Dashwood"), std::string::npos) << ours->hypothesis;
    EXPECT_EQ(*ours, *theirs) << "with a word added: " << ours->hypothesis << " | " << theirs->hypothesis;
}
#endif
