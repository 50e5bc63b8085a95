/*
 * Serves a disc image whose tracks sit in one flat vector in session order; session and track
 * numbers are resolved by scanning that vector. Streams are assembled from a zero stream for each
 * pregap and a sub-range view of each track's data. The constructor copies the vector and adds a
 * reference to each data stream, and the destructor releases them.
 */
#include "imaging/CImageFileDiscImage.h"

#include "core/THold.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {
namespace {

// Pregaps are counted in sectors and turned into bytes with this size, e.g. a 150-sector pregap
// gives 307200 zero bytes.
constexpr int64_t kSectorBytes = 2048;

IReadStream* pregapOf(const CImageFileDiscImage::STrack& track) {
    return createZeroReadStream(track.pregap * kSectorBytes, nullptr);
}

// A reader of its own over the track's data.
IReadStream* dataOf(const CImageFileDiscImage::STrack& track) {
    // A fresh view from offset 0 over the whole length keeps separate readers from sharing a
    // position.
    return createSubRangeReadStream(track.data, 0, -1, nullptr);
}

// The parts joined, or null when one is missing; releases them.
IReadStream* joined(std::vector<IReadStream*>& parts) {
    // If any factory returned null, no concatenation is made, but every non-null part is still
    // released.
    bool complete = true;
    for (IReadStream* part : parts)
        complete = complete && part;
    IReadStream* result =
        complete ? createConcatenatedReadStream(parts.data(), static_cast<int32_t>(parts.size()), nullptr) : nullptr;
    for (IReadStream* part : parts)
        if (part)
            part->Release();
    return result;
}

}  // namespace

CImageFileDiscImage::CImageFileDiscImage(const std::vector<STrack>& tracks) : m_tracks(tracks) {
    for (const STrack& track : m_tracks)
        track.data->AddRef();
}

CImageFileDiscImage::~CImageFileDiscImage() {
    for (const STrack& track : m_tracks)
        track.data->Release();
}

int32_t CImageFileDiscImage::GetSessionCount() {
    // The count is the last track's session number, which relies on sessions counting up from 1
    // without a gap.
    return m_tracks.empty() ? 0 : m_tracks.back().session;
}

int32_t CImageFileDiscImage::GetTrackCount(int32_t session) {
    int32_t count = 0;
    for (const STrack& track : m_tracks)
        count += track.session == session ? 1 : 0;
    return count;
}

const CImageFileDiscImage::STrack* CImageFileDiscImage::find(int32_t session, int32_t track) const {
    // The index advances only on tracks of the asked session, so track 2 of session 2 is the
    // second entry with session 2, wherever it lies in the vector.
    int32_t index = 0;
    for (const STrack& candidate : m_tracks)
        if (candidate.session == session && ++index == track)
            return &candidate;
    return nullptr;
}

int32_t CImageFileDiscImage::GetTrackMode(int32_t session, int32_t track) {
    const STrack* found = find(session, track);
    return found ? found->mode : 0;
}

int32_t CImageFileDiscImage::GetTrackPregap(int32_t session, int32_t track) {
    const STrack* found = find(session, track);
    // -1 rather than 0 marks an unknown track.
    return found ? found->pregap : -1;
}

IReadStream* CImageFileDiscImage::CreateTrackStream(int32_t session, int32_t track) {
    const STrack* found = find(session, track);
    if (!found)
        return nullptr;
    // A track's stream is its pregap zeros followed by its data.
    std::vector<IReadStream*> parts = {pregapOf(*found), dataOf(*found)};
    return joined(parts);
}

IReadStream* CImageFileDiscImage::CreateImageStream() {
    const int32_t last = GetSessionCount();
    std::vector<IReadStream*> parts;
    for (const STrack& track : m_tracks) {
        if (track.session != last)
            continue;
        // The first track of the last session gets no pregap, and each later one is preceded by
        // its own, e.g. pregaps 150 and 2 give data1, 2 sectors of zeros, data2.
        if (!parts.empty())
            parts.push_back(pregapOf(track));
        parts.push_back(dataOf(track));
    }
    // An image without tracks gives null rather than an empty stream.
    return parts.empty() ? nullptr : joined(parts);
}

}  // namespace vlmx::engine
