/*
 * Turns a sessioned disc image into the bytes of a CRVDISC file, read lazily as one concatenated
 * stream. collectTracks walks every session and track in order, filling the table and pushing, per
 * track, a memory stream for its data chunk header and a sub-range stream over the track past its
 * pregap. createCrvdiscStream then puts a memory stream of the prologue in front and concatenates
 * the lot: prologue, then header and data pairs in table order. SParts holds the part references
 * and releases them on every path, including after the concatenated stream is made.
 */
#include "formats/crvdiscImageStream.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/THold.h"
#include "formats/crvdiscFile.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionedDiscImage.h"

namespace vlmx::engine {
namespace {

constexpr int64_t kBlockBytes = 2048;

// The parts of the file, released with it.
struct SParts {
    std::vector<CrvdiscTrack> table;
    std::vector<IReadStream*> streams;

    SParts() = default;
    SParts(const SParts&) = delete;
    SParts& operator=(const SParts&) = delete;
    ~SParts() {
        for (IReadStream* stream : streams)
            if (stream)
                stream->Release();
    }
};

// A stream over a copy of the bytes, freed with it.
IReadStream* bytesStream(const std::string& bytes) {
    // The extra byte keeps the request nonzero, so an empty string does not get a null from
    // malloc(0) that would be taken for failure.
    void* copy = std::malloc(bytes.size() + 1);
    if (!copy)
        return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    // std::free is handed over as the release function for the copy; only when no stream comes
    // back is the copy freed here.
    IReadStream* stream = createMemoryReadStream(copy, static_cast<int64_t>(bytes.size()), std::free, nullptr);
    if (!stream)
        std::free(copy);
    return stream;
}

// The table and, per track, the data chunk's header and the track's data
// (pregap cut off); false when a track is not whole Mode 1 data.
bool collectTracks(ISessionedDiscImage* image, SParts& parts) {
    int64_t next = 0;
    for (int32_t session = 1; session <= image->GetSessionCount(); ++session) {
        for (int32_t index = 1; index <= image->GetTrackCount(session); ++index) {
            CrvdiscTrack track;
            track.session = session;
            // Numbers run across the whole table, not per session: the first track of session 2,
            // after three tracks in session 1, gets 4.
            track.number = static_cast<int32_t>(parts.table.size()) + 1;
            track.mode = image->GetTrackMode(session, index);
            track.pregap = image->GetTrackPregap(session, index);
            THold<IReadStream> whole(image->CreateTrackStream(session, index));
            // Computed in 64 bits so a large pregap cannot overflow 32-bit arithmetic.
            const int64_t pregapBytes = int64_t{track.pregap} * kBlockBytes;
            if (track.mode != ISessionedDiscImage::kModeData || track.pregap < 0 || !whole ||
                whole->GetLength() < pregapBytes || (whole->GetLength() - pregapBytes) % kBlockBytes != 0)
                return false;
            track.length = (whole->GetLength() - pregapBytes) / kBlockBytes;
            // The first track's pregap lies before sector 0.
            track.start = parts.table.empty() ? 0 : next + track.pregap;
            next = track.start + track.length;
            parts.table.push_back(track);
            // Both parts are pushed before the null check, so SParts releases whichever of the
            // pair was made.
            parts.streams.push_back(bytesStream(crvdiscDataChunkHeader(track.length * kBlockBytes)));
            parts.streams.push_back(createSubRangeReadStream(whole.get(), pregapBytes, -1, nullptr));
            if (!parts.streams.back() || !parts.streams[parts.streams.size() - 2])
                return false;
        }
    }
    // An image with no tracks at all is refused.
    return !parts.table.empty();
}

}  // namespace

IReadStream* createCrvdiscStream(ISessionedDiscImage* image) {
    SParts parts;
    if (!image || !collectTracks(image, parts))
        return nullptr;
    IReadStream* prologue = bytesStream(crvdiscPrologue(parts.table));
    if (!prologue)
        return nullptr;
    parts.streams.insert(parts.streams.begin(), prologue);
    return createConcatenatedReadStream(parts.streams.data(), static_cast<int32_t>(parts.streams.size()), nullptr);
}

}  // namespace vlmx::engine
