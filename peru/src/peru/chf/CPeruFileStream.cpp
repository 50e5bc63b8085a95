/*
 * Adapts a peru stream to the chunk-file stream operations. The stream is held as a base stream,
 * and each operation probes its interfaces with tryCast. seek tries the seekable input, in-out and
 * output interfaces in turn, read needs an input stream, and write tries in-out, then output.
 * Removing space and setting the size always fail. extendTo appends zeros through write and then
 * returns to the previous position.
 */
#include "peru/chf/CPeruFileStream.h"

#include <algorithm>
#include <vector>

#include "peru/IIOStream.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/IPathes.h"
#include "peru/ISeekableIOStream.h"
#include "peru/ISeekableInStream.h"
#include "peru/ISeekableOutStream.h"
#include "peru/IStreamManager.h"
#include "peru/cast.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/stringConv.h"

namespace chf {

namespace {

// An extension of 2^32 bytes or more is refused.
constexpr int64_t MAX_EXTENSION = int64_t{1} << 32;
constexpr int32_t ZERO_BLOCK = 65536;

} // namespace

CPeruFileStream::CPeruFileStream(const char16_t* path, int32_t flags) {
    if (!path) fail();
    peru::P<peru::IURI> uri = peru::getGlobalObject<peru::IPathes>()->pathToURI(peru::stringFromWChar(path));
    // The path becomes a URI and is opened as a seekable input stream with the caller's flags.
    m_stream = peru::getStreamManager()->createSeekableInStream(uri.get(), flags).get();
}

CPeruFileStream::CPeruFileStream(peru::IStreamBase* stream) : m_stream(stream) {
    if (!stream) fail();
}

CPeruFileStream::~CPeruFileStream() = default;

int64_t CPeruFileStream::getPosition() {
    return m_stream->getPosition();
}

int64_t CPeruFileStream::getSize() {
    return m_stream->getSize();
}

void CPeruFileStream::seek(int64_t position) {
    if (auto* in = peru::tryCast<peru::ISeekableInStream>(m_stream.get()))
        in->seekFromBegin(position);
    else if (auto* io = peru::tryCast<peru::ISeekableIOStream>(m_stream.get()))
        io->seekFromBegin(position);
    else if (auto* out = peru::tryCast<peru::ISeekableOutStream>(m_stream.get()))
        out->seekFromBegin(position);
    else
        fail();
}

// A stream that cannot be read fails instead of leaving the caller's buffer
// untouched as if it had been filled.
void CPeruFileStream::read(void* data, int32_t count) {
    auto* in = peru::tryCast<peru::IInStream>(m_stream.get());
    if (!in || count < 0) fail();
    in->read(data, count);
}

void CPeruFileStream::write(const void* data, int32_t count) {
    if (count < 0) fail();
    if (auto* io = peru::tryCast<peru::IIOStream>(m_stream.get()))
        io->write(data, count);
    else if (auto* out = peru::tryCast<peru::IOutStream>(m_stream.get()))
        out->write(data, count);
    else
        fail();
}

void CPeruFileStream::removeSpace(int64_t) {
    fail();
}

void CPeruFileStream::setSize(int64_t) {
    fail();
}

// The zeros go out in blocks of one small buffer, so a large extension does
// not need a buffer of its size.
void CPeruFileStream::extendTo(int64_t size) {
    const int64_t position = getPosition();
    const int64_t oldSize = getSize();
    const int64_t missing = size - oldSize;
    // A negative current size from the stream also fails.
    if (oldSize < 0 || missing >= MAX_EXTENSION) fail();
    if (missing <= 0) return;
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::min<int64_t>(missing, ZERO_BLOCK)));
    seek(oldSize);
    // For example, 150000 missing bytes go out as writes of 65536, 65536 and 18928.
    for (int64_t left = missing; left > 0;) {
        const auto length = static_cast<int32_t>(std::min<int64_t>(left, ZERO_BLOCK));
        write(zeros.data(), length);
        left -= length;
    }
    // Confirms the stream really reached exactly the requested size.
    if (getSize() != size) fail();
    seek(position);
}

} // namespace chf
