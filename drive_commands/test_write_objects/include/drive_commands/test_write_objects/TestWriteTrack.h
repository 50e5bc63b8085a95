#pragma once
// The engine's track of a write job, its values set by the test. A custom
// track (kind 4) also answers its data block type.

#include "vlmx/ICustomTrackFormat.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {

class TestWriteSession;

class TestWriteTrack final : public vlmx::IWriteTrack, public vlmx::ICustomTrackFormat {
public:
    // One reference for the caller.
    static TestWriteTrack* Create() { return new TestWriteTrack; }

    // The track as the medium operations take it.
    vlmx::IInterface* object() { return static_cast<vlmx::IWriteTrack*>(this); }

    int32_t AddRef() override { return ++m_refCount; }
    int32_t Release() override;
    // Ids 0, IWriteTrack and, for kind 4, ICustomTrackFormat.
    bool QueryInterface(int32_t id, void** out) override;

    int32_t getNumber() override { return number; }
    int32_t getKind() override { return kind; }
    int32_t getSubKind() override { return subKind; }
    int32_t getControl() override { return control; }
    int32_t getDataMode() override { return dataMode; }
    int32_t getTrackMode() override { return trackMode; }
    int32_t getBlockLength() override { return blockLength; }
    int32_t getStart() override { return start; }
    void setStart(int32_t address) override { start = address; }
    int32_t getPregap() override { return pregap; }
    int64_t getLength() override { return length; }
    int32_t getExtra() override { return extra; }
    int32_t getVendorByte() override { return vendorByte; }
    int32_t getEndAddress() override { return static_cast<int32_t>(start + length); }
    vlmx::IWriteSession* getSession() override;
    int32_t getCloseMode() override { return closeMode; }
    int32_t getCurrentWrite() override { return currentWrite; }
    int32_t getType() override { return type; }
    int32_t getDataBlockType() override { return dataBlockType; }

    int32_t number = 1;
    int32_t kind = 1;
    int32_t subKind = 0;
    int32_t control = 4;
    int32_t dataMode = 1;
    int32_t trackMode = 4;
    int32_t blockLength = 2048;
    int32_t start = 0;
    int32_t pregap = 150;
    int64_t length = 0;
    int32_t extra = 0;
    int32_t vendorByte = 0;
    int32_t closeMode = 1;
    int32_t currentWrite = 0;
    int32_t type = 8;
    int32_t dataBlockType = 8;
    // The session that holds it (set by TestWriteSession::AddTrack, cleared
    // when the session goes); not a reference.
    TestWriteSession* session = nullptr;

private:
    TestWriteTrack() = default;
    ~TestWriteTrack() override = default;

    int32_t m_refCount = 1;
};

}  // namespace drive_commands
