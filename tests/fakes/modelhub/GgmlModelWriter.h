#pragma once
// Writes a Whisper model file in the ggml form whisper.cpp reads, with the shapes of a real model
// and random weights (or no weights at all). No real weights can be fetched in tests; such a file
// loads and decodes, though it cannot recognise speech.

#include <QString>
#include <cstdint>

namespace velto::test {

struct GgmlModelShape {
    int vocabulary = 51865;
    int audioContext = 1500;
    int audioState = 384;
    int audioHeads = 6;
    int audioLayers = 4;
    int textContext = 448;
    int textState = 384;
    int textHeads = 6;
    int textLayers = 4;
    int mels = 80;

    // The shapes of the multilingual models the application can download (whisper.cpp's files
    // of them: 78 MB, 148 MB, 488 MB, 1.5 GB and 1.6 GB in 16-bit floats).
    static GgmlModelShape tiny() { return {}; }
    static GgmlModelShape base() { return sized(512, 8, 6, 6); }
    static GgmlModelShape small() { return sized(768, 12, 12, 12); }
    static GgmlModelShape medium() { return sized(1024, 16, 24, 24); }
    // A deep encoder and a four-layer decoder, 128 mel bands and one more language token.
    static GgmlModelShape largeV3Turbo() {
        GgmlModelShape shape = sized(1280, 20, 32, 4);
        shape.vocabulary = 51866;
        shape.mels = 128;
        return shape;
    }

private:
    static GgmlModelShape sized(int state, int heads, int audioLayers, int textLayers) {
        GgmlModelShape shape;
        shape.audioState = shape.textState = state;
        shape.audioHeads = shape.textHeads = heads;
        shape.audioLayers = audioLayers;
        shape.textLayers = textLayers;
        return shape;
    }
};

// What the decoder of a generated model writes.
enum class GgmlDecoder {
    // Random weights throughout: every decode fails Whisper's thresholds, emits random timestamps
    // and runs to the token limit (bounded only with one pass without timestamps).
    random,
    // The encoder's weights random (its cost is a real model's), the decoder's set so that every
    // decode, with the application's own options, writes one line: "<|0.00|> we talk about the
    // plan <|30.00|>" (the end past any chunk, as a segment that runs to the end of the audio), at
    // a probability near 1, with "en" as the detected language and no-speech near 0. Its cost per
    // decode is that of a short spoken line on a trained model of this shape: one encoder pass,
    // one pass of the prompt and seven of the decoder, with no fall-back.
    fixedLine,
};

// The text tokens of the fixed line, joined (what a decode of a fixedLine model returns).
inline constexpr const char* ggmlFixedLine = " we talk about the plan";

// Writes the file; false when it cannot be written. Without weights only the header, the mel
// filters and the vocabulary are written (whisper.cpp then loads an empty model).
bool writeGgmlModel(const QString& path, const GgmlModelShape& shape = GgmlModelShape::tiny(),
                    bool withWeights = true, std::uint64_t seed = 1, GgmlDecoder decoder = GgmlDecoder::random);

}  // namespace velto::test
