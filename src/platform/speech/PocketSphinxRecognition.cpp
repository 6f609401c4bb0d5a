#include "platform/speech/PocketSphinxRecognition.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/feat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <dlfcn.h>
#include <malloc.h>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcSpeech, "velto.speech", QtInfoMsg)

namespace velto::platform::speech {

namespace {

constexpr double framesPerSecond = 100.0;  // PocketSphinx frames are 10 ms
// The name PocketSphinx gives the search over the language model of its configuration.
constexpr const char* kSearch = "_default";

// PocketSphinx, loaded when a recognizer is first made rather than at start-up: with SphinxBase,
// LAPACK, BLAS and the Fortran runtime it brings about 1 MB of mapped pages into every process,
// and only a meeting on the built-in transcriber uses it.
#define VELTO_SPHINX_FUNCTIONS(X) \
    X(cmd_ln_init) X(cmd_ln_free_r) X(ps_args) X(ps_init) X(ps_retain) X(ps_free) X(ps_start_utt) X(ps_end_utt) \
    X(ps_process_raw) X(ps_get_hyp) X(ps_get_in_speech) X(ps_seg_iter) X(ps_seg_next) X(ps_seg_word) X(ps_seg_frames) \
    X(ps_set_lm) X(ps_set_search) X(cmd_ln_float_r) X(cmd_ln_set_str_r) X(logmath_init) X(logmath_free) \
    X(ngram_model_read) X(ngram_model_free) X(ngram_wid) X(ngram_unknown_wid) \
    X(ngram_ng_score) X(ngram_model_get_counts) X(ps_get_feat) X(cmn_live_get) X(cmn_live_set)

struct Sphinx {
#define VELTO_SPHINX_POINTER(name) decltype(&::name) name = nullptr;
    VELTO_SPHINX_FUNCTIONS(VELTO_SPHINX_POINTER)
#undef VELTO_SPHINX_POINTER
    // Velto's build only (Debian's has no such functions): a decoder that shares another's
    // dictionary, and a search that shares another decoder's mapping of the model to it. Null
    // where the library lacks them.
    ps_decoder_t* (*ps_init_sharing)(cmd_ln_t* config, ps_decoder_t* donor) = nullptr;
    int (*ps_set_lm_sharing)(ps_decoder_t* ps, const char* name, ngram_model_t* lm, ps_decoder_t* donor) = nullptr;
};

// The library to open: Velto's own build of PocketSphinx (the version Debian ships, with a
// codebook scan that scores eight codewords at once, for the same scores), installed beside the
// program or where this build made it; Debian's build where neither is there.
QByteArray sphinxLibrary() {
#ifdef VELTO_POCKETSPHINX_BUILT
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString installed = QFileInfo(program).dir().filePath(QStringLiteral(VELTO_POCKETSPHINX_INSTALLED));
    if (!program.isEmpty() && QFileInfo::exists(installed)) return QFile::encodeName(installed);
    if (QFileInfo::exists(QStringLiteral(VELTO_POCKETSPHINX_BUILT))) return VELTO_POCKETSPHINX_BUILT;
#endif
    return VELTO_POCKETSPHINX_SONAME;
}

// Loaded once for the process and never closed; throws SpeechError when it cannot be.
const Sphinx& sphinx() {
    static const Sphinx loaded = [] {
        // SphinxBase's functions come with PocketSphinx, which needs it.
        const QByteArray library = sphinxLibrary();
        void* handle = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            throw SpeechError(std::string("PocketSphinx could not be loaded: ") + (why ? why : library.toStdString()));
        }
        qCDebug(lcSpeech) << "PocketSphinx opened from" << library;
        Sphinx api;
#define VELTO_SPHINX_RESOLVE(name)                                              \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));       \
    if (!api.name) throw SpeechError("PocketSphinx has no function " #name);
        VELTO_SPHINX_FUNCTIONS(VELTO_SPHINX_RESOLVE)
#undef VELTO_SPHINX_RESOLVE
        api.ps_init_sharing = reinterpret_cast<decltype(api.ps_init_sharing)>(dlsym(handle, "ps_init_sharing"));
        api.ps_set_lm_sharing = reinterpret_cast<decltype(api.ps_set_lm_sharing)>(dlsym(handle, "ps_set_lm_sharing"));
        return api;
    }();
    return loaded;
}

// "en-us" → "en-US"
QString localeOfFolder(const QString& name) {
    const auto parts = name.split(QLatin1Char('-'));
    if (parts.size() != 2) return name;
    return parts[0].toLower() + QLatin1Char('-') + parts[1].toUpper();
}

// Dictionary words carry alternative-pronunciation marks ("read(2)"); fillers are bracketed.
std::optional<QString> spokenWord(const char* raw) {
    if (!raw) return std::nullopt;
    QString word = QString::fromUtf8(raw);
    if (word.startsWith(QLatin1Char('<')) || word.startsWith(QLatin1Char('[')) || word.isEmpty()) return std::nullopt;
    const int paren = word.indexOf(QLatin1Char('('));
    if (paren > 0) word.truncate(paren);
    return word;
}

// A language model read once and shared by every recognizer of its file (the English one takes
// about 30 MB; a meeting runs one recognizer per channel), with the words of the dictionary it
// knows. Its look-ups keep caches in the model, so the recognizers that share it decode one at a
// time, under `lock`.
struct SharedLanguageModel {
    SharedLanguageModel(const Sphinx& sphinx, ngram_model_t* model)
        : api(sphinx), lm(model), dictionary(QDir::tempPath() + QStringLiteral("/velto-words-XXXXXX.dict")) {}
    ~SharedLanguageModel() { api.ngram_model_free(lm); }
    SharedLanguageModel(const SharedLanguageModel&) = delete;
    SharedLanguageModel& operator=(const SharedLanguageModel&) = delete;
    const Sphinx& api;
    ngram_model_t* lm;
    // The dictionary's entries of the words a decoder knows (knownWords), in the dictionary's own
    // format. The search never enters a word the model lacks, so the others (about two in five of
    // the English dictionary) only took room.
    QTemporaryFile dictionary;
    std::mutex lock;
    // The decoders open over the model, under `lock`: one opened while another is open shares its
    // dictionary (some 10 MB) and its mapping of the model's words to the dictionary's, where the
    // library can. Velto's build keeps that mapping as one model id per dictionary word, where
    // Debian's wraps the model in a set with a second vocabulary (some 5 MB).
    std::vector<ps_decoder_t*> decoders;
};

// The lines of `dictionary` (a PocketSphinx dictionary: "word phones…", alternatives as
// "word(2) …") whose word is among the `limit` words of `lm` most likely on their own, written to
// `into` as they are read; false when the dictionary cannot be read or `into` written.
bool writeKnownWords(const Sphinx& api, ngram_model_t* lm, const QString& dictionary, int limit, QIODevice& into) {
    QFile source(dictionary);
    if (!source.open(QIODevice::ReadOnly)) return false;
    const int32 unknown = api.ngram_unknown_wid(lm);
    const int32 words = api.ngram_model_get_counts(lm)[0];
    std::vector<int32> scores(std::size_t(std::max(words, 0)));
    for (int32 id = 0; id < words; ++id) {
        int32 used = 0;
        scores[std::size_t(id)] = api.ngram_ng_score(lm, id, nullptr, 0, &used);
    }
    // The least likely score kept; ties at it are kept too.
    int32 floor = std::numeric_limits<int32>::min();
    if (limit > 0 && limit < words) {
        std::vector<int32> ranked = scores;
        std::nth_element(ranked.begin(), ranked.begin() + (limit - 1), ranked.end(), std::greater<>());
        floor = ranked[std::size_t(limit - 1)];
    }
    while (!source.atEnd()) {
        const QByteArray line = source.readLine();
        qsizetype end = 0;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        QByteArray word = line.left(end);
        const qsizetype alternative = word.indexOf('(');
        if (alternative > 0) word.truncate(alternative);
        if (word.isEmpty()) continue;
        const int32 id = api.ngram_wid(lm, word.constData());
        if (id == unknown || id < 0 || id >= words || scores[std::size_t(id)] < floor) continue;
        if (into.write(line) != line.size() || (!line.endsWith('\n') && !into.putChar('\n'))) return false;
    }
    return true;
}

// The models in use, by file; one goes with its last recognizer.
std::shared_ptr<SharedLanguageModel> sharedModel(const QByteArray& file, const std::shared_ptr<SharedLanguageModel>& made = {}) {
    static std::mutex mutex;
    static std::map<QByteArray, std::weak_ptr<SharedLanguageModel>> models;
    std::lock_guard guard(mutex);
    if (made) models[file] = made;
    const auto found = models.find(file);
    return found == models.end() ? nullptr : found->second.lock();
}

// The language model of `file`, read as a recognizer of `config` reads it (its weights and log
// base), with the known words of `dictionary`; null when it cannot be read.
std::shared_ptr<SharedLanguageModel> readModel(const Sphinx& api, cmd_ln_t* config, const QByteArray& file,
                                               const QString& dictionary) {
    logmath_t* lmath = api.logmath_init(api.cmd_ln_float_r(config, "-logbase"), 0, TRUE);
    if (!lmath) return nullptr;
    ngram_model_t* lm = api.ngram_model_read(config, file.constData(), NGRAM_AUTO, lmath);
    api.logmath_free(lmath);  // the model holds its own reference
    if (!lm) return nullptr;
    auto model = std::make_shared<SharedLanguageModel>(api, lm);
    QTemporaryFile& known = model->dictionary;
    if (!known.open()) return nullptr;
    const bool written = writeKnownWords(api, lm, dictionary, PocketSphinxRecognition::knownWords, known) && known.flush();
    known.close();
    return written ? model : nullptr;
}

// A decoder of a model, started on an utterance.
struct OpenDecoder {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    std::shared_ptr<SharedLanguageModel> model;
};

// Samples at least this loud (a few steps of 16-bit audio) are sound; below it is the digital
// silence of a channel nothing plays into.
constexpr float kSilence = 1e-4f;
// The silence a decoder opened late hears first, as it would have had it been open all along:
// it learns the channel's noise from it, and hears the first words as well as the later ones.
constexpr std::size_t kLeadIn = 10 * 16000;  // ten seconds
// A channel silent this long after its last line lets go of its decoder (and, with the other
// channel's, of the language model) until it sounds again: the other side that stopped talking,
// a microphone muted for the rest of the call.
constexpr long kLetGoAfter = 20 * 16000;  // twenty seconds

// A sample as the decoder reads it: 16-bit.
int16 decoderSample(float s) { return int16(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); }

// The newest `capacity` samples of a stream as the decoder reads them, kept in place: a sample
// that comes in overwrites the oldest one, so keeping them costs a copy of what arrives, not a
// move of what is held. Its memory is taken once, whole, as it starts to fill.
class SampleRing {
public:
    explicit SampleRing(std::size_t capacity) : capacity_(capacity) {}

    void add(std::span<const float> samples) {
        if (samples.size() > capacity_) samples = samples.last(capacity_);
        if (held_.size() < capacity_) {  // filling: held in order from the start
            if (held_.capacity() < capacity_) held_.reserve(capacity_);
            const std::size_t n = std::min(capacity_ - held_.size(), samples.size());
            std::transform(samples.begin(), samples.begin() + std::ptrdiff_t(n), std::back_inserter(held_), decoderSample);
            samples = samples.subspan(n);
        }
        while (!samples.empty()) {
            const std::size_t n = std::min(samples.size(), capacity_ - oldest_);
            std::transform(samples.begin(), samples.begin() + std::ptrdiff_t(n), held_.begin() + std::ptrdiff_t(oldest_),
                           decoderSample);
            oldest_ = (oldest_ + n) % capacity_;
            samples = samples.subspan(n);
        }
    }

    [[nodiscard]] std::size_t size() const { return held_.size(); }

    // What is held, oldest first; the ring is left empty, its memory given back.
    std::vector<int16> take() {
        std::rotate(held_.begin(), held_.begin() + std::ptrdiff_t(oldest_), held_.end());
        oldest_ = 0;
        return std::exchange(held_, {});
    }

private:
    std::size_t capacity_;
    std::vector<int16> held_;
    std::size_t oldest_ = 0;  // where the oldest sample is once the ring is full
};

// One channel's recognizer. Its decoder (some 36 MB, and the model's 30 MB for the first; 26 MB
// for one that shares an open decoder's dictionary) is opened at the channel's first sound: a channel that stays silent all meeting (the other side's audio in a
// meeting in person, a muted microphone) costs nothing, and one that falls silent for good gives
// its decoder back (kLetGoAfter). Times stay on the channel's timeline.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    PocketSphinxRecognizer(const Sphinx& api, std::function<OpenDecoder()> open) : api_(api), open_(std::move(open)) {}
    PocketSphinxRecognizer(const PocketSphinxRecognizer&) = delete;
    PocketSphinxRecognizer& operator=(const PocketSphinxRecognizer&) = delete;
    ~PocketSphinxRecognizer() override { close(); }

    // Held around every call into the decoder.
    std::unique_lock<std::mutex> lock() {
        return model_ ? std::unique_lock<std::mutex>(model_->lock) : std::unique_lock<std::mutex>();
    }

    std::vector<RecognitionResult> process(std::span<const float> samples) override {
        std::vector<int16> leadIn;  // what the decoder opened now hears first
        if (!decoder_) {
            if (ended_) return {};
            const auto sound = std::find_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) >= kSilence; });
            const std::size_t quiet = std::size_t(sound - samples.begin());
            samplesFed_ += long(quiet);
            leadIn_.add(samples.first(quiet));
            if (sound == samples.end()) return {};
            samples = samples.subspan(quiet);
            OpenDecoder opened = open_();
            config_ = opened.config;
            decoder_ = opened.decoder;
            model_ = std::move(opened.model);
            startFromNormalisation();
            leadIn = leadIn_.take();
            // Opened on the blocks' grid from the channel's start: its frames fall where they
            // would have.
            const auto block = std::size_t(PocketSphinxRecognition::blockSamples);
            const auto offGrid = std::size_t(samplesFed_ - long(leadIn.size())) % block;
            if (offGrid) leadIn.erase(leadIn.begin(), leadIn.begin() + std::ptrdiff_t(std::min(leadIn.size(), block - offGrid)));
            samplesFed_ -= long(leadIn.size());
            utteranceStart_ = samplesFed_;
            decoderStart_ = seconds(samplesFed_);
        }
        std::vector<RecognitionResult> results;
        auto guard = lock();
        if (!leadIn.empty()) feed(std::span<const int16>(leadIn), results);
        feed(samples, results);
        // The digital silence at the end of what came so far.
        const auto lastSound = std::find_if(samples.rbegin(), samples.rend(), [](float s) { return std::abs(s) >= kSilence; });
        quietFor_ = lastSound == samples.rend() ? quietFor_ + long(samples.size()) : long(lastSound - samples.rbegin());
        if (quietFor_ >= kLetGoAfter && !heardSpeech_) {
            if (guard.owns_lock()) guard.unlock();
            letGo();
        }
        return results;
    }

    std::vector<RecognitionResult> finish() override {
        std::vector<RecognitionResult> results;
        if (!decoder_) {
            ended_ = true;  // nothing was heard
            return results;
        }
        auto guard = lock();
        if (!block_.empty()) feedBlock(results);
        if (ended_) return results;
        ended_ = true;
        if (api_.ps_end_utt(decoder_) < 0) throw SpeechError("could not finish recognition");
        if (heardSpeech_) results.push_back(finalResult());
        return results;
    }

private:
    void close() {
        if (decoder_) {
            auto guard = lock();
            if (model_) std::erase(model_->decoders, decoder_);
            api_.ps_free(decoder_);
            api_.cmd_ln_free_r(config_);
            decoder_ = nullptr;
            config_ = nullptr;
        }
        model_.reset();
        // The decoder's tables were many small blocks: hand the pages they freed back.
        malloc_trim(0);
    }

    // A decoder starts from the cepstral means its channel's last one had learnt: the first sentence
    // after a long silence is heard as the last one before it was. A decoder that starts from the
    // model's own means hears its first sentence worst: on sentences spoken by espeak-ng into a
    // call, that first line lost most of its words where the next ones kept them.
    void startFromNormalisation() {
        feat_t* features = api_.ps_get_feat(decoder_);
        if (normalisation_.empty() || !features || !features->cmn_struct ||
            normalisation_.size() != std::size_t(features->cmn_struct->veclen))
            return;
        api_.cmn_live_set(features->cmn_struct, normalisation_.data());
    }
    void keepNormalisation() {
        feat_t* features = api_.ps_get_feat(decoder_);
        if (!features || !features->cmn_struct) return;
        normalisation_.resize(std::size_t(features->cmn_struct->veclen));
        api_.cmn_live_get(features->cmn_struct, normalisation_.data());
    }

    // Closes the decoder between utterances; the next sound opens one again on the same timeline.
    void letGo() {
        samplesFed_ += long(block_.size());  // silence, as far as the decoder would have heard
        block_.clear();
        block_.shrink_to_fit();
        close();
        quietFor_ = 0;
        lastPartial_.clear();
        qCDebug(lcSpeech, "a decoder silent for %.0f s closed", seconds(kLetGoAfter));
    }

    void feed(std::span<const float> samples, std::vector<RecognitionResult>& results) {
        for (float s : samples) feed(decoderSample(s), results);
    }
    void feed(std::span<const int16> samples, std::vector<RecognitionResult>& results) {
        for (int16 s : samples) feed(s, results);
    }
    void feed(int16 sample, std::vector<RecognitionResult>& results) {
        block_.push_back(sample);
        if (block_.size() == std::size_t(PocketSphinxRecognition::blockSamples)) feedBlock(results);
    }

    double seconds(long sampleCount) const { return double(sampleCount) / 16000.0; }

    void feedBlock(std::vector<RecognitionResult>& results) {
        if (ended_) {
            block_.clear();
            return;
        }
        if (api_.ps_process_raw(decoder_, block_.data(), block_.size(), FALSE, FALSE) < 0) {
            qCWarning(lcSpeech) << "PocketSphinx rejected a block of audio";
        }
        samplesFed_ += long(block_.size());
        block_.clear();
        const bool inSpeech = api_.ps_get_in_speech(decoder_) != 0;
        if (inSpeech) {
            heardSpeech_ = true;
            int32 score = 0;
            const char* hyp = api_.ps_get_hyp(decoder_, &score);
            const QString text = QString::fromUtf8(hyp ? hyp : "");
            if (text != lastPartial_) {
                lastPartial_ = text;
                results.push_back({text, seconds(utteranceStart_), seconds(samplesFed_), false, {}});
            }
        } else if (heardSpeech_) {
            // Speech ended: settle the utterance and open the next one here.
            if (api_.ps_end_utt(decoder_) >= 0) {
                results.push_back(finalResult());
                keepNormalisation();
            }
            qCDebug(lcSpeech, "a line of %.1f s ended", seconds(samplesFed_ - utteranceStart_));
            heardSpeech_ = false;
            lastPartial_.clear();
            utteranceStart_ = samplesFed_;
            if (api_.ps_start_utt(decoder_) < 0) {
                ended_ = true;
                throw SpeechError("could not restart recognition");
            }
        }
    }

    RecognitionResult finalResult() {
        RecognitionResult result;
        result.isFinal = true;
        int32 score = 0;
        const char* hyp = api_.ps_get_hyp(decoder_, &score);
        result.text = QString::fromUtf8(hyp ? hyp : "");
        // The decoder numbers its frames from the first sample it heard, not from the start of
        // the utterance: the frames are times since the decoder opened.
        for (ps_seg_t* seg = api_.ps_seg_iter(decoder_); seg; seg = api_.ps_seg_next(seg)) {
            const auto word = spokenWord(api_.ps_seg_word(seg));
            if (!word) continue;
            int startFrame = 0;
            int endFrame = 0;
            api_.ps_seg_frames(seg, &startFrame, &endFrame);
            result.words.push_back(
                {*word, decoderStart_ + startFrame / framesPerSecond, decoderStart_ + (endFrame + 1) / framesPerSecond});
        }
        if (!result.words.empty()) {
            result.start = result.words.front().start;
            result.end = result.words.back().end;
        } else {
            result.start = seconds(utteranceStart_);
            result.end = seconds(samplesFed_);
        }
        return result;
    }

    const Sphinx& api_;
    std::function<OpenDecoder()> open_;
    cmd_ln_t* config_ = nullptr;
    ps_decoder_t* decoder_ = nullptr;
    std::shared_ptr<SharedLanguageModel> model_;
    double decoderStart_ = 0;  // seconds into the channel at which the decoder opened
    SampleRing leadIn_{kLeadIn};  // the last of the silence while no decoder is open
    std::vector<int16> block_;
    long samplesFed_ = 0;  // samples of the channel, the silence before the decoder opened included
    long utteranceStart_ = 0;
    long quietFor_ = 0;  // samples of digital silence since the channel's last sound
    bool heardSpeech_ = false;
    bool ended_ = false;
    QString lastPartial_;
    std::vector<mfcc_t> normalisation_;  // the channel's cepstral means, kept between its decoders
};

// A decoder of the model's files searching the shared language model, its utterance started;
// throws SpeechError when the model cannot be loaded.
OpenDecoder openDecoder(const Sphinx& api, const QByteArray& hmm, const QByteArray& lm, const QString& dictionary,
                        const QString& locale) {
    // One decoder opens at a time. The two channels of a call often first sound together: each
    // then read a language model of its own (30 MB more), and the library's set-up of a decoder
    // swaps its one log file, which two at once closed twice (a crash, or a hang).
    static std::mutex opening;
    std::lock_guard openingGuard(opening);
    // The search keeps at most 2,000 active HMMs and 3 word exits a frame, and looks 5 frames
    // ahead through the phone loop so that only words whose first sounds are coming enter it.
    // PocketSphinx's tuning guide names a longer lookahead among its speed settings, but on the
    // benchmark's sentences a longer one searched more: 10 frames an eighth more HMMs than 5, 15 a
    // fifth more; 3 frames searched a twelfth less and lost 9 more words, none at all searched two
    // thirds more. Speech starts at a frame 2.5 times as loud as the channel's noise (the
    // decoder's default is twice): less of the noise between sentences is searched as speech. A
    // word may end only within 1e-20 of the frame's best word end (the default beam is 7e-29), a
    // word's last phone stays in the search only within 1e-25 of the best (7e-29), and a phone
    // hands on to the next only within 1e-46 (1e-48): the first pass leaves fewer and likelier
    // words for the second. The second pass searches again, over the whole utterance, only the
    // words the first saw end in at least 7 frames (the default is 4; 8 frames cost 9 words).
    // On the benchmark's sentences (six voices, two channels at a time) the first pass then
    // searches a sixth fewer HMMs than with 10 frames of lookahead and the default phone beam,
    // and the second a quarter fewer than with 4 frames; measured side by side, the recognizers'
    // share of a core fell from 23.2 / 27.1 % (least / median of three) to 21.0 / 22.9 %, with
    // 500 word errors in 750 as before (496 with the default beams) and the same 23 in the 71
    // words of the recordings.
    // What else the guide names cost more words than it saved time, each measured on its own on
    // the same sentences: scoring every other frame (-ds 2) 41 more errors, fewer Gaussians
    // (-topn 2 or 3) 40 and 29, no second pass (-fwdflat no) 37 and 2 of the recordings' words,
    // no best path through the lattice 15, a narrower beam (1e-40) 70, beam and phone beam at
    // 1e-45 74, phone beam (1e-40) 20, last-phone beam (1e-30) 23, 1,500 active HMMs 17 and
    // 1,700 18, a word beam of 1e-15 12, 2 word exits a frame 9. The second pass's own beam cost
    // the recordings most: 1e-50 lost 8 of their 71 words, 1e-40 10; its word beam of 1e-20
    // cost 4 more errors and 1e-15 17, a window of 10 or 15 frames for the words that follow 9
    // and 2. A phone-loop beam of 1e-8 to 1e-4 searched about as much as the default 1e-10 (1e-4
    // lost 6 words), a lookahead weight of 4 lost 11 and one of 5 tripped an assertion in the
    // library. Keeping 10 frames before speech rather than 20 cost 14 words. A threshold of 3
    // lost every word of a sentence after a long silence. Frames the decoder's voice detection
    // calls silence never reach the search: a channel of room noise costs its front end some
    // 0.3 % of a core.
    // The two channels of a meeting share the language model and so decode in turn: both must
    // keep up with the audio on a busy machine.
    // An utterance ends at a pause of 0.3 s (the decoder's own default waits 0.5 s). The search's
    // tables grow with the utterance and keep their largest size (about 0.4 MB a second of
    // speech), and one who talks on with only the short pauses between sentences would never end
    // one: a minute of it grew the recognizer by some 20 MB, and its line came only when the talk
    // stopped. Sentences now end at their own pause, with the words they have when spoken apart.
    cmd_ln_t* config = api.cmd_ln_init(nullptr, api.ps_args(), TRUE, "-hmm", hmm.constData(), "-logfn", "/dev/null",
                                       "-maxhmmpf", "2000", "-maxwpf", "3", "-pl_window", "5", "-wbeam", "1e-20",
                                       "-lponlybeam", "1e-25", "-pbeam", "1e-46", "-fwdflatefwid", "7",
                                       "-vad_threshold", "2.5", "-vad_postspeech", "30", nullptr);
    if (!config) throw SpeechError("could not configure recognition for " + locale.toStdString());
    // The language model of an earlier recognizer, when one still runs; read (once) otherwise.
    // Every recognizer only searches it, over its dictionary of known words.
    std::shared_ptr<SharedLanguageModel> shared = sharedModel(lm);
    if (!shared) {
        shared = readModel(api, config, lm, dictionary);
        if (shared) sharedModel(lm, shared);
    }
    if (!shared) {
        api.cmd_ln_free_r(config);
        throw SpeechError("could not load the speech model for " + locale.toStdString());
    }
    const QByteArray dict = QFile::encodeName(shared->dictionary.fileName());
    api.cmd_ln_set_str_r(config, "-dict", dict.constData());
    // A decoder already open lends its dictionary, its search's word mapping and its lexical tree
    // (each decoder holds channels only for the nodes it is searching): held (under the lock, as
    // every count of the library's is changed) until the new decoder has its own hold of them.
    ps_decoder_t* donor = nullptr;
    if (api.ps_init_sharing) {
        std::lock_guard guard(shared->lock);
        if (!shared->decoders.empty()) donor = api.ps_retain(shared->decoders.front());
    }
    ps_decoder_t* decoder = donor ? api.ps_init_sharing(config, donor) : api.ps_init(config);
    std::lock_guard guard(shared->lock);
    int searching = -1;
    if (decoder)
        searching = donor && api.ps_set_lm_sharing ? api.ps_set_lm_sharing(decoder, kSearch, shared->lm, donor)
                                                   : api.ps_set_lm(decoder, kSearch, shared->lm);
    if (donor) api.ps_free(donor);
    if (!decoder) {
        api.cmd_ln_free_r(config);
        throw SpeechError("could not load the speech model for " + locale.toStdString());
    }
    if (searching < 0 || api.ps_set_search(decoder, kSearch) < 0 || api.ps_start_utt(decoder) < 0) {
        api.ps_free(decoder);
        api.cmd_ln_free_r(config);
        throw SpeechError("could not load the speech model for " + locale.toStdString());
    }
    shared->decoders.push_back(decoder);
    return {config, decoder, shared};
}

}  // namespace

PocketSphinxRecognition::PocketSphinxRecognition(QString modelRoot) : root_(std::move(modelRoot)) {}

std::vector<PocketSphinxRecognition::Model> PocketSphinxRecognition::installedModels() const {
    std::vector<Model> models;
    const QDir root(root_);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(root.filePath(name));
        Model model;
        model.locale = localeOfFolder(name);
        if (QFileInfo::exists(folder.filePath(name + QStringLiteral("/mdef")))) {
            model.acousticModel = folder.filePath(name);
        }
        for (const QString& file : folder.entryList({QStringLiteral("*.lm.bin")}, QDir::Files, QDir::Name)) {
            if (!file.contains(QStringLiteral("-phone"))) model.languageModel = folder.filePath(file);
        }
        const auto dictionaries = folder.entryList({QStringLiteral("*.dict")}, QDir::Files, QDir::Name);
        if (!dictionaries.isEmpty()) model.dictionary = folder.filePath(dictionaries.front());
        if (!model.acousticModel.isEmpty() && !model.languageModel.isEmpty() && !model.dictionary.isEmpty()) {
            models.push_back(model);
        }
    }
    return models;
}

bool PocketSphinxRecognition::isAvailable() const { return !installedModels().empty(); }

QStringList PocketSphinxRecognition::supportedLocales() const {
    QStringList locales;
    for (const auto& model : installedModels()) locales << model.locale;
    return locales;
}

std::optional<QString> PocketSphinxRecognition::supportedLocale(const QString& equivalentTo) const {
    const QString wanted = QString(equivalentTo).replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString language = wanted.section(QLatin1Char('-'), 0, 0);
    const auto locales = supportedLocales();
    for (const auto& locale : locales) {
        if (locale.compare(wanted, Qt::CaseInsensitive) == 0) return locale;
    }
    for (const auto& locale : locales) {
        if (locale.section(QLatin1Char('-'), 0, 0).compare(language, Qt::CaseInsensitive) == 0) return locale;
    }
    return std::nullopt;
}

AssetStatus PocketSphinxRecognition::assetStatus(const QString& locale) const {
    return supportedLocales().contains(locale) ? AssetStatus::installed : AssetStatus::unsupported;
}

std::unique_ptr<SpeechRecognizer> PocketSphinxRecognition::makeRecognizer(const QString& locale) {
    for (const auto& model : installedModels()) {
        if (model.locale != locale) continue;
        const QByteArray hmm = QFile::encodeName(model.acousticModel);
        const QByteArray lm = QFile::encodeName(model.languageModel);
        const Sphinx& api = sphinx();
        return std::make_unique<PocketSphinxRecognizer>(
            api, [&api, hmm, lm, dictionary = model.dictionary, locale] { return openDecoder(api, hmm, lm, dictionary, locale); });
    }
    throw SpeechError("no installed speech model for " + locale.toStdString());
}

QByteArray PocketSphinxRecognition::knownDictionary(const QString& languageModel, const QString& dictionary) {
    const Sphinx& api = sphinx();
    cmd_ln_t* config = api.cmd_ln_init(nullptr, api.ps_args(), TRUE, "-logfn", "/dev/null", nullptr);
    if (!config) throw SpeechError("could not configure recognition");
    const auto model = readModel(api, config, QFile::encodeName(languageModel), dictionary);
    api.cmd_ln_free_r(config);
    if (!model) throw SpeechError("could not read " + languageModel.toStdString() + " with " + dictionary.toStdString());
    QFile written(model->dictionary.fileName());
    if (!written.open(QIODevice::ReadOnly)) throw SpeechError("could not read the known words");
    return written.readAll();
}

std::shared_ptr<SpeechRecognition> SpeechRecognition::system() {
    static auto shared = std::make_shared<PocketSphinxRecognition>();
    return shared;
}

}  // namespace velto::platform::speech
