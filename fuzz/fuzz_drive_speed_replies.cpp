// Feeds untrusted drive replies to the parsers of the drive layer's speed
// and reading side: the first byte picks the parser and the disc type, the
// rest is the reply as it arrived. GET PERFORMANCE write speed descriptors
// and the capabilities page's write speeds become an engine enumeration that
// is walked and cloned; six-byte mode data is searched for its pages.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drive_commands/driver_layer/scsiReaderOperations.h"
#include "drive_commands/driver_layer/writeSpeeds.h"
#include "vlmx/IEnum.h"
#include "vlmx/IWriteSpeedDescriptor.h"

namespace {

void walk(vlmx::IEnum* speeds) {
    if (!speeds)
        return;
    vlmx::IEnum* clone = speeds->clone();
    speeds->Release();
    if (!clone)
        return;
    double previous = 0;
    while (clone->hasMore()) {
        void* out = nullptr;
        auto* descriptor = static_cast<vlmx::IWriteSpeedDescriptor*>(clone->next(vlmx::IWriteSpeedDescriptor::kId, &out));
        if (!descriptor)
            continue;
        if (descriptor->getRate() <= previous)
            __builtin_trap();
        previous = descriptor->getRate();
        descriptor->Release();
    }
    clone->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const int32_t discType = selector % 20;
    // An exact copy, so that reading past the reply is caught.
    const std::vector<uint8_t> reply(data + 1, data + size);
    switch (selector / 20 % 3) {
    case 0: {
        const int32_t count = static_cast<int32_t>(selector) - 30;
        walk(drive_commands::MakeWriteSpeedEnum(
            discType, drive_commands::WriteSpeedsFromPerformance(discType, reply.data(), reply.size(), count), true));
        break;
    }
    case 1:
        walk(drive_commands::MakeWriteSpeedEnum(
            discType, drive_commands::WriteSpeedsFromCapabilitiesPage(discType, reply.data(), reply.size()), true));
        break;
    default: {
        size_t offset = 0;
        size_t length = 0;
        if (drive_commands::FindModePage6(reply.data(), reply.size(), static_cast<uint8_t>(discType), offset, length) &&
            offset + length > reply.size())
            __builtin_trap();
        break;
    }
    }
    return 0;
}
