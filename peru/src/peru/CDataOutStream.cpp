/*
 * Mirrors the data input stream: it encodes typed values little-endian onto a wrapped output
 * stream and passes raw writes, flush and status calls straight through. Seek and reset abilities
 * are found once, at construction; when the wrapped stream lacks them, supportsInterface hides
 * them and their methods throw. Strings carry a 32-bit length prefix. Objects and URIs are
 * preceded by a bool that is true for null, and objects are followed by a fixed trailer that the
 * reader checks.
 */
#include "peru/CDataOutStream.h"

#include <bit>
#include <typeinfo>

#include "dataStreamLimits.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/IResetableDataOutStream.h"
#include "peru/ISerializable.h"
#include "peru/IURI.h"
#include "peru/cast.h"
#include "peru/stringConv.h"

namespace peru {

static_assert(std::endian::native == std::endian::little,
              "UTF-16 text is written as it lies in memory");

CDataOutStream::CDataOutStream(P<IOutStream> stream)
    : m_stream(std::move(stream)),
      m_resetable(tryCast<IResetableOutStream>(m_stream.get())),
      m_seekable(tryCast<ISeekableOutStream>(m_stream.get())) {
    if (!m_stream) throw CInvalidArgError(u"CDataOutStream", u"stream", this);
}

CDataOutStream::~CDataOutStream() = default;

bool CDataOutStream::supportsInterface(const std::type_info& wanted, IBase** delegate,
                                       DelegateEntry** delegates) const {
    // Seek interfaces are hidden when the wrapped stream cannot seek, so casts fail rather than
    // returning an object whose seek methods throw.
    if (!m_seekable && (wanted == typeid(ISeekableOutStream) ||
                        wanted == typeid(ISeekableDataOutStream) ||
                        wanted == typeid(ISeekableStream)))
        return false;
    if (!m_resetable && (wanted == typeid(IResetableOutStream) ||
                         wanted == typeid(IResetableDataOutStream) ||
                         wanted == typeid(IResetableStream)))
        return false;
    return CObject::supportsInterface(wanted, delegate, delegates);
}

int64_t CDataOutStream::getPosition() { return m_stream->getPosition(); }
int64_t CDataOutStream::getSize() { return m_stream->getSize(); }
bool CDataOutStream::isClosed() { return m_stream->isClosed(); }
void CDataOutStream::close() { m_stream->close(); }
P<IURI> CDataOutStream::getURI() { return m_stream->getURI(); }

void CDataOutStream::write(const void* source, int32_t count) { m_stream->write(source, count); }
int32_t CDataOutStream::writeSome(const void* source, int32_t count) {
    return m_stream->writeSome(source, count);
}
void CDataOutStream::flush() { m_stream->flush(); }

P<IStreamMarker> CDataOutStream::createMarker() {
    if (!m_resetable) throw CMethodNotImplementedError();
    return m_resetable->createMarker();
}

void CDataOutStream::resetToMarker(IStreamMarker* marker) {
    if (!m_resetable) throw CMethodNotImplementedError();
    m_resetable->resetToMarker(marker);
}

void CDataOutStream::seekFromBegin(int64_t position) {
    if (!m_seekable) throw CMethodNotImplementedError();
    m_seekable->seekFromBegin(position);
}

void CDataOutStream::seekFromEnd(int64_t offset) {
    if (!m_seekable) throw CMethodNotImplementedError();
    m_seekable->seekFromEnd(offset);
}

void CDataOutStream::seekRelative(int64_t offset) {
    if (!m_seekable) throw CMethodNotImplementedError();
    m_seekable->seekRelative(offset);
}

void CDataOutStream::writeLittleEndian(uint64_t value, int byteCount) {
    uint8_t bytes[8];
    // Writes the low byte first: 0x1234 with a count of 2 becomes 0x34, 0x12. byteCount must be at
    // most 8, the size of the buffer.
    for (int i = 0; i < byteCount; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    write(bytes, byteCount);
}

// Casting to the unsigned type of the same width first keeps sign extension out of the bytes
// written, so -1 becomes 0xFF.
void CDataOutStream::writeInt8(int8_t value) { writeLittleEndian(static_cast<uint8_t>(value), 1); }
void CDataOutStream::writeInt16(int16_t value) { writeLittleEndian(static_cast<uint16_t>(value), 2); }
void CDataOutStream::writeInt32(int32_t value) { writeLittleEndian(static_cast<uint32_t>(value), 4); }
void CDataOutStream::writeInt64(int64_t value) { writeLittleEndian(static_cast<uint64_t>(value), 8); }
void CDataOutStream::writeUInt8(uint8_t value) { writeLittleEndian(value, 1); }
void CDataOutStream::writeUInt16(uint16_t value) { writeLittleEndian(value, 2); }
void CDataOutStream::writeUInt32(uint32_t value) { writeLittleEndian(value, 4); }
void CDataOutStream::writeUInt64(uint64_t value) { writeLittleEndian(value, 8); }
void CDataOutStream::writeInt(int32_t value) { writeInt32(value); }
void CDataOutStream::writeUInt(uint32_t value) { writeUInt32(value); }
// Floating-point values are written as their raw bit patterns, which readFloat and readDouble turn
// back into numbers.
void CDataOutStream::writeFloat(float value) { writeUInt32(std::bit_cast<uint32_t>(value)); }
void CDataOutStream::writeDouble(double value) { writeUInt64(std::bit_cast<uint64_t>(value)); }
void CDataOutStream::writeBool(bool value) { writeUInt8(value ? 1 : 0); }

void CDataOutStream::writeString(const String& text) {
    const String utf8 = toUTF8Encoding(text);
    const int byteLength = utf8->getByteLength();
    // The prefix counts UTF-8 bytes, not characters; empty text writes only the prefix.
    writeUInt(static_cast<uint32_t>(byteLength));
    if (byteLength > 0) write(utf8.getData(), byteLength);
}

void CDataOutStream::writeWString(const String& text) {
    const String utf16 = toUTF16Encoding(text);
    const int byteLength = utf16->getByteLength();
    // The prefix counts UTF-16 units: a 4-byte encoding, such as a two-character text, gets the
    // prefix 2, which readWString doubles back to bytes.
    writeUInt(static_cast<uint32_t>(byteLength / 2));
    if (byteLength > 0) write(utf16.getData(), byteLength);
}

void CDataOutStream::writeSerializable(ISerializable* object) {
    // The flag is true for null, and nothing else follows it in that case.
    writeBool(object == nullptr);
    if (!object) return;
    object->serialize(this);
    // The trailer lets the reader detect when serialize and deserialize disagree on the amount of
    // data.
    writeInt(dataStream::OBJECT_TRAILER);
}

void CDataOutStream::writeURI(IURI* uri) {
    writeBool(uri == nullptr);
    if (uri) writeString(uri->toString());
}

} // namespace peru
