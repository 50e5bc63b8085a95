#pragma once
#include <mutex>

#include "core/TEngineObject.h"
#include "imaging/CImageCache.h"
#include "vlmx/ISessionedDiscImageWriter.h"

namespace vlmx {
class ISessionedDiscImage;
}

namespace vlmx::engine {

class CFilterProviderAndListener;

// The sessioned disc-image writer. It holds the creator, the destination
// medium and the options, and offers the options-filter provider of the
// destination medium, which has no filter while no medium kind is known.
// Preparing composes the data creator's image (or opening a source image
// reads one from a file), which is the source object that the serializer
// writes to an image file and that caching copies to the hard disk; writing
// to a medium and verifying are not available yet.
class CSessionedDiscImageWriter final
    : public TEngineObject<ISessionedDiscImageWriter, ISessionedDiscImageWriter::kId> {
public:
    CSessionedDiscImageWriter();

    bool SetCreator(IInterface* creator) override;
    IInterface* GetCreator() override;
    bool SetMedium(IInterface* medium, int32_t flags) override;
    IInterface* GetMedium() override;
    bool SetOptions(IOptions* options) override;
    IOptions* GetOptions() override;
    IOptionsFilterProvider* GetOptionsFilterProvider() override;
    bool NeedsCaching() override;
    bool CacheToHardDisk() override;
    bool NeedsErase() override;
    bool EraseMedium(bool* ejected) override;
    bool WriteDisc() override;
    bool SimulateWrite() override;
    void Reset() override;
    bool OpenSourceImage(IString* path) override;
    bool AcceptMediumForVerify(IInterface* medium) override;
    bool PrepareImageStreams() override;
    IInterface* GetSourceObject() override;
    IInterface* GetDiscImage() override;
    bool SetTemporaryLocation(IString* folder) override;
    int32_t reserved21() override;
    int32_t reserved22() override;
    bool PrepareForWriting() override;
    int32_t reserved24() override;
    int32_t reserved25() override;
    int32_t reserved26() override;
    int32_t reserved27() override;
    int32_t reserved28() override;
    int32_t reserved29() override;
    bool Verify(IInterface* medium) override;

    // The provider the writer offers, without a reference (for the engine's
    // own use: a later medium sets its filter here).
    CFilterProviderAndListener* filterProvider() const { return m_filterProvider; }

private:
    ~CSessionedDiscImageWriter() override;

    std::mutex m_lock;  // guards the held objects
    IInterface* m_creator = nullptr;
    IInterface* m_medium = nullptr;
    IOptions* m_options = nullptr;
    IString* m_temporaryLocation = nullptr;
    ISessionedDiscImage* m_image = nullptr;
    CFilterProviderAndListener* const m_filterProvider;
    // The prepared image cached on the hard disk; m_image then reads it.
    CImageCache m_cache;
};

}  // namespace vlmx::engine
