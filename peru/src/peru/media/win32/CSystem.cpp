/*
 * Gives out the platform's audio devices through one shared PortAudio session. Each query holds
 * the session's lock only while it asks PortAudio, and creates device objects after releasing it.
 * The device lists are built once and kept; the input list is rebuilt when a session refresh
 * reports a change, and m_listLock keeps two list builds from running at the same time.
 */
#include "peru/media/win32/CSystem.h"

#include <utility>
#include <vector>

#include "peru/CArray.h"
#include "peru/createObject.h"
#include "CPortaudio.h"
#include "CPortaudioInDevice.h"
#include "CPortaudioOutDevice.h"

namespace peru::media::win32 {

CSystem::CSystem() : m_session(CPortaudio::acquire()) {}

CSystem::~CSystem() = default;

P<IAudioOutDevice> CSystem::getDefaultAudioOutDevice() {
    PaDeviceIndex index;
    {
        std::lock_guard<std::mutex> lock(m_session->getLock());
        // Without an initialised session there is no device to offer, so the caller gets null
        // instead of an object over an index PortAudio never gave.
        if (!m_session->isInitialised()) return nullptr;
        index = Pa_GetDefaultOutputDevice();
    }
    if (index == paNoDevice) return nullptr;
    return createObject<CPortaudioOutDevice>(__FILE__, __LINE__, m_session, index);
}

P<IAudioOutDevice> CSystem::createAudioOutDevice(int32_t) {
    PaDeviceIndex index = paNoDevice;
    {
        std::lock_guard<std::mutex> lock(m_session->getLock());
        if (m_session->isInitialised()) index = Pa_GetDefaultOutputDevice();
    }
    return createObject<CPortaudioOutDevice>(__FILE__, __LINE__, m_session, index);
}

// Takes a snapshot of device indices under the session lock, then creates objects outside it. A
// device with both output and input channels gives two objects: for example, device 3 with 2
// output and 1 input channel becomes an out device in the full list and an in device in both
// lists. Callers hold m_listLock.
void CSystem::makeDeviceLists() {
    // Each device is listed once for each direction it serves.
    std::vector<std::pair<PaDeviceIndex, bool>> entries;
    {
        std::lock_guard<std::mutex> lock(m_session->getLock());
        const PaDeviceIndex count = m_session->isInitialised() ? Pa_GetDeviceCount() : 0;
        for (PaDeviceIndex index = 0; index < count; ++index) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
            if (!info) continue;
            if (info->maxOutputChannels > 0) entries.emplace_back(index, false);
            if (info->maxInputChannels > 0) entries.emplace_back(index, true);
        }
    }
    P<CArray> devices = createObject<CArray>(__FILE__, __LINE__);
    P<CArray> inputDevices = createObject<CArray>(__FILE__, __LINE__);
    for (const auto& [index, input] : entries) {
        if (!input) {
            devices->add(createObject<CPortaudioOutDevice>(__FILE__, __LINE__, m_session, index).get());
            continue;
        }
        P<CPortaudioInDevice> device = createObject<CPortaudioInDevice>(__FILE__, __LINE__, m_session, index);
        devices->add(device.get());
        inputDevices->add(device.get());
    }
    // The members are replaced only after both new lists are complete.
    m_devices = devices;
    m_inputDevices = inputDevices;
}

P<IArray> CSystem::getAudioDevices() {
    std::lock_guard<std::mutex> lock(m_listLock);
    if (!m_devices) makeDeviceLists();
    return m_devices;
}

P<IArray> CSystem::enumerateAudioInputDevices() {
    std::lock_guard<std::mutex> lock(m_listLock);
    bool refreshed;
    {
        std::lock_guard<std::mutex> sessionLock(m_session->getLock());
        // refresh() runs under the session lock; a true result means the device set may have
        // changed, so the lists are built again.
        refreshed = m_session->refresh();
    }
    if (refreshed || !m_inputDevices) makeDeviceLists();
    return m_inputDevices;
}

} // namespace peru::media::win32

namespace peru {

template <>
P<media::ISystem>& createGlobalObject<media::ISystem>(P<media::ISystem>& object) {
    object = createObject<media::win32::CSystem>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
