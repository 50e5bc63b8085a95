/*
 * Describes one host adapter by sending it a host-adapter inquiry at construction, retrying while
 * the manager is busy. On success it keeps the adapter's name, a maximum transfer of at least
 * 32000 bytes and a target count, and clears m_error. If there is no entry point or the inquiry
 * fails, the constructor returns early and leaves those members as initialised. Channels opened
 * from it address the given target at LUN 0.
 */
#include "drive_commands/recorder_library/CAspiHostAdapter.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "crv_spti/aspiSrb.h"
#include "drive_commands/recorder_library/CAspiChannel.h"
#include "drive_commands/recorder_library/aspiBinding.h"

namespace drive_commands {

using namespace crvspti;

namespace {

// Set once any adapter whose name starts with "epst" is constructed and never cleared;
// SmallTransferWanted reads it.
std::atomic<bool> g_smallTransfer{false};

}  // namespace

bool SmallTransferWanted() {
    return g_smallTransfer;
}

CAspiHostAdapter::CAspiHostAdapter(int32_t adapterNumber) : m_adapterNumber(adapterNumber) {
    std::array<uint8_t, kHostAdapterInquirySize> request{};
    request[kSrbCommand] = kSrbHostAdapterInquiry;
    request[kSrbAdapter] = static_cast<uint8_t>(adapterNumber);
    uint32_t result = kStatusError;
    for (;;) {
        const SendASPI32CommandFunction send = AspiBinding().sendCommand;
        if (!send)
            return;
        result = send(request.data());
        if (result != kStatusBusy)
            break;
        std::this_thread::yield();
    }
    if (result != kStatusDone)
        return;
    std::memcpy(m_name, request.data() + kInquiryIdentifier, kInquiryIdentifierLength);
    // A smaller reported limit is raised, e.g. 16384 becomes 32000.
    m_maxTransfer = std::max<uint32_t>(srbGet32(request.data(), kInquiryMaxTransfer), 32000);
    m_maxTargets = request[kInquiryMaxTargets];
    // With no reported target count, ATAPI or ESDI adapters get 2. Any other adapter is probed on
    // targets 2 to 7 and gets 8 if any of them returns a device type above 0.
    if (m_maxTargets == 0) {
        if (strcasecmp(m_name, "atapi") == 0 || std::strncmp(m_name, "ESDI", 4) == 0) {
            m_maxTargets = 2;
        } else {
            m_maxTargets = 2;
            for (uint16_t target = 2; target < 8; ++target) {
                ISCSIDeviceChannel* channel = OpenChannel(target);
                if (channel->GetDeviceType() > 0)
                    m_maxTargets = 8;
                channel->Release();
            }
        }
    }
    if (std::strncmp(m_name, "epst", 4) == 0)
        g_smallTransfer = true;
    m_error = false;
}

void CAspiHostAdapter::Release() {
    delete this;
}

ISCSIDeviceChannel* CAspiHostAdapter::OpenChannel(uint16_t target) {
    return new CAspiChannel(static_cast<uint16_t>(m_adapterNumber), target, 0);
}

}  // namespace drive_commands
