#include "fakes/modelhub/GgmlModelWriter.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velto::test {

namespace {

constexpr std::uint32_t ggmlMagic = 0x67676d6c;  // "ggml"
constexpr std::int32_t typeF32 = 0;
constexpr std::int32_t typeF16 = 1;

std::uint16_t toHalf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const int exponent = int((bits >> 23) & 0xff) - 127 + 15;
    const std::uint32_t mantissa = bits & 0x7fffffu;
    if (exponent <= 0) return std::uint16_t(sign);  // too small: zero
    if (exponent >= 31) return std::uint16_t(sign | 0x7bffu);  // clamp below infinity
    return std::uint16_t(sign | (std::uint32_t(exponent) << 10) | (mantissa >> 13));
}

class Writer {
public:
    Writer(QFile& file, std::uint64_t seed) : file_(file), state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

    template <class T>
    void put(T value) {
        write(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    void bytes(const std::string& text) { write(text.data(), qint64(text.size())); }
    // Whether every write so far went through whole (QFile forgets a failed write at the next).
    [[nodiscard]] bool complete() const { return complete_; }

    // A uniform value in [-scale, scale).
    float random(float scale) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return (float((state_ >> 40) & 0xffffff) / float(1 << 24) * 2.0f - 1.0f) * scale;
    }

    enum class Fill { random, ones, zeros, given };
    // The value at a flat index (ggml order: the first dimension fastest); NaN: a random one.
    using Given = std::function<float(std::int64_t)>;

    void tensor(const std::string& name, std::vector<int> dims, std::int32_t type, Fill fill, float scale = 0.05f,
                const Given& given = {}) {
        put<std::int32_t>(std::int32_t(dims.size()));
        put<std::int32_t>(std::int32_t(name.size()));
        put<std::int32_t>(type);
        std::int64_t count = 1;
        for (int d : dims) {
            put<std::int32_t>(d);
            count *= d;
        }
        bytes(name);
        constexpr std::int64_t block = 1 << 16;
        if (type == typeF16) {
            std::vector<std::uint16_t> data;
            data.reserve(block);
            for (std::int64_t i = 0; i < count; i += block) {
                data.clear();
                for (std::int64_t j = i; j < std::min(count, i + block); ++j) data.push_back(toHalf(value(fill, scale, given, j)));
                write(reinterpret_cast<const char*>(data.data()), qint64(data.size() * 2));
            }
        } else {
            std::vector<float> data;
            data.reserve(block);
            for (std::int64_t i = 0; i < count; i += block) {
                data.clear();
                for (std::int64_t j = i; j < std::min(count, i + block); ++j) data.push_back(value(fill, scale, given, j));
                write(reinterpret_cast<const char*>(data.data()), qint64(data.size() * 4));
            }
        }
    }

private:
    void write(const char* data, qint64 size) {
        if (file_.write(data, size) != size) complete_ = false;
    }

    float value(Fill fill, float scale, const Given& given, std::int64_t index) {
        switch (fill) {
        case Fill::ones: return 1.0f;
        case Fill::zeros: return 0.0f;
        case Fill::random: return random(scale);
        case Fill::given: {
            const float v = given(index);
            return std::isnan(v) ? random(scale) : v;
        }
        }
        return 0.0f;
    }

    QFile& file_;
    std::uint64_t state_;
    bool complete_ = true;
};

// The decoder of a fixedLine model. Its attention layers add nothing (their output projections
// are zero) and its positional embedding is zero, so the residual stream at a token is that
// token's embedding until the first layer's MLP, which maps each token of the chain below to the
// next: token c has the embedding A·e[dim(c)]; hidden unit unit(c) reads dim(c) of the normalised
// stream (about 19.5 there, about -0.05 elsewhere) and writes it into dim(next(c)). The tied
// output projection then scores next(c) about 39 and every other token below 2.
struct FixedLineDecoder {
    static constexpr float A = 2.0f;
    // Multilingual special tokens, in whisper.cpp's numbering: the tokens after the languages'
    // move up by one for each language past the 99 of a 51865-token vocabulary.
    static constexpr int eot = 50257, sot = 50258, english = 50259;
    std::vector<int> chain;  // each token's successor is the next one
    std::map<int, std::string> words;

    explicit FixedLineDecoder(int vocabulary) {
        const int moved = std::max(0, vocabulary - 51865);
        const int transcribe = 50359 + moved, firstTimestamp = 50364 + moved, lastTimestamp = vocabulary - 1;
        const std::vector<std::string> line = {" we", " talk", " about", " the", " plan"};
        chain = {sot, english};  // the language detection's answer
        chain.push_back(transcribe);
        chain.push_back(firstTimestamp);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const int token = 1000 + int(i);
            words[token] = line[i];
            chain.push_back(token);
        }
        chain.push_back(lastTimestamp);
        chain.push_back(eot);
    }
    // The position of a token in the chain (its dimension and hidden unit), or -1.
    int index(int token) const {
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == token) return int(i);
        return -1;
    }
};

}  // namespace

bool writeGgmlModel(const QString& path, const GgmlModelShape& s, bool withWeights, std::uint64_t seed, GgmlDecoder decoder) {
    const bool fixed = decoder == GgmlDecoder::fixedLine;
    const FixedLineDecoder line(s.vocabulary);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    Writer w(file, seed);
    w.put<std::uint32_t>(ggmlMagic);
    for (int v : {s.vocabulary, s.audioContext, s.audioState, s.audioHeads, s.audioLayers, s.textContext,
                  s.textState, s.textHeads, s.textLayers, s.mels, typeF16}) {
        w.put<std::int32_t>(v);
    }
    // Mel filter bank: n_mel × n_fft.
    const int fft = 201;
    w.put<std::int32_t>(s.mels);
    w.put<std::int32_t>(fft);
    for (int i = 0; i < s.mels * fft; ++i) w.put<float>(std::abs(w.random(0.02f)));
    // The byte-level text vocabulary; whisper.cpp adds the special tokens after it.
    const int textTokens = std::min(50257, s.vocabulary);
    w.put<std::int32_t>(textTokens);
    for (int i = 0; i < textTokens; ++i) {
        std::string word = " ";
        for (int n = i; ; n /= 26) {
            word.push_back(char('a' + n % 26));
            if (n < 26) break;
        }
        if (fixed && line.words.count(i)) word = line.words.at(i);
        w.put<std::uint32_t>(std::uint32_t(word.size()));
        w.bytes(word);
    }
    if (withWeights) {
        using F = Writer::Fill;
        const int a = s.audioState;
        const int t = s.textState;
        w.tensor("encoder.positional_embedding", {a, s.audioContext}, typeF32, F::random);
        w.tensor("encoder.conv1.weight", {3, s.mels, a}, typeF16, F::random);
        w.tensor("encoder.conv1.bias", {1, a}, typeF32, F::zeros);
        w.tensor("encoder.conv2.weight", {3, a, a}, typeF16, F::random);
        w.tensor("encoder.conv2.bias", {1, a}, typeF32, F::zeros);
        w.tensor("encoder.ln_post.weight", {a}, typeF32, F::ones);
        w.tensor("encoder.ln_post.bias", {a}, typeF32, F::zeros);
        for (int i = 0; i < s.audioLayers; ++i) {
            const std::string p = "encoder.blocks." + std::to_string(i) + ".";
            w.tensor(p + "mlp_ln.weight", {a}, typeF32, F::ones);
            w.tensor(p + "mlp_ln.bias", {a}, typeF32, F::zeros);
            w.tensor(p + "mlp.0.weight", {a, 4 * a}, typeF16, F::random);
            w.tensor(p + "mlp.0.bias", {4 * a}, typeF32, F::zeros);
            w.tensor(p + "mlp.2.weight", {4 * a, a}, typeF16, F::random);
            w.tensor(p + "mlp.2.bias", {a}, typeF32, F::zeros);
            w.tensor(p + "attn_ln.weight", {a}, typeF32, F::ones);
            w.tensor(p + "attn_ln.bias", {a}, typeF32, F::zeros);
            w.tensor(p + "attn.query.weight", {a, a}, typeF16, F::random);
            w.tensor(p + "attn.query.bias", {a}, typeF32, F::zeros);
            w.tensor(p + "attn.key.weight", {a, a}, typeF16, F::random);
            w.tensor(p + "attn.value.weight", {a, a}, typeF16, F::random);
            w.tensor(p + "attn.value.bias", {a}, typeF32, F::zeros);
            w.tensor(p + "attn.out.weight", {a, a}, typeF16, F::random);
            w.tensor(p + "attn.out.bias", {a}, typeF32, F::zeros);
        }
        const F learned = fixed ? F::given : F::random;  // the decoder tensors that fixedLine sets
        const F projection = fixed ? F::zeros : F::random;
        const int chainLength = int(line.chain.size());
        // Token embedding: A on the chain token's own dimension, zero elsewhere; others random.
        const auto embedding = [&](std::int64_t at) {
            const int token = int(at / t), k = int(at % t);
            const int c = line.index(token);
            if (c < 0) return std::nanf("");
            return k == c ? FixedLineDecoder::A : 0.0f;
        };
        // First layer's MLP: unit c reads dimension c; unit c writes dimension c + 1.
        const auto reads = [&](std::int64_t at) {
            const int unit = int(at / t), k = int(at % t);
            return unit < chainLength && k == unit ? 1.0f : 0.0f;
        };
        const auto writes = [&](std::int64_t at) {
            const int out = int(at / (4 * t)), unit = int(at % (4 * t));
            return unit + 1 < chainLength && out == unit + 1 ? 1.0f : 0.0f;
        };
        w.tensor("decoder.positional_embedding", {t, s.textContext}, typeF32, fixed ? F::zeros : F::random);
        w.tensor("decoder.token_embedding.weight", {t, s.vocabulary}, typeF16, learned, 0.05f, embedding);
        w.tensor("decoder.ln.weight", {t}, typeF32, F::ones);
        w.tensor("decoder.ln.bias", {t}, typeF32, F::zeros);
        for (int i = 0; i < s.textLayers; ++i) {
            const std::string p = "decoder.blocks." + std::to_string(i) + ".";
            const F mlp = !fixed ? F::random : i == 0 ? F::given : F::zeros;
            w.tensor(p + "mlp_ln.weight", {t}, typeF32, F::ones);
            w.tensor(p + "mlp_ln.bias", {t}, typeF32, F::zeros);
            w.tensor(p + "mlp.0.weight", {t, 4 * t}, typeF16, mlp, 0.05f, reads);
            w.tensor(p + "mlp.0.bias", {4 * t}, typeF32, F::zeros);
            w.tensor(p + "mlp.2.weight", {4 * t, t}, typeF16, mlp, 0.05f, writes);
            w.tensor(p + "mlp.2.bias", {t}, typeF32, F::zeros);
            for (const std::string attn : {"attn", "cross_attn"}) {
                w.tensor(p + attn + "_ln.weight", {t}, typeF32, F::ones);
                w.tensor(p + attn + "_ln.bias", {t}, typeF32, F::zeros);
                w.tensor(p + attn + ".query.weight", {t, t}, typeF16, F::random);
                w.tensor(p + attn + ".query.bias", {t}, typeF32, F::zeros);
                w.tensor(p + attn + ".key.weight", {t, t}, typeF16, F::random);
                w.tensor(p + attn + ".value.weight", {t, t}, typeF16, F::random);
                w.tensor(p + attn + ".value.bias", {t}, typeF32, F::zeros);
                w.tensor(p + attn + ".out.weight", {t, t}, typeF16, projection);
                w.tensor(p + attn + ".out.bias", {t}, typeF32, F::zeros);
            }
        }
    }
    return w.complete() && file.flush() && file.error() == QFileDevice::NoError;
}

}  // namespace velto::test
