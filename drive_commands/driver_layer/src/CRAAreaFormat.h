/*
 * Keeps a copy of the values it was built with and returns them unchanged; only the two area ends
 * are derived, each as start plus size. Values left unset default to 2048-byte blocks, a blocking
 * factor of 16 and empty areas.
 */
#pragma once
// One format of a rewritable medium as the engine receives it from
// EnumFormats.

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IRAAreaFormat.h"

namespace drive_commands {

struct AreaFormatValues {
    uint8_t kind = 0;
    uint8_t restart = 0;
    int64_t blockSize = 2048;
    int64_t blockingFactor = 16;
    int64_t totalBlocks = 0;
    int64_t firstStart = 0;
    int64_t firstSize = 0;
    int64_t secondStart = 0;
    int64_t secondSize = 0;
};

class CRAAreaFormat : public vlmx::CInterface_Impl<vlmx::IRAAreaFormat, vlmx::IRAAreaFormat::kId> {
public:
    explicit CRAAreaFormat(const AreaFormatValues& values) : m_values(values) {}

    uint8_t getKind() override { return m_values.kind; }
    uint8_t getRestart() override { return m_values.restart; }
    int64_t getTotalBlocks() override { return m_values.totalBlocks; }
    int64_t getBlockSize() override { return m_values.blockSize; }
    int64_t getBlockingFactor() override { return m_values.blockingFactor; }
    int64_t getFirstAreaStart() override { return m_values.firstStart; }
    // A start of 0 and a size of 1000 give an end of 1000, the first position after the area.
    int64_t getFirstAreaEnd() override { return getFirstAreaSize() + getFirstAreaStart(); }
    int64_t getFirstAreaSize() override { return m_values.firstSize; }
    int64_t getSecondAreaStart() override { return m_values.secondStart; }
    int64_t getSecondAreaEnd() override { return getSecondAreaSize() + getSecondAreaStart(); }
    int64_t getSecondAreaSize() override { return m_values.secondSize; }

private:
    AreaFormatValues m_values;
};

}  // namespace drive_commands
