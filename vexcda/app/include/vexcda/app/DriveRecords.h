#pragma once
// The records a drive object of the engine fills: the 375-byte drive
// information (name, host adapter, target id, root) and the 70-byte
// capability record of one disc type. The engine's drive objects come with
// its milestone M3; until then the readers are empty and no drive is listed.
// The text fields are read only up to their zero or the record's end.

#include <cstdint>
#include <functional>
#include <string>

namespace vlmx {
class IInterface;
}

namespace vexcda {

struct CDriveInfoRecord {
    static constexpr size_t kSize = 375;
    uint8_t bytes[kSize] = {};

    std::string GetName() const { return text(32, 57); }
    int GetHost() const { return static_cast<int8_t>(bytes[57]); }
    int GetTargetId() const { return static_cast<int8_t>(bytes[58]); }
    std::string GetRoot() const { return text(94, kSize); }

private:
    std::string text(size_t begin, size_t end) const {
        std::string found;
        for (size_t i = begin; i < end && bytes[i] != 0; ++i) found += static_cast<char>(bytes[i]);
        return found;
    }
};

struct CDiscTypeCapabilityRecord {
    static constexpr size_t kSize = 70;
    uint8_t bytes[kSize] = {};
    bool CanWrite() const { return bytes[21] != 0; }
};

// How the application reaches a drive's records and the wait indicator of
// the enumeration; empty functions answer "no record" and show nothing.
struct DriveHooks {
    std::function<bool(vlmx::IInterface* drive, CDriveInfoRecord& record)> readInformation;
    std::function<bool(vlmx::IInterface* drive, int discType, CDiscTypeCapabilityRecord& record)> readCapability;
    std::function<void(const std::u16string& text, int delayMilliseconds)> showWait;
    std::function<void()> endWait;
};

} // namespace vexcda
