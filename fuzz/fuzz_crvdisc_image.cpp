// Reads an untrusted CRVDISC image through the engine's checked reader and
// reads every track and the image to the end: the input is the file's
// bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/imageFileReader.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionedDiscImage.h"
#include "vlmx/entryPoints.h"

namespace {

void readToTheEnd(vlmx::IReadStream* stream) {
    if (!stream)
        return;
    std::vector<uint8_t> buffer(4096);
    while (stream->ReadSome(buffer.data(), static_cast<uint32_t>(buffer.size())) == buffer.size()) {
    }
    stream->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VLMX_GetMan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlmx::IReadStream* file =
        vlmx::engine::createMemoryReadStream(data, static_cast<int64_t>(size), nullptr, nullptr);
    if (!file)
        return 0;
    vlmx::ISessionedDiscImage* image = nullptr;
    vlmx::engine::readCrvdiscImage(file, &image);
    file->Release();
    if (!image)
        return 0;
    for (int32_t session = 1; session <= image->GetSessionCount(); ++session)
        for (int32_t track = 1; track <= image->GetTrackCount(session); ++track)
            readToTheEnd(image->CreateTrackStream(session, track));
    readToTheEnd(image->CreateImageStream());
    image->Release();
    return 0;
}
