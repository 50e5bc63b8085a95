#pragma once
// The samples of a WAV file as a capture source: at real-time pace (what
// the time since the start calls for) or as fast as the ring takes them.

#include <chrono>
#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "IAudioCaptureSource.h"

namespace peru::media {

class CWaveFileSource : public CObject, public IAudioCaptureSource {
public:
    // The stream stands at the first sample; dataBytes may be more than it holds.
    CWaveFileSource(const P<IInStream>& stream, uint32_t dataBytes, int64_t bytesPerSecond, bool realTime);

    State produce(CByteRing& ring) override;

private:
    P<IInStream> m_stream;
    int64_t m_bytesLeft;
    int64_t m_bytesPerSecond;
    bool m_realTime;
    int64_t m_produced = 0;
    std::chrono::steady_clock::time_point m_start;
    std::vector<uint8_t> m_buffer;
};

} // namespace peru::media
