#include "CPortaudioInDevice.h"

#include "peru/createObject.h"
#include "../audioSamples.h"

namespace peru::media::win32 {

CPortaudioInDevice::CPortaudioInDevice(const P<CPortaudio>& session, PaDeviceIndex index)
    : CPortaudioDevice(session, index, true), m_capture(createObject<CAudioCapture>(__FILE__, __LINE__)) {}

CPortaudioInDevice::~CPortaudioInDevice() {
    close();
}

void CPortaudioInDevice::setUp(const P<CAudioFormat>& format) {
    m_frameBytes = size_t(format->getFrameBytes());
}

void CPortaudioInDevice::setVolume(double volume) {
    CPortaudioDevice::setVolume(volume);
    m_capture->setGain(getVolume());
}

void CPortaudioInDevice::startCapture() {
    // An earlier capture that a listener ended is joined outside the lock.
    if (!m_capture->isRunning()) m_capture->stop();
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_stream) throwNotOpen();
    if (m_capture->isRunning()) return;
    m_capture->start(m_format, nullptr);
    try {
        startStream();
    } catch (...) {
        lock.unlock();
        m_capture->stop();
        throw;
    }
}

void CPortaudioInDevice::stopCapture() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stream) stopStream(true);
    }
    // Outside the device's lock: a listener on the capture's thread may call
    // the device while it is joined.
    m_capture->stop();
}

int CPortaudioInDevice::process(const void* input, void*, unsigned long frameCount) {
    if (!input) return paContinue;
    return m_capture->push(input, size_t(frameCount) * m_frameBytes) ? paContinue : paComplete;
}

} // namespace peru::media::win32
