#pragma once
// The process's one PortAudio session, shared by the media system and every
// device it made (they keep it alive). Each PortAudio call runs under its
// lock. PortAudio sees new devices only after a new initialisation, so
// refresh() ends and restarts the session, and only while no stream of the
// process is open; devices made before find their device again by name.

#include <portaudio.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "peru/CObject.h"
#include "peru/P.h"

namespace peru::media::win32 {

// Which device a device object stands for, across sessions.
struct PortaudioDeviceId {
    PaDeviceIndex index = paNoDevice;
    int32_t session = 0;
    std::string name;
    std::string hostApiName;
    bool input = false;
};

class CPortaudio : public CObject {
public:
    // The shared session, started when none is alive.
    static P<CPortaudio> acquire();
    ~CPortaudio() override;
    // Releases under the lock of acquire, so that a session is never handed
    // out while its last reference goes.
    void release() override;

    std::mutex& getLock() { return m_lock; }

    // The calls below expect the lock to be held.
    // False when PortAudio could not be initialised.
    bool isInitialised() const { return m_initialised; }
    // The error of the failed initialisation.
    PaError getInitialisationError() const { return m_initialisationError; }
    // A new session, unless a stream is open; true when it was made.
    bool refresh();
    PortaudioDeviceId identify(PaDeviceIndex index, bool input) const;
    // The device's index in the current session; paNoDevice when it is gone.
    PaDeviceIndex resolve(const PortaudioDeviceId& id) const;
    void streamOpened() { ++m_openStreams; }
    void streamClosed() { --m_openStreams; }

private:
    CPortaudio();
    void initialise();

    std::mutex m_lock;
    bool m_initialised = false;
    PaError m_initialisationError = paNoError;
    int32_t m_session = 0;
    int32_t m_openStreams = 0;
};

} // namespace peru::media::win32
