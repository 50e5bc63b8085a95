/*
 * Keeps one reference-counted PortAudio session for the process. It is created on first acquire,
 * and its static pointer is cleared when the last reference goes. A recursive static mutex guards
 * that pointer across acquire, release and destruction. Each session carries a counter that tags
 * device identities, so refresh() can restart PortAudio and resolve() can map old identities to
 * new indices by device name and host API.
 */
#include "CPortaudio.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

#include "peru/ILogManager.h"
#include "peru/win32/debugOutput.h"

namespace peru::media::win32 {

namespace {

// This is recursive because release() holds it while the final release runs the destructor, which
// takes it again.
std::recursive_mutex s_sessionLock;  // guards s_session and the count of references to it
CPortaudio* s_session = nullptr;

// ALSA reports every PCM it cannot open while PortAudio probes the
// configuration; those lines go to the debugger output, not to stderr.
void traceAlsaMessage(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char lineText[768];
    std::snprintf(lineText, sizeof lineText, "ALSA %s:%d (%s): %s\n", file, line, function, text);
    peru::win32::writeDebugOutput(String(lineText));
}

} // namespace

P<CPortaudio> CPortaudio::acquire() {
    std::lock_guard<std::recursive_mutex> lock(s_sessionLock);
    // A live session is shared rather than a second PortAudio initialisation being started.
    if (s_session) return P<CPortaudio>(s_session);
    P<CPortaudio> session(new CPortaudio(), adoptRef);
    s_session = session.get();
    return session;
}

CPortaudio::CPortaudio() {
    // ALSA's error handler is installed before Pa_Initialize, so messages from probing go through
    // traceAlsaMessage.
    snd_lib_error_set_handler(&traceAlsaMessage);
    std::lock_guard<std::mutex> lock(m_lock);
    initialise();
}

void CPortaudio::release() {
    std::lock_guard<std::recursive_mutex> lock(s_sessionLock);
    CObject::release();
}

CPortaudio::~CPortaudio() {
    std::lock_guard<std::recursive_mutex> sessionLock(s_sessionLock);
    // The pointer is cleared only if it still names this object.
    if (s_session == this) s_session = nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // Pa_Terminate runs only after a successful Pa_Initialize.
    if (m_initialised) Pa_Terminate();
}

void CPortaudio::initialise() {
    // The counter rises even when initialisation fails, so identities from an earlier session
    // always go through the name search.
    ++m_session;
    m_initialisationError = Pa_Initialize();
    m_initialised = m_initialisationError == paNoError;
    if (m_initialised) return;
    getLogManager()->logWarning(String("peru.media.win32.CPortaudio"),
                                String("PortAudio could not be initialised: ") + Pa_GetErrorText(m_initialisationError));
}

bool CPortaudio::refresh() {
    // An open stream blocks the restart, because terminating PortAudio would end it.
    if (m_openStreams > 0) return false;
    if (m_initialised) Pa_Terminate();
    initialise();
    return true;
}

PortaudioDeviceId CPortaudio::identify(PaDeviceIndex index, bool input) const {
    PortaudioDeviceId id;
    id.index = index;
    id.session = m_session;
    id.input = input;
    const PaDeviceInfo* info = m_initialised && index != paNoDevice ? Pa_GetDeviceInfo(index) : nullptr;
    // An uninitialised session or an unknown index gives an identity that resolve() treats as no
    // device.
    if (!info) {
        id.index = paNoDevice;
        return id;
    }
    id.name = info->name ? info->name : "";
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
    id.hostApiName = api && api->name ? api->name : "";
    return id;
}

PaDeviceIndex CPortaudio::resolve(const PortaudioDeviceId& id) const {
    if (!m_initialised || id.index == paNoDevice) return paNoDevice;
    // The stored index is trusted only within the session that made it.
    if (id.session == m_session) return id.index;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex index = 0; index < count; ++index) {
        const PortaudioDeviceId candidate = identify(index, id.input);
        const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
        const int channels = id.input ? info->maxInputChannels : info->maxOutputChannels;
        // A match also needs channels in the identity's direction. Duplex devices are therefore
        // found for both input and output, and a same-named device of the other direction is not.
        if (channels > 0 && candidate.name == id.name && candidate.hostApiName == id.hostApiName) return index;
    }
    return paNoDevice;
}

} // namespace peru::media::win32
