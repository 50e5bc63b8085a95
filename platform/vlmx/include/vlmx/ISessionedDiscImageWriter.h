#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IOptions;
class IOptionsFilterProvider;
class IString;

// The sessioned disc-image writer: holds the creator of the current project,
// the destination medium and the write options, and prepares, caches,
// writes, simulates and verifies. Positions 17, 18, 23 and 30 are those the
// program calls by number.
class ISessionedDiscImageWriter : public IInterface {
public:
    static constexpr int32_t kId = 88;

    // Null clears it.
    virtual bool SetCreator(IInterface* creator) = 0;  // op1
    virtual IInterface* GetCreator() = 0;  // op2
    // The destination medium (null for none) and whether the job writes it.
    virtual bool SetMedium(IInterface* medium, int32_t flags) = 0;  // op3
    virtual IInterface* GetMedium() = 0;  // op4
    // Keeps the options (one reference); null clears them.
    virtual bool SetOptions(IOptions* options) = 0;  // op5
    virtual IOptions* GetOptions() = 0;  // op6
    // The provider of the options filter for the current destination medium,
    // with one reference; the same object for the writer's whole life.
    virtual IOptionsFilterProvider* GetOptionsFilterProvider() = 0;  // op7
    virtual bool NeedsCaching() = 0;  // op8
    virtual bool CacheToHardDisk() = 0;  // op9
    virtual bool NeedsErase() = 0;  // op10
    virtual bool EraseMedium(bool* ejected) = 0;  // op11
    virtual bool WriteDisc() = 0;  // op12
    virtual bool SimulateWrite() = 0;  // op13
    // Forgets creator and medium.
    virtual void Reset() = 0;  // op14
    virtual bool OpenSourceImage(IString* path) = 0;  // op15
    virtual bool AcceptMediumForVerify(IInterface* medium) = 0;  // op16
    virtual bool PrepareImageStreams() = 0;  // op17
    // The object that the serializer writes to an image file.
    virtual IInterface* GetSourceObject() = 0;  // op18
    // The sessioned disc image (85) of the prepared streams.
    virtual IInterface* GetDiscImage() = 0;  // op19
    // Where caching puts its files.
    virtual bool SetTemporaryLocation(IString* folder) = 0;  // op20
    virtual int32_t reserved21() = 0;  // op21
    virtual int32_t reserved22() = 0;  // op22
    virtual bool PrepareForWriting() = 0;  // op23
    virtual int32_t reserved24() = 0;  // op24
    virtual int32_t reserved25() = 0;  // op25
    virtual int32_t reserved26() = 0;  // op26
    virtual int32_t reserved27() = 0;  // op27
    virtual int32_t reserved28() = 0;  // op28
    virtual int32_t reserved29() = 0;  // op29
    virtual bool Verify(IInterface* medium) = 0;  // op30

protected:
    virtual ~ISessionedDiscImageWriter() = default;
};

}  // namespace vlmx
