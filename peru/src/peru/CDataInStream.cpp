/*
 * Wraps an input stream to decode typed data: little-endian integers and floats, length-prefixed
 * UTF-8 or UTF-16 text, and nullable objects and URIs. Nullable objects and URIs are preceded by a
 * bool that is true for null. Raw read, skip and status calls pass straight through to the wrapped
 * stream. The reset and seek abilities are found once, at construction; when the wrapped stream
 * lacks them, supportsInterface hides them and their methods throw. Text size is capped by
 * m_maxTextBytes, and nesting of readSerializable calls is capped by a depth counter.
 */
#include "peru/CDataInStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "dataStreamLimits.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CStreamError.h"
#include "peru/CURI.h"
#include "peru/IResetableDataInStream.h"
#include "peru/ISerializable.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

static_assert(std::endian::native == std::endian::little,
              "UTF-16 text is copied as it lies in memory");

// Texts longer than this are read piece by piece, so that a count announced by
// damaged input costs memory only for the bytes that really arrive.
constexpr int32_t READ_CHUNK = 64 * 1024;

// For example, a count of 150000 is read as 65536, 65536 and 18928 bytes. The buffer grows only by
// the size of each step, so it never holds much more than the bytes read so far.
void readInChunks(IInStream* stream, std::vector<uint8_t>& bytes, uint32_t count) {
    size_t got = 0;
    while (got < count) {
        const int32_t step =
            static_cast<int32_t>(std::min<size_t>(READ_CHUNK, count - got));
        bytes.resize(got + static_cast<size_t>(step));
        stream->read(bytes.data() + got, step);
        got += static_cast<size_t>(step);
    }
}

[[noreturn]] void throwTextTooLong() {
    throw CStreamError(String("String length in data stream out of range."));
}

// Counts the readSerializable calls under way for as long as one runs.
class CDepthGuard {
public:
    // The limit is checked before the increment, so a throw here leaves the depth unchanged; the
    // destructor does not run for a constructor that throws.
    explicit CDepthGuard(int& depth) : m_depth(depth) {
        if (m_depth >= CDataInStream::MAX_OBJECT_DEPTH)
            throw CStreamError(String("Serialized objects nested too deeply."));
        ++m_depth;
    }
    ~CDepthGuard() { --m_depth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

CDataInStream::CDataInStream(P<IInStream> stream, uint32_t maxTextBytes)
    : m_stream(std::move(stream)),
      m_resetable(tryCast<IResetableInStream>(m_stream.get())),
      m_seekable(tryCast<ISeekableInStream>(m_stream.get())),
      m_maxTextBytes(std::min(maxTextBytes, MAX_TEXT_BYTES)) {
    if (!m_stream) throw CInvalidArgError(u"CDataInStream", u"stream", this);
}

CDataInStream::~CDataInStream() = default;

bool CDataInStream::supportsInterface(const std::type_info& wanted, IBase** delegate,
                                      DelegateEntry** delegates) const {
    // Seek interfaces are reported as missing when the wrapped stream cannot seek, so casts to
    // them fail instead of reaching methods that would throw.
    if (!m_seekable && (wanted == typeid(ISeekableInStream) ||
                        wanted == typeid(ISeekableDataInStream) ||
                        wanted == typeid(ISeekableStream)))
        return false;
    if (!m_resetable && (wanted == typeid(IResetableInStream) ||
                         wanted == typeid(IResetableDataInStream) ||
                         wanted == typeid(IResetableStream)))
        return false;
    return CObject::supportsInterface(wanted, delegate, delegates);
}

int64_t CDataInStream::getPosition() { return m_stream->getPosition(); }
int64_t CDataInStream::getSize() { return m_stream->getSize(); }
bool CDataInStream::isClosed() { return m_stream->isClosed(); }
void CDataInStream::close() { m_stream->close(); }
P<IURI> CDataInStream::getURI() { return m_stream->getURI(); }

void CDataInStream::read(void* destination, int32_t count) { m_stream->read(destination, count); }
int32_t CDataInStream::readSome(void* destination, int32_t count) {
    return m_stream->readSome(destination, count);
}
int32_t CDataInStream::readImmediate(void* destination, int32_t count) {
    return m_stream->readImmediate(destination, count);
}
void CDataInStream::skip(int32_t count) { m_stream->skip(count); }
int32_t CDataInStream::skipSome(int32_t count) { return m_stream->skipSome(count); }
int32_t CDataInStream::skipImmediate(int32_t count) { return m_stream->skipImmediate(count); }
bool CDataInStream::isEndOfStream() { return m_stream->isEndOfStream(); }

P<IStreamMarker> CDataInStream::createMarker() {
    if (!m_resetable) throw CMethodNotImplementedError();
    return m_resetable->createMarker();
}

void CDataInStream::resetToMarker(IStreamMarker* marker) {
    if (!m_resetable) throw CMethodNotImplementedError();
    m_resetable->resetToMarker(marker);
}

void CDataInStream::seekFromBegin(int64_t position) {
    if (!m_seekable) throw CMethodNotImplementedError();
    m_seekable->seekFromBegin(position);
}

void CDataInStream::seekFromEnd(int64_t offset) {
    if (!m_seekable) throw CMethodNotImplementedError();
    m_seekable->seekFromEnd(offset);
}

void CDataInStream::seekRelative(int64_t offset) {
    if (!m_seekable) throw CMethodNotImplementedError();
    m_seekable->seekRelative(offset);
}

// byteCount must be from 1 to 8. Bytes are combined from last to first, so the pair 0x34, 0x12
// read with a count of 2 gives 0x1234.
uint64_t CDataInStream::readLittleEndian(int byteCount) {
    uint8_t bytes[8] = {};
    read(bytes, byteCount);
    uint64_t value = 0;
    for (int i = byteCount - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// The signed reads truncate the unsigned value, so 0xFFFF read by readInt16 becomes -1.
int8_t CDataInStream::readInt8() { return static_cast<int8_t>(readLittleEndian(1)); }
int16_t CDataInStream::readInt16() { return static_cast<int16_t>(readLittleEndian(2)); }
int32_t CDataInStream::readInt32() { return static_cast<int32_t>(readLittleEndian(4)); }
int64_t CDataInStream::readInt64() { return static_cast<int64_t>(readLittleEndian(8)); }
uint8_t CDataInStream::readUInt8() { return static_cast<uint8_t>(readLittleEndian(1)); }
uint16_t CDataInStream::readUInt16() { return static_cast<uint16_t>(readLittleEndian(2)); }
uint32_t CDataInStream::readUInt32() { return static_cast<uint32_t>(readLittleEndian(4)); }
uint64_t CDataInStream::readUInt64() { return readLittleEndian(8); }

double CDataInStream::readDouble() { return std::bit_cast<double>(readUInt64()); }
float CDataInStream::readFloat() { return std::bit_cast<float>(readUInt32()); }
bool CDataInStream::readBool() { return readUInt8() != 0; }
int32_t CDataInStream::readInt() { return readInt32(); }
uint32_t CDataInStream::readUInt() { return readUInt32(); }

String CDataInStream::readUTF8Text(uint32_t byteCount) {
    // The limit is checked before any memory is allocated, so a damaged length cannot force a
    // large allocation.
    if (byteCount > m_maxTextBytes) throwTextTooLong();
    const auto length = static_cast<int32_t>(byteCount);
    if (length <= READ_CHUNK) {
        // Short texts are read directly into a buffer that has one extra byte for the terminating
        // zero; release hands the buffer to adoptUTF8String.
        std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]);
        read(text.get(), length);
        text[static_cast<size_t>(length)] = 0;
        return adoptUTF8String(text.release(), length);
    }
    // Long texts are first collected in chunks, so that input which ends early costs only the
    // bytes that really arrived, and then copied into a buffer with a terminator.
    std::vector<uint8_t> bytes;
    readInChunks(this, bytes, byteCount);
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]);
    std::memcpy(text.get(), bytes.data(), bytes.size());
    text[static_cast<size_t>(length)] = 0;
    return adoptUTF8String(text.release(), length);
}

String CDataInStream::readString() { return readUTF8Text(readUInt()); }

String CDataInStream::readWString() {
    const uint32_t unitCount = readUInt32();
    // The count is in UTF-16 code units of two bytes each, so it is compared with half the byte
    // limit; this also keeps unitCount * 2 within 32 bits.
    if (unitCount > m_maxTextBytes / 2) throwTextTooLong();
    if (unitCount == 0) return stringFromUTF16(u"", 0);
    std::vector<uint8_t> bytes;
    readInChunks(this, bytes, unitCount * 2);
    return stringFromUTF16(bytes.data(), static_cast<int>(bytes.size()));
}

String CDataInStream::readStringOrNull() {
    uint8_t countBytes[4] = {};
    // Fewer than four available bytes give a null string instead of an error. The count is then
    // decoded in the same little-endian order as readUInt.
    if (m_stream->readSome(countBytes, 4) < 4) return String(null);
    const uint32_t count = countBytes[0] | (countBytes[1] << 8) | (countBytes[2] << 16) |
                           (static_cast<uint32_t>(countBytes[3]) << 24);
    return readUTF8Text(count);
}

P<ISerializable> CDataInStream::readSerializable(ISerializable* target) {
    // A true flag marks a null object; in that case nothing else was written for it.
    if (readBool()) return nullptr;
    if (!target) throw CInvalidArgError(u"readSerializable", u"target", this);
    // The guard stays in scope across deserialize, so nested readSerializable calls count against
    // MAX_OBJECT_DEPTH, and the depth drops again even if deserialize throws.
    CDepthGuard depth(m_objectDepth);
    target->deserialize(this);
    // The trailer must follow the object's data; a mismatch means deserialize read a different
    // amount than serialize wrote.
    if (readInt() != dataStream::OBJECT_TRAILER)
        throw CException(String("Error in object serialization.. write/read differ?"), String());
    return P<ISerializable>(target);
}

P<IURI> CDataInStream::readURI() {
    if (readBool()) return nullptr;
    return createObject<CURI>(__FILE__, __LINE__, readString());
}

} // namespace peru
