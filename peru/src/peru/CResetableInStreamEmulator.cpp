/*
 * Adds marker and reset support to an input stream that cannot rewind by itself, by recording what
 * it reads. The first marker starts recording into a temporary file. From then on, every byte
 * taken from the source is also written to that file. resetToMarker rewinds the recording to the
 * marker. Later reads are replayed from the recording until they catch up with the recorded end,
 * and only then come from the source again. Discarding the last marker stops the recording and
 * deletes the file. All of this is tracked through the logical position m_position, the position
 * m_recordingStart where recording began, and the count m_recordedCount of recorded bytes.
 */
#include "peru/CResetableInStreamEmulator.h"

#include <algorithm>

#include "peru/CEndOfStreamError.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMutexLock.h"
#include "peru/CStreamClosedError.h"
#include "peru/IStreamManager.h"
#include "peru/ISystem.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru {

// Records the emulator's logical position at the moment it was created, together with the
// recording's own marker at that point.
CResetableInStreamEmulator::CMarker::CMarker(CResetableInStreamEmulator* emulator,
                                             int64_t position,
                                             const P<IStreamMarker>& recordingMarker)
    : m_emulator(emulator), m_position(position), m_recordingMarker(recordingMarker) {}

CResetableInStreamEmulator::CMarker::~CMarker() {
    discard();
}

// Both fields are cleared before any call is made, so a second discard, or the destructor after an
// explicit discard, does nothing. Dropping the recording marker happens before the emulator may
// stop the recording.
void CResetableInStreamEmulator::CMarker::discard() {
    if (m_recordingMarker) {
        P<IStreamMarker> recordingMarker = m_recordingMarker;
        m_recordingMarker = nullptr;
        recordingMarker->discard();
    }
    CResetableInStreamEmulator* emulator = m_emulator;
    m_emulator = nullptr;
    if (emulator) emulator->removeMarker(this);
}

int64_t CResetableInStreamEmulator::CMarker::getPosition() {
    return m_position;
}

P<IStreamMarker> CResetableInStreamEmulator::CMarker::getRecordingMarker() {
    return m_recordingMarker;
}

CResetableInStreamEmulator::CResetableInStreamEmulator(const P<IInStream>& source)
    : m_mutex(createMutex()), m_source(source) {
    // A null source is rejected immediately, because every method forwards to it.
    if (!m_source) throw CInvalidArgError(String("CResetableInStreamEmulator"), String("source"));
    // The logical position starts wherever the source already stands.
    m_position = m_source->getPosition();
    m_copyBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(m_copyBufferSize));
}

CResetableInStreamEmulator::~CResetableInStreamEmulator() {
    CMutexLock lock(m_mutex);
    try {
        // Each marker leaves the list as it is discarded; the last one stops
        // the recording.
        while (m_markers.getCount() > 0) {
            // Markers are taken from the end of the list, one at a time.
            IMarker* marker = m_markers[m_markers.getCount() - 1];
            marker->discard();
            // A foreign IMarker implementation may not remove itself.
            m_markers.remove(marker);
        }
        // Runs even when the list was already empty, in case recording was started without any
        // marker remaining.
        stopRecording();
    } catch (const CException&) {
        // A destructor cannot report; the recording's file is deleted already.
    }
    m_copyBuffer.reset();
}

bool CResetableInStreamEmulator::isRecording() {
    CMutexLock lock(m_mutex);
    // Recording is active exactly while a recording stream exists.
    return m_recording != nullptr;
}

int64_t CResetableInStreamEmulator::getRecordedCount() {
    CMutexLock lock(m_mutex);
    return m_recordedCount;
}

int64_t CResetableInStreamEmulator::getPosition() {
    CMutexLock lock(m_mutex);
    return m_position;
}

int64_t CResetableInStreamEmulator::getSize() {
    CMutexLock lock(m_mutex);
    return m_source->getSize();
}

bool CResetableInStreamEmulator::isClosed() {
    CMutexLock lock(m_mutex);
    return m_source->isClosed();
}

void CResetableInStreamEmulator::close() {
    CMutexLock lock(m_mutex);
    m_source->close();
    // The source is closed first, and the recording and its temporary file are then dropped.
    stopRecording();
}

P<IURI> CResetableInStreamEmulator::getURI() {
    CMutexLock lock(m_mutex);
    return m_source->getURI();
}

void CResetableInStreamEmulator::read(void* destination, int32_t count) {
    CMutexLock lock(m_mutex);
    checkCount("read", count);
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    // Recorded bytes ahead of the position are delivered first. Only the shortfall is read from
    // the source, and that part is recorded as it passes through.
    const int32_t replayed = replay(bytes, count);
    if (replayed < count) readFromSource(bytes + replayed, count - replayed);
}

int32_t CResetableInStreamEmulator::readSome(void* destination, int32_t count) {
    CMutexLock lock(m_mutex);
    checkCount("readSome", count);
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const int32_t replayed = replay(bytes, count);
    if (replayed == count) return replayed;
    // Waits for the source only when the recording could not fill the whole request.
    const int32_t got = readSomeFromSource(bytes + replayed, count - replayed, SourceMode::Wait);
    // A negative result from the source is passed on only when nothing was replayed. Otherwise the
    // replayed bytes are reported as a partial success. For example, with 3 bytes replayed and the
    // source at its end, the call returns 3.
    if (got < 0) return replayed > 0 ? replayed : got;
    return replayed + got;
}

int32_t CResetableInStreamEmulator::readImmediate(void* destination, int32_t count) {
    CMutexLock lock(m_mutex);
    checkCount("readImmediate", count);
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const int32_t replayed = replay(bytes, count);
    if (replayed == count) return replayed;
    // Same as readSome, except that the source is asked without waiting.
    const int32_t got =
        readSomeFromSource(bytes + replayed, count - replayed, SourceMode::Immediate);
    if (got < 0) return replayed > 0 ? replayed : got;
    return replayed + got;
}

void CResetableInStreamEmulator::skip(int32_t count) {
    CMutexLock lock(m_mutex);
    checkCount("skip", count);
    // The replayed part is skipped inside the recording, which has already counted it in
    // m_position.
    int32_t left = count - replay(nullptr, count);
    if (left == 0) return;
    // While recording, skipped source bytes must still be written to the recording so a later
    // reset can replay them. So they are read through the copy buffer in pieces no larger than the
    // buffer.
    if (m_recording) {
        while (left > 0) {
            const int32_t chunk = std::min(left, m_copyBufferSize);
            readFromSource(m_copyBuffer.get(), chunk);
            left -= chunk;
        }
        return;
    }
    // Without a recording, the source skips directly. Its position before the skip is kept so that
    // a partial skip at the end can be measured.
    const int64_t sourceBefore = m_source->getPosition();
    try {
        m_source->skip(left);
    } catch (const CEndOfStreamError&) {
        const int64_t moved = m_source->getPosition() - sourceBefore;
        // On end of stream, only a measured partial move advances the logical position, and then
        // the error is rethrown.
        if (moved > 0 && moved < left) m_position += moved;
        throw;
    }
    m_position += left;
}

int32_t CResetableInStreamEmulator::skipSome(int32_t count) {
    CMutexLock lock(m_mutex);
    checkCount("skipSome", count);
    const int32_t replayed = replay(nullptr, count);
    if (replayed == count) return replayed;
    // The remainder goes through skipSomeRecorded, which reads the bytes instead of skipping them
    // when a recording must capture them.
    const int32_t got = skipSomeRecorded(count - replayed, SourceMode::Wait);
    if (got < 0) return replayed > 0 ? replayed : got;
    return replayed + got;
}

int32_t CResetableInStreamEmulator::skipImmediate(int32_t count) {
    CMutexLock lock(m_mutex);
    checkCount("skipImmediate", count);
    const int32_t replayed = replay(nullptr, count);
    if (replayed == count) return replayed;
    const int32_t got = skipSomeRecorded(count - replayed, SourceMode::Immediate);
    if (got < 0) return replayed > 0 ? replayed : got;
    return replayed + got;
}

bool CResetableInStreamEmulator::isEndOfStream() {
    P<IInStream> source;
    {
        // Held only for the look at the recording; the source is asked
        // without it, so a reader waiting in the source does not block this.
        CMutexLock lock(m_mutex);
        // Bytes still waiting in the recording mean the stream is not at its end, whatever the
        // source says.
        if (replayable() > 0) return false;
        source = m_source;
    }
    return source->isEndOfStream();
}

P<IStreamMarker> CResetableInStreamEmulator::createMarker() {
    CMutexLock lock(m_mutex);
    if (m_source->isClosed()) throw CStreamClosedError();
    // Remembers whether this call started the recording, so a failure can undo exactly that.
    const bool started = !m_recording;
    if (started) startRecording();
    try {
        P<IStreamMarker> recordingMarker = m_recording->createMarker();
        // The new marker stores the current logical position. After a reset this can lie inside
        // the recording, not only at its end.
        P<CMarker> marker = createObject<CMarker>(__FILE__, __LINE__, this, m_position,
                                                  recordingMarker);
        m_markers.add(marker.get());
        return marker;
    } catch (...) {
        // A failed first marker leaves no recording behind. A recording that existing markers
        // still depend on is kept.
        if (started && m_markers.getCount() == 0) stopRecording();
        throw;
    }
}

void CResetableInStreamEmulator::resetToMarker(IStreamMarker* marker) {
    CMutexLock lock(m_mutex);
    if (!marker) throw CInvalidArgError(String("resetToMarker"), String("marker"), this);
    IMarker* emulatorMarker = cast<IMarker>(marker);
    if (m_source->isClosed()) throw CStreamClosedError();
    CMarker* ownMarker = tryCast<CMarker>(emulatorMarker);
    P<IStreamMarker> recordingMarker = emulatorMarker->getRecordingMarker();
    // A discarded marker, or one of another emulator, has no position in this
    // recording.
    const bool usable = m_recording && recordingMarker &&
                        (!ownMarker || ownMarker->m_emulator == this) &&
                        m_markers.indexOf(emulatorMarker) >= 0;
    if (!usable) throw CInvalidArgError(String("resetToMarker"), String("marker"), this);
    const int64_t position = emulatorMarker->getPosition();
    // The position must lie between the start of the recording and its end. For example, with a
    // start of 100 and 50 recorded bytes, positions from 100 to 150 are accepted.
    if (position < m_recordingStart || position > m_recordingStart + m_recordedCount)
        throw CInvalidArgError(String("resetToMarker"), String("marker"), this);
    m_recording->resetToMarker(recordingMarker.get());
    // After the rewind, replayable() reports the recorded bytes from the marker onward as pending
    // replay.
    m_position = position;
}

void CResetableInStreamEmulator::removeMarker(IMarker* marker) {
    CMutexLock lock(m_mutex);
    // Unknown or already removed markers are ignored. Only the removal of the last listed marker
    // stops the recording.
    if (!m_markers.remove(marker)) return;
    if (m_markers.getCount() == 0) stopRecording();
}

void CResetableInStreamEmulator::startRecording() {
    const P<ISystem>& system = getGlobalObject<ISystem>();
    // The recording lives in a new temporary file. If the stream on it cannot be created, the file
    // is deleted again before the error propagates.
    P<IURI> uri = system->createTempFile(null, null);
    try {
        m_recording = getStreamManager()->createResetableIOStream(uri.get(), 0, 2, false);
    } catch (const CException&) {
        system->deleteFile(uri);
        throw;
    }
    m_recordingURI = uri;
    // Recording starts at the current logical position, with nothing recorded yet.
    m_recordingStart = m_position;
    m_recordedCount = 0;
}

void CResetableInStreamEmulator::stopRecording() {
    if (!m_recording) return;
    // All fields are cleared before the close, so the emulator counts as not recording even if the
    // close throws. The temporary file is deleted on both paths.
    P<IResetableIOStream> recording = m_recording;
    m_recording = nullptr;
    m_recordingStart = -1;
    m_recordedCount = 0;
    P<IURI> uri = m_recordingURI;
    m_recordingURI = nullptr;
    try {
        recording->close();
    } catch (const CException&) {
        getGlobalObject<ISystem>()->deleteFile(uri);
        throw;
    }
    getGlobalObject<ISystem>()->deleteFile(uri);
}

void CResetableInStreamEmulator::checkCount(const char* method, int32_t count) const {
    if (count < 0) throw CInvalidArgError(String(method), String("count"), this);
}

// The number of recorded bytes after the logical position, never negative, and zero when not
// recording. For example, with a start of 100, 50 recorded bytes and a position of 120, the result
// is 30.
int64_t CResetableInStreamEmulator::replayable() const {
    if (!m_recording) return 0;
    const int64_t left = m_recordingStart + m_recordedCount - m_position;
    return left > 0 ? left : 0;
}

// Takes up to count bytes from the recording. A null destination skips them inside the recording
// instead. Either way the logical position advances by the amount taken.
int32_t CResetableInStreamEmulator::replay(uint8_t* destination, int32_t count) {
    const int32_t replayed = static_cast<int32_t>(std::min<int64_t>(count, replayable()));
    if (replayed == 0) return 0;
    if (destination) {
        m_recording->read(destination, replayed);
    } else {
        m_recording->skip(replayed);
    }
    m_position += replayed;
    return replayed;
}

// Non-positive counts are ignored, which lets callers pass a negative source result straight
// through. Bytes go into the recording only while one exists, but the position always advances.
void CResetableInStreamEmulator::record(const uint8_t* bytes, int32_t count) {
    if (count <= 0) return;
    if (m_recording) {
        m_recording->write(bytes, count);
        m_recordedCount += count;
    }
    m_position += count;
}

void CResetableInStreamEmulator::readFromSource(uint8_t* destination, int32_t count) {
    const int64_t sourceBefore = m_source->getPosition();
    try {
        m_source->read(destination, count);
    } catch (const CEndOfStreamError&) {
        // When the source ends mid-read, the bytes it did deliver are measured through its
        // position and still recorded before the error propagates. This keeps the recording in
        // step with m_position.
        const int64_t delivered = m_source->getPosition() - sourceBefore;
        if (delivered > 0 && delivered < count) record(destination, static_cast<int32_t>(delivered));
        throw;
    }
    record(destination, count);
}

int32_t CResetableInStreamEmulator::readSomeFromSource(uint8_t* destination, int32_t count,
                                                       SourceMode mode) {
    // Wait and Immediate map onto the source's readSome and readImmediate respectively.
    const int32_t got = mode == SourceMode::Wait ? m_source->readSome(destination, count)
                                                 : m_source->readImmediate(destination, count);
    // A source that claims more than was asked is not believed.
    record(destination, std::min(got, count));
    return std::min(got, count);
}

// Without a recording, the source's own skip is used and clamped to count. With a recording, the
// bytes are read through the copy buffer so they get recorded. If the buffer held 4096 bytes, for
// example, a count of 10000 would be read as 4096, 4096 and 1808. A short piece ends the loop, and
// a negative first result is returned as it is.
int32_t CResetableInStreamEmulator::skipSomeRecorded(int32_t count, SourceMode mode) {
    if (!m_recording) {
        int32_t skipped = mode == SourceMode::Wait ? m_source->skipSome(count)
                                                   : m_source->skipImmediate(count);
        skipped = std::min(skipped, count);
        if (skipped > 0) m_position += skipped;
        return skipped;
    }
    int32_t total = 0;
    while (total < count) {
        const int32_t chunk = std::min(count - total, m_copyBufferSize);
        const int32_t got = readSomeFromSource(m_copyBuffer.get(), chunk, mode);
        if (got < 0) return total > 0 ? total : got;
        total += got;
        if (got < chunk) break;
    }
    return total;
}

} // namespace peru
