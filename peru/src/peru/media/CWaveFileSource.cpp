/*
 * Feeds a WAV file's sample bytes into a capture ring. Each produce() call makes at most one
 * bounded read and counts down the data chunk's length. In real-time mode it also holds delivery
 * to the bytes due since construction.
 */
#include "CWaveFileSource.h"

#include <algorithm>

namespace peru::media {

namespace {

constexpr size_t BUFFER_BYTES = 64 * 1024;

} // namespace

CWaveFileSource::CWaveFileSource(const P<IInStream>& stream, uint32_t dataBytes, int64_t bytesPerSecond,
                                 bool realTime)
    : m_stream(stream),
      m_bytesLeft(dataBytes),
      m_bytesPerSecond(bytesPerSecond),
      m_realTime(realTime),
      m_start(std::chrono::steady_clock::now()),
      m_buffer(BUFFER_BYTES) {}

IAudioCaptureSource::State CWaveFileSource::produce(CByteRing& ring) {
    int64_t wanted = std::min<int64_t>(m_bytesLeft, int64_t(ring.getCapacity() - ring.getFill()));
    if (m_realTime) {
        const auto elapsed = std::chrono::steady_clock::now() - m_start;
        const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
        // The due bytes follow elapsed time. At 176400 bytes a second and 250 ms elapsed, 44100
        // are due; with 40000 already produced, at most 4100 are read.
        wanted = std::min(wanted, micros * m_bytesPerSecond / 1000000 - m_produced);
    }
    wanted = std::min<int64_t>(wanted, int64_t(m_buffer.size()));
    // Only a used-up count ends the source; a full ring or nothing due yet gives Waiting.
    if (wanted <= 0) return m_bytesLeft == 0 ? State::Ended : State::Waiting;
    const int32_t received = m_stream->readSome(m_buffer.data(), int32_t(wanted));
    if (received <= 0) {
        // A stream that ends before dataBytes ends the source as well.
        if (!m_stream->isEndOfStream()) return State::Waiting;
        m_bytesLeft = 0;
        return State::Ended;
    }
    ring.write(m_buffer.data(), size_t(received));
    m_produced += received;
    m_bytesLeft -= received;
    if (m_bytesLeft == 0) return State::Ended;
    // Without pacing, Ready makes the caller ask again at once until the ring is full.
    return m_realTime ? State::Waiting : State::Ready;
}

} // namespace peru::media
