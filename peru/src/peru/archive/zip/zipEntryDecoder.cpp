/*
 * Decodes the data of one entry. The constructor rejects encrypted entries and methods other than
 * stored and deflated. It reads the 30-byte local header to find where the data starts and checks
 * that the compressed data fits the archive. For a deflated entry it also restarts the shared
 * ZipInflater. read then draws bytes through readStored or inflateSome, never past the declared
 * size, and folds each delivery into a CRC-32 that checksOut compares once all of it has come. A
 * negative result is kept in m_error and answered from then on.
 */
#include "zipEntryDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "peru/archive/CArchiveException.h"
#include "zipFields.h"

namespace peru::archive::zip {

namespace {

constexpr uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr size_t LOCAL_SIZE = 30;
constexpr uint16_t METHOD_STORED = 0;
constexpr uint16_t METHOD_DEFLATED = 8;
constexpr uint16_t FLAG_ENCRYPTED = 0x0001;
constexpr size_t INPUT_BUFFER_SIZE = 64 * 1024;
// What minizip answers for data the archive does not hold.
constexpr int32_t READ_ERROR = -1;

// Names are only for the error message. An unknown method gets null, and the message shows just
// its number.
const char* methodName(uint16_t method) {
    switch (method) {
    case 1: return "shrink";
    case 6: return "implode";
    case 9: return "deflate64";
    case 12: return "bzip2";
    case 14: return "lzma";
    case 93: return "zstd";
    case 95: return "xz";
    case 98: return "ppmd";
    case 99: return "AES encryption";
    default: return nullptr;
    }
}

[[noreturn]] void refuseMethod(uint16_t method) {
    char text[96];
    const char* name = methodName(method);
    if (name) {
        std::snprintf(text, sizeof text, "Zip entry uses the unsupported compression method %u (%s)", unsigned(method),
                      name);
    } else {
        std::snprintf(text, sizeof text, "Zip entry uses the unsupported compression method %u", unsigned(method));
    }
    throw CArchiveException(String(text));
}

} // namespace

ZipInflater::ZipInflater() : m_stream(std::make_unique<z_stream>()) {}

ZipInflater::~ZipInflater() {
    if (m_initialized) inflateEnd(m_stream.get());
}

// The input pointer is cleared so no stale pointer into the previous entry's buffer remains. Only
// the first call allocates zlib's state; later ones reset it.
bool ZipInflater::restart() {
    m_stream->next_in = nullptr;
    m_stream->avail_in = 0;
    if (m_initialized) return inflateReset(m_stream.get()) == Z_OK;
    // Raw deflate data, without the zlib header.
    m_initialized = inflateInit2(m_stream.get(), -MAX_WBITS) == Z_OK;
    return m_initialized;
}

ZipEntryDecoder::ZipEntryDecoder(ZipArchiveSource& source, const ZipEntryRecord& entry, ZipInflater& inflater)
    : m_source(source), m_entry(entry) {
    if ((entry.flags & FLAG_ENCRYPTED) != 0) throw CArchiveException(String("Zip entry is encrypted"));
    if (entry.method != METHOD_STORED && entry.method != METHOD_DEFLATED) refuseMethod(entry.method);
    uint8_t header[LOCAL_SIZE];
    const bool headerRead = entry.localOffset <= source.size() &&
                            source.readAt(entry.localOffset, header, LOCAL_SIZE) == LOCAL_SIZE &&
                            get32(header) == LOCAL_SIGNATURE;
    if (!headerRead) throw CArchiveException(String("Error creating stream from entry"));
    // The data follows the local header's own name length (at 26) and extra length (at 28). With a
    // header at 100, an 8-byte name and a 4-byte extra field, the data starts at 142.
    m_dataOffset = entry.localOffset + LOCAL_SIZE + get16(header + 26) + get16(header + 28);
    // The compressed size must fit in the bytes that follow the data start.
    if (m_dataOffset > source.size() || entry.compressedSize > source.size() - m_dataOffset)
        throw CArchiveException(String("Error creating stream from entry"));
    // Stored entries leave m_inflater null, and read chooses the stored path by that.
    if (entry.method != METHOD_DEFLATED) return;
    if (!inflater.restart()) throw CArchiveException(String("Error creating stream from entry"));
    m_inflater = &inflater;
}

bool ZipEntryDecoder::atEnd() const {
    return m_delivered == m_entry.size || m_endedEarly || m_error != 0;
}

bool ZipEntryDecoder::checksOut() const {
    if (m_endedEarly) return false;
    // Before all declared bytes have come the answer is true unless the data ended early. The CRC
    // is compared only once m_delivered reaches the declared size.
    return m_delivered != m_entry.size || m_crc == m_entry.crc;
}

int32_t ZipEntryDecoder::read(void* destination, int32_t count) {
    if (m_error != 0) return m_error;
    if (count <= 0 || atEnd()) return 0;
    // At most the declared bytes still owed: asking 4096 with 100 left reads 100.
    const size_t wanted = size_t(std::min<uint64_t>(uint64_t(count), m_entry.size - m_delivered));
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const int32_t result = m_inflater ? inflateSome(bytes, wanted) : readStored(bytes, wanted);
    if (result < 0) {
        m_error = result;
        return result;
    }
    m_delivered += uint64_t(result);
    // The CRC chains over every delivered byte, starting from 0.
    m_crc = uint32_t(crc32(m_crc, bytes, uInt(result)));
    return result;
}

int32_t ZipEntryDecoder::readStored(uint8_t* destination, size_t count) {
    // Copying stops at the compressed size. An entry whose compressed size is below its declared
    // size ends early here.
    count = size_t(std::min<uint64_t>(count, m_entry.compressedSize - m_consumed));
    if (count == 0) {
        m_endedEarly = true;
        return 0;
    }
    const size_t got = m_source.readAt(m_dataOffset + m_consumed, destination, count);
    // Compressed bytes that are due but cannot be read give READ_ERROR.
    if (got == 0) return READ_ERROR;
    m_consumed += got;
    return int32_t(got);
}

bool ZipEntryDecoder::fillInput() {
    const uint64_t left = m_entry.compressedSize - m_consumed;
    if (left == 0) return false;
    std::vector<uint8_t>& input = m_inflater->input();
    // The buffer is grown once and kept in the inflater for the entries that follow.
    if (input.size() < INPUT_BUFFER_SIZE) input.resize(INPUT_BUFFER_SIZE);
    const size_t wanted = size_t(std::min<uint64_t>(left, INPUT_BUFFER_SIZE));
    const size_t got = m_source.readAt(m_dataOffset + m_consumed, input.data(), wanted);
    if (got == 0) return false;
    m_consumed += got;
    m_inflater->stream().next_in = input.data();
    m_inflater->stream().avail_in = uInt(got);
    return true;
}

int32_t ZipEntryDecoder::inflateSome(uint8_t* destination, size_t count) {
    if (m_inflateDone) {
        m_endedEarly = true;
        return 0;
    }
    z_stream& stream = m_inflater->stream();
    stream.next_out = destination;
    stream.avail_out = uInt(count);
    for (;;) {
        // With all compressed bytes taken in, the inflater may still hold
        // output (the rest of a long match), so it is asked once more.
        const bool input = stream.avail_in > 0 || fillInput();
        const int result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = count - stream.avail_out;
        if (result == Z_STREAM_END) {
            m_inflateDone = true;
            // The deflate stream ended before the declared size with nothing produced here, so the
            // data ended early. A later call also ends early through m_inflateDone.
            if (produced == 0) m_endedEarly = true;
            return int32_t(produced);
        }
        // Z_BUF_ERROR only means no progress on this pass, so the loop goes on. Z_NEED_DICT is
        // reported as Z_DATA_ERROR.
        if (result != Z_OK && result != Z_BUF_ERROR) return result == Z_NEED_DICT ? Z_DATA_ERROR : result;
        if (produced > 0) return int32_t(produced);
        // Nothing more came out: the compressed data ended in the middle of
        // the deflate stream.
        if (!input) return Z_DATA_ERROR;
    }
}

} // namespace peru::archive::zip
