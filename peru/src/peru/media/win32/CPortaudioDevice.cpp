/*
 * Implements the device logic shared by PortAudio input and output. It finds formats, opens and
 * closes one stream, reports state, and routes the audio callback to the subclass's process(). The
 * device's own m_lock is always taken before the session's lock, and PortAudio calls run under the
 * session lock. The subclass hooks setUp, tearDown and beforeClose bracket the stream's lifetime,
 * so the state the callback reads exists whenever the stream does. Opened streams are counted in
 * the session so that it is not restarted under them.
 */
#include "CPortaudioDevice.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>

#include "peru/createObject.h"
#include "peru/media/win32/CPortaudioException.h"
#include "peru/stringConv.h"
#include "../audioSamples.h"
#include "audioCallbackProbe.h"

namespace peru::media::win32 {

namespace {

PaSampleFormat sampleFormatOf(int32_t bytesPerSample) {
    switch (bytesPerSample) {
    case 1:
        return paUInt8;
    case 2:
        return paInt16;
    case 3:
        return paInt24;
    default:
        // Four bytes, and any other value, map to 32-bit integers.
        return paInt32;
    }
}

PaStreamParameters streamParameters(PaDeviceIndex index, bool input, int32_t channelCount, int32_t bytesPerSample) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    PaStreamParameters parameters{};
    parameters.device = index;
    parameters.channelCount = channelCount;
    parameters.sampleFormat = sampleFormatOf(bytesPerSample);
    // The high default latency is suggested for every stream.
    parameters.suggestedLatency = input ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
    parameters.hostApiSpecificStreamInfo = nullptr;
    return parameters;
}

bool isSupported(PaDeviceIndex index, bool input, int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) {
    const PaStreamParameters parameters = streamParameters(index, input, channelCount, bytesPerSample);
    // The parameters go in the input or the output slot by direction, and the other slot stays
    // null.
    return Pa_IsFormatSupported(input ? &parameters : nullptr, input ? nullptr : &parameters, sampleRate) ==
           paFormatIsSupported;
}

} // namespace

CPortaudioDevice::CPortaudioDevice(const P<CPortaudio>& session, PaDeviceIndex index, bool input)
    : m_session(session) {
    std::lock_guard<std::mutex> lock(m_session->getLock());
    m_id = m_session->identify(index, input);
}

CPortaudioDevice::~CPortaudioDevice() {
    assert(!m_stream && "subclasses close the device in their destructor");
}

String CPortaudioDevice::getName() {
    return stringFromUTF8(m_id.name.c_str(), static_cast<int>(m_id.name.size()));
}

P<CAudioFormat> CPortaudioDevice::createFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) {
    std::lock_guard<std::mutex> lock(m_session->getLock());
    const PaDeviceIndex index = m_session->resolve(m_id);
    // A device that has vanished since the last refresh gives no format.
    if (index == paNoDevice || sampleRate <= 0) return nullptr;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    const int32_t maxChannels = m_id.input ? info->maxInputChannels : info->maxOutputChannels;
    if (maxChannels <= 0) return nullptr;
    const int32_t defaultRate = static_cast<int32_t>(info->defaultSampleRate);
    // A size outside 1 to 4 falls back to 16-bit.
    const int32_t sizeAsked = bytesPerSample >= 1 && bytesPerSample <= 4 ? bytesPerSample : 2;
    const int32_t channelsAsked = std::clamp(channelCount, 1, maxChannels);
    // Nearest first: the size, then the channel count, then the rate give way.
    for (const int32_t size : {sizeAsked, 2}) {
        for (const int32_t channels : {channelsAsked, std::min(2, maxChannels), 1}) {
            // Example: asking for 48000 Hz, 6 channels and 3 bytes on a 2-channel device tries 2
            // channels at 48000 and then at its default rate. Next come 1 channel, and then the
            // same with 2 bytes. Repeated candidates are tried again.
            for (const int32_t rate : {sampleRate, defaultRate}) {
                if (rate > 0 && isSupported(index, m_id.input, rate, channels, size)) {
                    return createObject<CAudioFormat>(__FILE__, __LINE__, rate, channels, size);
                }
            }
        }
    }
    return nullptr;
}

P<CAudioFormat> CPortaudioDevice::getFormat() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_format;
}

void CPortaudioDevice::open(const P<CAudioFormat>& format) {
    if (!format) throw CMediaException(String("No audio format given"));
    std::lock_guard<std::mutex> lock(m_lock);
    // An already open device stays as it is, even when another format is given.
    if (m_stream) return;
    checkOpenFormat(*format);
    // The session lock is taken after m_lock, the order every path here keeps.
    std::lock_guard<std::mutex> sessionLock(m_session->getLock());
    if (!m_session->isInitialised()) throw CPortaudioException(m_session->getInitialisationError());
    const PaDeviceIndex index = m_session->resolve(m_id);
    if (index == paNoDevice) throw CPortaudioException(paInvalidDevice);
    const PaStreamParameters parameters =
        streamParameters(index, m_id.input, format->getChannelCount(), format->getBytesPerSample());
    // setUp runs before the stream exists, so the callback never sees unprepared state. A failed
    // open undoes it through tearDown.
    setUp(format);
    PaStream* stream = nullptr;
    const PaError error = Pa_OpenStream(&stream, m_id.input ? &parameters : nullptr,
                                        m_id.input ? nullptr : &parameters, format->getSampleRate(),
                                        paFramesPerBufferUnspecified, paNoFlag, &streamCallback, this);
    if (error != paNoError) {
        tearDown();
        throw CPortaudioException(error);
    }
    m_stream = stream;
    m_format = format;
    // The count keeps refresh() from ending the session while this stream lives.
    m_session->streamOpened();
}

void CPortaudioDevice::close() {
    // This runs before m_lock is taken, because a subclass hook such as stopCapture may take
    // m_lock itself.
    beforeClose();
    std::lock_guard<std::mutex> lock(m_lock);
    closeStream();
}

void CPortaudioDevice::closeStream() {
    if (!m_stream) return;
    {
        std::lock_guard<std::mutex> sessionLock(m_session->getLock());
        // A running stream is aborted, so closing does not wait for buffered audio to play out.
        if (Pa_IsStreamStopped(m_stream) == 0) Pa_AbortStream(m_stream);
        Pa_CloseStream(m_stream);
        m_session->streamClosed();
    }
    m_stream = nullptr;
    m_format = nullptr;
    // tearDown comes after Pa_CloseStream, once the callback can no longer run.
    tearDown();
}

bool CPortaudioDevice::isOpen() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stream != nullptr;
}

int32_t CPortaudioDevice::getState() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_stream) return STATE_CLOSED;
    // Between open and a running stream the state is STATE_OPEN.
    return isRunning() ? STATE_RUNNING : STATE_OPEN;
}

void CPortaudioDevice::setVolume(double volume) {
    // Out-of-range volumes are clamped. The atomic lets the audio callback read the value without
    // m_lock.
    m_volume = std::clamp(volume, 0.0, 1.0);
}

void CPortaudioDevice::startStream() {
    std::lock_guard<std::mutex> sessionLock(m_session->getLock());
    // Both stream calls require an open stream; callers check m_stream under m_lock.
    if (Pa_IsStreamActive(m_stream) == 1) return;
    // A stream whose callback completed it must be stopped before it starts again.
    if (Pa_IsStreamStopped(m_stream) == 0) Pa_StopStream(m_stream);
    const PaError error = Pa_StartStream(m_stream);
    if (error != paNoError) throw CPortaudioException(error);
}

void CPortaudioDevice::stopStream(bool abort) {
    std::lock_guard<std::mutex> sessionLock(m_session->getLock());
    // An already stopped stream is left alone, so stopping twice does not fail.
    if (Pa_IsStreamStopped(m_stream) == 1) return;
    const PaError error = abort ? Pa_AbortStream(m_stream) : Pa_StopStream(m_stream);
    if (error != paNoError) throw CPortaudioException(error);
}

// PortAudio calls this on its audio thread for each buffer; the return value decides whether the
// stream continues.
int CPortaudioDevice::streamCallback(const void* input, void* output, unsigned long frameCount,
                                     const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* device) {
    CAudioCallbackScope scope;
    return static_cast<CPortaudioDevice*>(device)->process(input, output, frameCount);
}

} // namespace peru::media::win32
