/*
 * Plays sample bytes through PortAudio. write() appends to a play queue under m_lock, and the
 * stream callback drains it on the audio thread. The queue is created in setUp and destroyed in
 * tearDown, so it exists exactly while the stream is open. Stopping clears the queue, while
 * pausing keeps it for the next start.
 */
#include "CPortaudioOutDevice.h"

#include <algorithm>

#include "../audioSamples.h"

namespace peru::media::win32 {

namespace {

// The ring between the feeder and the callback holds half a second.
constexpr size_t MIN_RING_BYTES = 16 * 1024;

void requireOpen(PaStream* stream) {
    if (!stream) throwNotOpen();
}

} // namespace

CPortaudioOutDevice::CPortaudioOutDevice(const P<CPortaudio>& session, PaDeviceIndex index)
    : CPortaudioDevice(session, index, false) {}

CPortaudioOutDevice::~CPortaudioOutDevice() {
    close();
}

void CPortaudioOutDevice::setUp(const P<CAudioFormat>& format) {
    m_frameBytes = size_t(format->getFrameBytes());
    m_bytesPerSample = format->getBytesPerSample();
    const size_t secondBytes = size_t(format->getSampleRate()) * m_frameBytes;
    // At 44100 Hz stereo 16-bit this is 88200 bytes. At 8000 Hz mono 8-bit, 4000 is raised to
    // 16384.
    m_queue = std::make_unique<CAudioPlayQueue>(std::max(secondBytes / 2, MIN_RING_BYTES));
}

void CPortaudioOutDevice::tearDown() {
    m_queue.reset();
    m_playing = false;
}

void CPortaudioOutDevice::startPlaying() {
    std::lock_guard<std::mutex> lock(m_lock);
    requireOpen(m_stream);
    // Starting again while playing does nothing.
    if (m_playing) return;
    startStream();
    m_playing = true;
}

void CPortaudioOutDevice::stopPlaying() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_stream) return;
    // Abort drops what PortAudio still buffers, and clear() drops the queue, so a later start
    // plays only new writes.
    stopStream(true);
    m_playing = false;
    m_queue->clear();
}

void CPortaudioOutDevice::pausePlaying() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_stream || !m_playing) return;
    // A plain stop lets the buffers PortAudio already holds play out. The queue is kept.
    stopStream(false);
    m_playing = false;
}

int64_t CPortaudioOutDevice::getQueuedBytes() {
    std::lock_guard<std::mutex> lock(m_lock);
    // A closed device has no queue and reports 0.
    return m_queue ? m_queue->getQueuedBytes() : 0;
}

void CPortaudioOutDevice::write(const void* data, int32_t byteCount) {
    std::lock_guard<std::mutex> lock(m_lock);
    requireOpen(m_stream);
    m_queue->append(data, byteCount);
}

int CPortaudioOutDevice::process(const void*, void* output, unsigned long frameCount) {
    auto* target = static_cast<uint8_t*>(output);
    const size_t wanted = size_t(frameCount) * m_frameBytes;
    // The callback takes whatever is queued, up to one buffer.
    const size_t taken = m_queue->take(target, wanted);
    applyGain(target, taken, m_bytesPerSample, m_volume.load(std::memory_order_relaxed));
    // A short queue is padded with silence. The stream then keeps running through underruns,
    // because the callback always returns paContinue.
    fillSilence(target + taken, wanted - taken, m_bytesPerSample);
    return paContinue;
}

} // namespace peru::media::win32
