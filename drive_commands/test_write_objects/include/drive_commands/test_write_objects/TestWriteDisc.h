#pragma once
// The engine's disc of a write job, its values set by the test.

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IWriteDisc.h"

namespace drive_commands {

class TestWriteDisc final : public vlmx::CInterface_Impl<vlmx::IWriteDisc, vlmx::IWriteDisc::kId> {
public:
    // One reference for the caller.
    static TestWriteDisc* Create() { return new TestWriteDisc; }

    bool isToBeFinalized() override { return toBeFinalized; }
    int32_t getLastSessionNumber() override { return lastSessionNumber; }
    int32_t getDiscKind() override { return discKind; }

    bool toBeFinalized = false;
    int32_t lastSessionNumber = 1;
    int32_t discKind = 0;

private:
    TestWriteDisc() = default;
};

}  // namespace drive_commands
