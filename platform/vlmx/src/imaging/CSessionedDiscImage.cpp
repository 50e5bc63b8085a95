/*
 * Presents a composed volume's detached image as a disc of one session with one data track, whose
 * track stream puts the first-track pregap in zeros before the image. It also keeps the composing
 * job's context under its own lock and hands out a reference to it on request.
 */
#include "imaging/CSessionedDiscImage.h"

#include "core/THold.h"
#include "core/references.h"
#include "manager/CJobContext.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {

CSessionedDiscImage::CSessionedDiscImage(CISOVolume* volume, std::unique_ptr<CISOVolume::DetachedImage> image)
    : m_volume(withReference(volume)), m_image(std::move(image)) {}

CSessionedDiscImage::~CSessionedDiscImage() {
    m_volume->Release();
    // Replacing the context with null under the lock gives up the reference that keepJobContext
    // kept.
    replaceHeld(m_contextLock, m_context, static_cast<CJobContext*>(nullptr));
}

void CSessionedDiscImage::keepJobContext(CJobContext* context) { replaceHeld(m_contextLock, m_context, context); }

CJobContext* CSessionedDiscImage::jobContext() {
    std::lock_guard<std::mutex> guard(m_contextLock);
    // The caller gets a new reference, or null when no context was kept.
    return withReference(m_context);
}

int32_t CSessionedDiscImage::GetTrackMode(int32_t session, int32_t track) {
    // Only session 1, track 1 exists; any other pair gives mode 0.
    return isTrack(session, track) ? kModeData : 0;
}

int32_t CSessionedDiscImage::GetTrackPregap(int32_t session, int32_t track) {
    return isTrack(session, track) ? kFirstTrackPregap : -1;
}

IReadStream* CSessionedDiscImage::CreateTrackStream(int32_t session, int32_t track) {
    if (!isTrack(session, track))
        return nullptr;
    // The pregap is 150 sectors of zeros, 150 × 2048 = 307200 bytes, computed in 64 bits.
    THold<IReadStream> pregap(createZeroReadStream(int64_t{kFirstTrackPregap} * CISOVolume::kSectorBytes, nullptr));
    THold<IReadStream> image(CreateImageStream());
    // If either part fails, the holds release the other one and null is returned.
    if (!pregap || !image)
        return nullptr;
    IReadStream* const parts[] = {pregap.get(), image.get()};
    return createConcatenatedReadStream(parts, 2, nullptr);
}

// A view of the image's whole length, so that each reader has a position
// of its own.
IReadStream* CSessionedDiscImage::CreateImageStream() {
    return createSubRangeReadStream(m_image->image, 0, -1, nullptr);
}

}  // namespace vlmx::engine
