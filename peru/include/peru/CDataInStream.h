#pragma once
// The typed reader over any input stream: turns the fixed little-endian wire
// form back into values and objects. Keeps no buffer and no position of its
// own; every stream operation forwards to the wrapped stream, and the wrapper
// is resettable or seekable exactly when the wrapped stream is.
//
//   P<IDataInStream> in = createObject<CDataInStream>(__FILE__, __LINE__, stream);
//   int32_t version = in->readInt32();

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IResetableInStream.h"
#include "peru/ISeekableDataInStream.h"
#include "peru/ISeekableInStream.h"
#include "peru/ISeekableStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CDataInStream : public CObject,
                      public virtual ISeekableDataInStream,
                      public virtual ISeekableInStream,
                      public virtual ISeekableStream {
public:
    // Objects nested deeper than this inside one another are refused, so that
    // input cannot drive the recursion of deserialize without bound.
    static constexpr int MAX_OBJECT_DEPTH = 100;
    // The reader adds a terminator, and String lengths are int.
    static constexpr uint32_t MAX_TEXT_BYTES = 0x7FFFFFFE;

    // Text counts above maxTextBytes (at most 2^31 - 2, the most a String
    // holds) raise CStreamError before any of the text is read; readers of
    // outside input pass a lower limit.
    explicit CDataInStream(P<IInStream> stream, uint32_t maxTextBytes = MAX_TEXT_BYTES);
    ~CDataInStream() override;

    CDataInStream(const CDataInStream&) = delete;
    CDataInStream& operator=(const CDataInStream&) = delete;

    bool supportsInterface(const std::type_info& wanted, IBase** delegate,
                           DelegateEntry** delegates) const override;

    // The stream this one reads from.
    const P<IInStream>& getStream() const { return m_stream; }
    uint32_t getMaxTextBytes() const { return m_maxTextBytes; }

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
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
    void resetToMarker(IStreamMarker* marker) override;
    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

    int8_t readInt8() override;
    int16_t readInt16() override;
    int32_t readInt32() override;
    int64_t readInt64() override;
    uint8_t readUInt8() override;
    uint16_t readUInt16() override;
    uint32_t readUInt32() override;
    uint64_t readUInt64() override;
    double readDouble() override;
    float readFloat() override;
    bool readBool() override;
    int32_t readInt() override;
    uint32_t readUInt() override;
    // Counts above the text limit raise CStreamError "String length in data
    // stream out of range." before anything is allocated.
    String readString() override;
    String readWString() override;
    String readStringOrNull() override;
    // A trailer other than 123456 raises CException "Error in object
    // serialization.. write/read differ?"; an announced object without a
    // target raises CInvalidArgError; nesting beyond MAX_OBJECT_DEPTH raises
    // CStreamError.
    P<ISerializable> readSerializable(ISerializable* target) override;
    P<IURI> readURI() override;

private:
    uint64_t readLittleEndian(int byteCount);
    String readUTF8Text(uint32_t byteCount);

    P<IInStream> m_stream;             // never null
    P<IResetableInStream> m_resetable; // null when the stream cannot reset
    P<ISeekableInStream> m_seekable;   // null when the stream cannot seek
    uint32_t m_maxTextBytes;           // the longest text a count may announce
    int m_objectDepth = 0;             // readSerializable calls under way
};

} // namespace peru
