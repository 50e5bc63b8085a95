#pragma once
#include <vector>

#include "core/TEngineObject.h"
#include "vlmx/ISessionedDiscImage.h"

namespace vlmx::engine {

// A disc image read from an image file: its sessions and tracks, each track's
// data a stream over the file. Tracks count from 1 within their session.
class CImageFileDiscImage final : public TEngineObject<ISessionedDiscImage, ISessionedDiscImage::kId> {
public:
    struct STrack {
        int32_t session;
        int32_t mode;
        int32_t pregap;
        // The sectors after the pregap (the image takes a reference).
        IReadStream* data;
    };

    // Sessions count up from 1 without a gap, in the order of the tracks.
    explicit CImageFileDiscImage(const std::vector<STrack>& tracks);

    int32_t GetSessionCount() override;
    int32_t GetTrackCount(int32_t session) override;
    int32_t GetTrackMode(int32_t session, int32_t track) override;
    int32_t GetTrackPregap(int32_t session, int32_t track) override;
    IReadStream* CreateTrackStream(int32_t session, int32_t track) override;
    // The last session: its first track's data, then each further track's
    // pregap (zeros) and data.
    IReadStream* CreateImageStream() override;

private:
    ~CImageFileDiscImage() override;
    const STrack* find(int32_t session, int32_t track) const;

    std::vector<STrack> m_tracks;
};

}  // namespace vlmx::engine
