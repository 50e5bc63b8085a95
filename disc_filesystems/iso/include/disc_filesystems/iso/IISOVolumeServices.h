#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {
class IManager;
class IMessageSink;
class IString;
}  // namespace vlmx

class CISODirectory;

// What the directory tree, the record tables and the hierarchies ask of the
// ISO volume that owns them: the engine objects it works with, its option
// flags, its counters and the names of the nodes of an opened session.
// The volume implements it; tests use a small double.
class IISOVolumeServices : public vlmx::IInterface {
public:
    // Volume option bits.
    static constexpr int32_t kLevel1 = 0x1;
    static constexpr int32_t kLevel2 = 0x2;
    static constexpr int32_t kRomeo = 0x4;
    static constexpr int32_t kJoliet = 0x8;
    static constexpr int32_t kRestrictedJoliet = 0x10;
    static constexpr int32_t kXA = 0x20;
    static constexpr int32_t kCombinedFileStreams = 0x40;
    static constexpr int32_t kAnyUdf = 0x1F80;

    // The engine manager with one reference.
    virtual vlmx::IManager* getManager() = 0;
    // The file system that created the volume, with one reference (may be null).
    virtual vlmx::IInterface* getFileSystem() = 0;
    // The context object handed on to the streams the volume makes; no
    // reference added, may be null.
    virtual vlmx::IMessageSink* getContext() = 0;
    virtual int32_t getOptions() = 0;
    // Counters of the whole volume; negative values take off.
    virtual void addFiles(int32_t count) = 0;
    virtual void addDirectories(int32_t count) = 0;
    virtual void addFileBytes(int64_t bytes) = 0;
    // The directories a hierarchy lays out (no reference added).
    virtual int32_t getDirectoryCount(int32_t hierarchyIndex) = 0;
    virtual CISODirectory* getDirectoryAt(int32_t hierarchyIndex, int32_t index) = 0;
    // The name of a node read from a directory record of the opened session,
    // without its version, with one reference.
    virtual vlmx::IString* createSessionNodeName(const uint8_t* record) = 0;
    virtual int32_t getUdfRevision() = 0;
    // The block at which sector 0 of this session lies.
    virtual int32_t getSessionStart() = 0;

protected:
    virtual ~IISOVolumeServices() = default;
};
