#pragma once
// The header of a PCM WAV file, read through one checked path: the RIFF
// "WAVE" form, its "fmt " chunk (PCM, or the extensible form with the PCM
// sub-format) and the start of its "data" chunk.

#include <cstdint>

#include "peru/IInStream.h"
#include "peru/P.h"
#include "peru/media/CAudioFormat.h"

namespace peru::media {

struct WaveFileLayout {
    P<CAudioFormat> format;
    // The bytes of the data chunk; the file may end before them.
    uint32_t dataBytes = 0;
};

// Reads up to the first byte of the samples. A file that is no PCM WAV
// file raises CMediaException; one that ends early, CEndOfStreamError.
WaveFileLayout readWaveHeader(IInStream& stream);

} // namespace peru::media
