#pragma once
// Presents several input streams, or windows of them, one after another as a
// single read-only stream, such as the body of a "multipart/related" upload
// made of a boundary text, a file and a closing text. It knows nothing of
// boundaries; parts are added before reading starts and never removed.

#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/IMultipartInStream.h"
#include "peru/ISeekableInStream.h"
#include "peru/IStreamMarker.h"
#include "peru/P.h"

namespace peru {

class CMultipartInStream : public CObject,
                           public virtual ISeekableInStream,
                           public virtual IMultipartInStream {
public:
    // A window of one stream: length bytes from offset on.
    class CPart : public CObject {
    public:
        CPart(const P<IInStream>& stream, int64_t offset, int64_t length);

        const P<IInStream>& getStream() const { return m_stream; }
        int64_t getOffset() const { return m_offset; }
        int64_t getLength() const { return m_length; }
        bool isExhausted();
        // Puts the stream at the position within the part. A stream that
        // cannot seek only moves forward; behind it raises CException.
        void makeCurrent(int64_t position);
        int32_t read(void* destination, int32_t count);
        int32_t skip(int32_t count);

    private:
        int64_t bytesLeft();

        P<IInStream> m_stream;
        int64_t m_offset;
        int64_t m_length;
    };

    // Remembers a position of the stream it was made by.
    class CMarker : public CObject, public virtual IStreamMarker {
    public:
        explicit CMarker(int64_t position) : m_position(position) {}
        void discard() override {}
        int64_t getPosition() const { return m_position; }

    private:
        int64_t m_position;
    };

    CMultipartInStream();
    ~CMultipartInStream() override;

    CMultipartInStream(const CMultipartInStream&) = delete;
    CMultipartInStream& operator=(const CMultipartInStream&) = delete;

    virtual int getPartCount() const;
    // The index must lie below the part count.
    virtual P<CPart> getPart(int index) const;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // The parts' streams stay open.
    void close() override;
    P<IURI> getURI() override;

    // "Not enough data to read" when fewer bytes are left than count.
    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    // "Not enough data to skip" when fewer bytes are left than count.
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

    P<IStreamMarker> createMarker() override;
    // A marker of another stream class raises CCastError.
    void resetToMarker(IStreamMarker* marker) override;

    // A position past the end of the whole stream changes nothing.
    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

    // Negative offsets or lengths, and streams of unknown size, raise
    // CInvalidArgError.
    void addPart(const P<IInStream>& stream, int64_t offset, int64_t length) override;
    void addPart(const P<IInStream>& stream) override;

private:
    void activate();
    bool currentIsLast() const;
    int32_t readLoop(void* destination, int32_t count, bool mustReadAll);
    int32_t skipLoop(int32_t count, bool mustSkipAll);

    std::vector<P<CPart>> m_parts;
    int m_current = -1;
};

} // namespace peru
