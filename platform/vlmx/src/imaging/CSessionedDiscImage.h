#pragma once
#include <memory>
#include <mutex>

#include "core/TEngineObject.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "vlmx/ISessionedDiscImage.h"

namespace vlmx::engine {

class CJobContext;

// A data image of one session with one Mode 1 track, composed by the
// builder. It keeps the volume and the image it detached: the image stream
// reads buffers the volume owns.
class CSessionedDiscImage final : public TEngineObject<ISessionedDiscImage, ISessionedDiscImage::kId> {
public:
    // The pregap of the first track: a reader of the track stream skips it.
    static constexpr int32_t kFirstTrackPregap = 150;

    // Takes a reference on volume and owns image (its stream non-null).
    CSessionedDiscImage(CISOVolume* volume, std::unique_ptr<CISOVolume::DetachedImage> image);

    int32_t GetSessionCount() override { return 1; }
    int32_t GetTrackCount(int32_t session) override { return session == 1 ? 1 : 0; }
    int32_t GetTrackMode(int32_t session, int32_t track) override;
    int32_t GetTrackPregap(int32_t session, int32_t track) override;
    IReadStream* CreateTrackStream(int32_t session, int32_t track) override;
    IReadStream* CreateImageStream() override;

    // The context of the job that composed the image (one reference kept),
    // which its file streams ask; writing the image goes on in it.
    void keepJobContext(CJobContext* context);
    // That context with one reference, or null.
    CJobContext* jobContext();

private:
    ~CSessionedDiscImage() override;
    static bool isTrack(int32_t session, int32_t track) { return session == 1 && track == 1; }

    CISOVolume* const m_volume;
    const std::unique_ptr<CISOVolume::DetachedImage> m_image;
    std::mutex m_contextLock;  // guards m_context
    CJobContext* m_context = nullptr;
};

}  // namespace vlmx::engine
