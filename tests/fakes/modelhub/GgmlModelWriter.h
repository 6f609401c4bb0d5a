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

    // The shapes of the tiny multilingual model (about 78 MB in 16-bit floats).
    static GgmlModelShape tiny() { return {}; }
};

// Writes the file; false when it cannot be written. Without weights only the header, the mel
// filters and the vocabulary are written (whisper.cpp then loads an empty model).
bool writeGgmlModel(const QString& path, const GgmlModelShape& shape = GgmlModelShape::tiny(),
                    bool withWeights = true, std::uint64_t seed = 1);

}  // namespace velto::test
