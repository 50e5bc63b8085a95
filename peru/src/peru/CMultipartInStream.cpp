/*
 * Presents byte ranges, each an offset and length within some input stream, as one continuous
 * read-only stream. Parts are kept in order and m_current selects the part being read; activate
 * picks the first part and positions its stream on the first call that needs one. Reads and skips
 * drain the current part and move on, positioning the next part's stream at its offset, and seeks
 * map a total position to a part and an offset within it. The combined size is the sum of part
 * lengths, not of stream sizes; closing does nothing and there is no URI.
 */
#include "peru/CMultipartInStream.h"

#include <algorithm>
#include <limits>

#include "peru/CCastError.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru {

namespace {

constexpr int64_t MAX_STEP = std::numeric_limits<int32_t>::max();

void checkCount(IBase* stream, const char* method, int32_t count) {
    if (count < 0) throw CInvalidArgError(String(method), String("count"), stream);
}

} // namespace

CMultipartInStream::CPart::CPart(const P<IInStream>& stream, int64_t offset, int64_t length)
    : m_stream(stream), m_offset(offset), m_length(length) {}

// Measured from the underlying stream's own position: offset 100, length 50 and the stream at 120
// leave 30 bytes.
int64_t CMultipartInStream::CPart::bytesLeft() {
    return std::max<int64_t>(0, m_offset + m_length - m_stream->getPosition());
}

bool CMultipartInStream::CPart::isExhausted() {
    return m_stream->getPosition() >= m_offset + m_length;
}

void CMultipartInStream::CPart::makeCurrent(int64_t position) {
    const int64_t target = m_offset + position;
    int64_t current = m_stream->getPosition();
    if (current == target) return;
    if (ISeekableInStream* seekable = tryCast<ISeekableInStream>(m_stream.get())) {
        seekable->seekFromBegin(target);
        return;
    }
    // A stream that cannot seek can only be skipped forward, so a target behind its position is an
    // error.
    if (current > target) throw CException(String("Error make part current. Can't skip back"), null);
    // Large distances go in steps that fit a skip count.
    while (current < target) {
        const int32_t step = static_cast<int32_t>(std::min(target - current, MAX_STEP));
        const int32_t skipped = m_stream->skipSome(step);
        // A stream that skips nothing has ended early; the part is then left short of its target
        // without an error.
        if (skipped <= 0) return;
        current += skipped;
    }
}

int32_t CMultipartInStream::CPart::read(void* destination, int32_t count) {
    // Capping by bytesLeft keeps a read from running into bytes past the part's end.
    return m_stream->readSome(destination, static_cast<int32_t>(std::min<int64_t>(count, bytesLeft())));
}

int32_t CMultipartInStream::CPart::skip(int32_t count) {
    return m_stream->skipSome(static_cast<int32_t>(std::min<int64_t>(count, bytesLeft())));
}

CMultipartInStream::CMultipartInStream() = default;
CMultipartInStream::~CMultipartInStream() = default;

int CMultipartInStream::getPartCount() const {
    return static_cast<int>(m_parts.size());
}

P<CMultipartInStream::CPart> CMultipartInStream::getPart(int index) const {
    if (index < 0 || index >= getPartCount()) throw CInvalidArgError(String("getPart"), String("index"), this);
    return m_parts[static_cast<size_t>(index)];
}

void CMultipartInStream::addPart(const P<IInStream>& stream, int64_t offset, int64_t length) {
    if (!stream) throw CInvalidArgError(String("addPart"), String("stream"), this);
    if (offset < 0) throw CInvalidArgError(String("addPart"), String("offset"), this);
    if (length < 0) throw CInvalidArgError(String("addPart"), String("length"), this);
    m_parts.push_back(createObject<CPart>(__FILE__, __LINE__, stream, offset, length));
}

void CMultipartInStream::addPart(const P<IInStream>& stream) {
    if (!stream) throw CInvalidArgError(String("addPart"), String("stream"), this);
    // The whole stream from offset 0, using the size it reports at the time it is added.
    addPart(stream, 0, stream->getSize());
}

void CMultipartInStream::activate() {
    // Runs once, while m_current is still negative; an empty part list stays inactive.
    if (m_current >= 0 || m_parts.empty()) return;
    m_current = 0;
    m_parts.front()->makeCurrent(0);
}

bool CMultipartInStream::currentIsLast() const {
    return m_current == getPartCount() - 1;
}

int64_t CMultipartInStream::getPosition() {
    activate();
    if (m_parts.empty()) return 0;
    int64_t position = 0;
    for (int i = 0; i < m_current; ++i) position += m_parts[static_cast<size_t>(i)]->getLength();
    const P<CPart>& part = m_parts[static_cast<size_t>(m_current)];
    // With parts of length 10 and 20 and part 1's stream 5 bytes past that part's offset, the
    // position is 10 + 5 = 15.
    return position + part->getStream()->getPosition() - part->getOffset();
}

int64_t CMultipartInStream::getSize() {
    activate();
    int64_t size = 0;
    for (const P<CPart>& part : m_parts) size += part->getLength();
    return size;
}

bool CMultipartInStream::isClosed() {
    return false;
}

void CMultipartInStream::close() {}

P<IURI> CMultipartInStream::getURI() {
    return nullptr;
}

bool CMultipartInStream::isEndOfStream() {
    activate();
    if (m_parts.empty()) return true;
    // Only the last part being exhausted ends the stream; earlier exhausted parts are left behind
    // when the next read moves on.
    return currentIsLast() && m_parts[static_cast<size_t>(m_current)]->isExhausted();
}

// A part that answers short while bytes of it remain is read again; one
// that answers nothing is taken as ended, so a stream shorter than its part
// cannot stall the loop.
int32_t CMultipartInStream::readLoop(void* destination, int32_t count, bool mustReadAll) {
    checkCount(this, "read", count);
    activate();
    char* target = static_cast<char*>(destination);
    int32_t total = 0;
    while (count > 0 && !m_parts.empty()) {
        CPart& part = *m_parts[static_cast<size_t>(m_current)];
        const int32_t got = part.read(target, count);
        if (got > 0) {
            target += got;
            count -= got;
            total += got;
        }
        if (count == 0) break;
        if (got > 0 && !part.isExhausted()) continue;
        if (currentIsLast()) break;
        ++m_current;
        // The next part's stream is positioned at that part's offset before it is read.
        m_parts[static_cast<size_t>(m_current)]->makeCurrent(0);
    }
    // The bytes already read stay copied and consumed when this throws.
    if (mustReadAll && count > 0) throw CException(String("Not enough data to read"), null);
    return total;
}

int32_t CMultipartInStream::skipLoop(int32_t count, bool mustSkipAll) {
    checkCount(this, "skip", count);
    activate();
    int32_t total = 0;
    while (count > 0 && !m_parts.empty()) {
        CPart& part = *m_parts[static_cast<size_t>(m_current)];
        const int32_t skipped = part.skip(count);
        if (skipped > 0) {
            count -= skipped;
            total += skipped;
        }
        if (count == 0) break;
        if (skipped > 0 && !part.isExhausted()) continue;
        if (currentIsLast()) break;
        ++m_current;
        m_parts[static_cast<size_t>(m_current)]->makeCurrent(0);
    }
    if (mustSkipAll && count > 0) throw CException(String("Not enough data to skip"), null);
    return total;
}

void CMultipartInStream::read(void* destination, int32_t count) {
    readLoop(destination, count, true);
}

int32_t CMultipartInStream::readSome(void* destination, int32_t count) {
    return readLoop(destination, count, false);
}

int32_t CMultipartInStream::readImmediate(void* destination, int32_t count) {
    return readLoop(destination, count, false);
}

void CMultipartInStream::skip(int32_t count) {
    skipLoop(count, true);
}

int32_t CMultipartInStream::skipSome(int32_t count) {
    return skipLoop(count, false);
}

int32_t CMultipartInStream::skipImmediate(int32_t count) {
    return skipLoop(count, false);
}

P<IStreamMarker> CMultipartInStream::createMarker() {
    return createObject<CMarker>(__FILE__, __LINE__, getPosition());
}

void CMultipartInStream::resetToMarker(IStreamMarker* marker) {
    CMarker* own = dynamic_cast<CMarker*>(marker);
    // A null marker, or one made by another stream class, fails the cast too.
    if (!own) throw CCastError(marker, typeid(CMarker));
    seekFromBegin(own->getPosition());
}

void CMultipartInStream::seekFromBegin(int64_t position) {
    if (m_parts.empty()) return;
    activate();
    int selected = 0;
    // Each full part length is subtracted; a position exactly at a part's end moves to the next
    // part's start, except on the last part, where it means end of stream. With lengths 10 and 20:
    // 15 selects part 1 at 5, 10 selects part 1 at 0, and 30 selects part 1 at 20.
    while (position >= m_parts[static_cast<size_t>(selected)]->getLength() &&
           selected + 1 < getPartCount()) {
        position -= m_parts[static_cast<size_t>(selected)]->getLength();
        ++selected;
    }
    // A negative or too large position leaves the stream where it was, without an error; 31 in the
    // example above is ignored.
    if (position < 0 || position > m_parts[static_cast<size_t>(selected)]->getLength()) return;
    m_current = selected;
    m_parts[static_cast<size_t>(selected)]->makeCurrent(position);
}

void CMultipartInStream::seekFromEnd(int64_t offset) {
    // Out-of-range results end in the silent refusal of seekFromBegin.
    seekFromBegin(getSize() + offset);
}

void CMultipartInStream::seekRelative(int64_t offset) {
    seekFromBegin(getPosition() + offset);
}

} // namespace peru
