#pragma once
// The typed writer over any output stream: puts each value in the fixed
// little-endian wire form that CDataInStream reads. Keeps no buffer and no
// position of its own; every stream operation forwards to the wrapped stream,
// and the wrapper is resettable or seekable exactly when the wrapped stream is.
//
//   P<IDataOutStream> out = createObject<CDataOutStream>(__FILE__, __LINE__, stream);
//   out->writeSerializable(settings);

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IOutStream.h"
#include "peru/IResetableOutStream.h"
#include "peru/ISeekableDataOutStream.h"
#include "peru/ISeekableOutStream.h"
#include "peru/ISeekableStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CDataOutStream : public CObject,
                       public virtual ISeekableDataOutStream,
                       public virtual ISeekableOutStream,
                       public virtual ISeekableStream {
public:
    explicit CDataOutStream(P<IOutStream> stream);
    ~CDataOutStream() override;

    CDataOutStream(const CDataOutStream&) = delete;
    CDataOutStream& operator=(const CDataOutStream&) = delete;

    bool supportsInterface(const std::type_info& wanted, IBase** delegate,
                           DelegateEntry** delegates) const override;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

    P<IStreamMarker> createMarker() override;
    void resetToMarker(IStreamMarker* marker) override;
    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

    void writeInt8(int8_t value) override;
    void writeInt16(int16_t value) override;
    void writeInt32(int32_t value) override;
    void writeInt64(int64_t value) override;
    void writeUInt8(uint8_t value) override;
    void writeUInt16(uint16_t value) override;
    void writeUInt32(uint32_t value) override;
    void writeUInt64(uint64_t value) override;
    void writeInt(int32_t value) override;
    void writeUInt(uint32_t value) override;
    void writeString(const String& text) override;
    void writeWString(const String& text) override;
    void writeFloat(float value) override;
    void writeDouble(double value) override;
    void writeBool(bool value) override;
    void writeSerializable(ISerializable* object) override;
    void writeURI(IURI* uri) override;

private:
    void writeLittleEndian(uint64_t value, int byteCount);

    P<IOutStream> m_stream;             // never null
    P<IResetableOutStream> m_resetable; // null when the stream cannot reset
    P<ISeekableOutStream> m_seekable;   // null when the stream cannot seek
};

} // namespace peru
