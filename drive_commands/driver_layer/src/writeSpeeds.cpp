/*
 * Turns drive replies into lists of write rates and wraps a list in an enumerator of write speed
 * descriptors. A GET PERFORMANCE reply is read as an 8-byte header followed by 16-byte
 * descriptors, and a capabilities page as 4-byte descriptors from offset 32. Each raw speed is
 * passed through SnapWriteSpeed for the disc type. The number of descriptors read is always capped
 * by the bytes actually held, so counts inside the reply cannot push a read past size.
 */
#include "drive_commands/driver_layer/writeSpeeds.h"

#include <algorithm>
#include <new>

#include "CWriteSpeedDescriptor.h"
#include "disc_filesystems/engine/CEnumInterfaceColl.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

constexpr size_t kPerformanceHeader = 8;
constexpr size_t kPerformanceDescriptor = 16;
constexpr size_t kPageDescriptors = 32;
constexpr size_t kPageDescriptor = 4;

}  // namespace

std::vector<int32_t> WriteSpeedsFromPerformance(int32_t discType, const uint8_t* reply, size_t size, int32_t count) {
    std::vector<int32_t> rates;
    if (!reply || size < kPerformanceHeader || count <= 0)
        return rates;
    // Only whole descriptors after the header are read, capped by count: a 48-byte reply with
    // count 60 gives (48-8)/16 = 2.
    const size_t whole = (size - kPerformanceHeader) / kPerformanceDescriptor;
    const size_t descriptors = std::min(whole, static_cast<size_t>(count));
    for (size_t i = 0; i < descriptors; ++i) {
        const uint8_t* descriptor = reply + kPerformanceHeader + i * kPerformanceDescriptor;
        const uint32_t speed = ReadBigEndian32(descriptor + 12);
        // Speeds above INT32_MAX are clamped so the cast cannot turn them negative.
        const int32_t rate = SnapWriteSpeed(discType, static_cast<int32_t>(std::min<uint32_t>(speed, INT32_MAX)));
        // The first speed that snaps to 0 ends the list, and everything after it is dropped; the
        // capabilities page instead skips such speeds and goes on.
        if (rate == 0)
            break;
        rates.push_back(rate);
    }
    return rates;
}

std::vector<uint16_t> CapabilitiesPageWriteSpeeds(const uint8_t* page, size_t size) {
    std::vector<uint16_t> speeds;
    // The page[1] >= 30 check keeps page[1] - 30u from wrapping below zero.
    if (!page || size < kPageDescriptors || page[1] < 30)
        return speeds;
    const size_t announced = ReadBigEndian16(page + 30);
    // Page length counts from byte 2, so page[1] - 30 is the byte count after offset 32. With
    // page[1] = 38, 5 announced and a 40-byte buffer, the list stops at min(5, 2, 2) = 2 speeds.
    const size_t byLength = (page[1] - 30u) / kPageDescriptor;
    const size_t held = (size - kPageDescriptors) / kPageDescriptor;
    const size_t descriptors = std::min({announced, byLength, held});
    for (size_t i = 0; i < descriptors; ++i)
        speeds.push_back(static_cast<uint16_t>(ReadBigEndian16(page + kPageDescriptors + i * kPageDescriptor + 2)));
    return speeds;
}

std::vector<int32_t> WriteSpeedsFromCapabilitiesPage(int32_t discType, const uint8_t* page, size_t size) {
    std::vector<int32_t> rates;
    for (uint16_t speed : CapabilitiesPageWriteSpeeds(page, size)) {
        const int32_t rate = SnapWriteSpeed(discType, speed);
        if (rate != 0)
            rates.push_back(rate);
    }
    return rates;
}

// Drops zero rates and repeats while keeping first occurrences in order, then sorts ascending only
// when asked. A descriptor that fails to allocate is skipped.
vlmx::IEnum* MakeWriteSpeedEnum(int32_t discType, std::vector<int32_t> rates, bool sorted) {
    std::vector<int32_t> kept;
    for (int32_t rate : rates) {
        if (rate != 0 && std::find(kept.begin(), kept.end(), rate) == kept.end())
            kept.push_back(rate);
    }
    if (sorted)
        std::sort(kept.begin(), kept.end());
    std::vector<vlmx::IWriteSpeedDescriptor*> descriptors;
    for (int32_t rate : kept) {
        auto* descriptor = new (std::nothrow) CWriteSpeedDescriptor(discType, rate);
        if (descriptor)
            descriptors.push_back(descriptor);
    }
    auto* holder = new (std::nothrow) vlmx::CEnumInterfaceCollHolder<vlmx::IWriteSpeedDescriptor>(descriptors);
    // The references from creation are dropped once the holder has been built. This also happens
    // when the holder failed to allocate, and then null is returned.
    for (vlmx::IWriteSpeedDescriptor* descriptor : descriptors)
        descriptor->Release();
    return holder;
}

}  // namespace drive_commands
