#pragma once
// Makes a plain input stream (a pipe, a download, a decoded stream) resettable.
// While at least one marker is alive, every byte taken from the source is also
// recorded; after a reset the recorded bytes are replayed before the source is
// read again. Discarding the last marker drops the recording.
//
// Markers hold no reference to the emulator: its owner keeps it alive while
// markers are in use. A marker that outlives the emulator does nothing.

#include <cstdint>
#include <memory>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IMutex.h"
#include "peru/IResetableIOStream.h"
#include "peru/IResetableInStream.h"
#include "peru/IStreamMarker.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/TSimpleArray.h"

namespace peru {

class CResetableInStreamEmulator : public CObject, public virtual IResetableInStream {
public:
    class IMarker : public virtual IStreamMarker {
    public:
        // The emulator's position when the marker was made.
        virtual int64_t getPosition() = 0;
        // The recording's own marker for that position; null once discarded.
        virtual P<IStreamMarker> getRecordingMarker() = 0;
    };

    class CMarker : public CObject, public virtual IMarker {
    public:
        CMarker(CResetableInStreamEmulator* emulator, int64_t position,
                const P<IStreamMarker>& recordingMarker);
        ~CMarker() override;
        CMarker(const CMarker&) = delete;
        CMarker& operator=(const CMarker&) = delete;

        // Gives back the recording's marker and leaves the emulator's list;
        // a second call does nothing.
        void discard() override;
        int64_t getPosition() override;
        P<IStreamMarker> getRecordingMarker() override;

    private:
        friend class CResetableInStreamEmulator;

        CResetableInStreamEmulator* m_emulator; // null once discarded or orphaned
        int64_t m_position;
        P<IStreamMarker> m_recordingMarker;
    };

    static constexpr int32_t COPY_BUFFER_SIZE = 1024;

    // The source must not be null.
    explicit CResetableInStreamEmulator(const P<IInStream>& source);
    ~CResetableInStreamEmulator() override;
    CResetableInStreamEmulator(const CResetableInStreamEmulator&) = delete;
    CResetableInStreamEmulator& operator=(const CResetableInStreamEmulator&) = delete;

    // Whether bytes are being recorded (at least one marker alive).
    bool isRecording();
    // The bytes recorded since the first live marker was made.
    int64_t getRecordedCount();

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Closes the source and drops the recording.
    void close() override;
    P<IURI> getURI() override;

    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

    P<IStreamMarker> createMarker() override;
    // Accepts only live markers of this emulator: another kind of marker
    // raises CCastError, a discarded marker or one of another emulator
    // CInvalidArgError.
    void resetToMarker(IStreamMarker* marker) override;

private:
    enum class SourceMode { Wait, Immediate };

    void removeMarker(IMarker* marker);
    void startRecording();
    void stopRecording();
    void checkCount(const char* method, int32_t count) const;
    int64_t replayable() const;
    // Delivers up to count recorded bytes (skips them when destination is
    // null); returns how many.
    int32_t replay(uint8_t* destination, int32_t count);
    void record(const uint8_t* bytes, int32_t count);
    // Exactly count bytes from the source's read, recorded while recording.
    // When the source ends early, the bytes it did deliver (as its position
    // tells) are still recorded and counted before the error goes on.
    void readFromSource(uint8_t* destination, int32_t count);
    int32_t readSomeFromSource(uint8_t* destination, int32_t count, SourceMode mode);
    int32_t skipSomeRecorded(int32_t count, SourceMode mode);

    P<IMutex> m_mutex; // guards everything below
    P<IInStream> m_source;
    P<IResetableIOStream> m_recording; // null while nothing is recorded
    P<IURI> m_recordingURI;            // the temporary file behind the recording
    TSimpleArray<IMarker*> m_markers{10}; // no references held
    int64_t m_position = 0;
    int64_t m_recordingStart = -1;
    int64_t m_recordedCount = 0;
    int32_t m_copyBufferSize = COPY_BUFFER_SIZE;
    std::unique_ptr<uint8_t[]> m_copyBuffer;
};

} // namespace peru
