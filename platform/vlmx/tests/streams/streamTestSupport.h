/*
 * Provides the shared helpers for the stream tests: a byte pattern that depends on the offset, a
 * holder that releases engine objects, a self-removing temporary folder, a job sink that starts
 * reporting a cancel after a set number of questions, and two fake streams. Both fakes fill
 * buffers from patternByte, so a test can compute the bytes it expects from a position alone. Each
 * fake starts with one reference and deletes itself when Release brings the count to zero, which
 * is why every `new` in the tests is paired with a Ref or an explicit Release.
 */
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "manager/IJobEventSink.h"
#include "vlmx/IBlockReadStream.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine::test {

// The byte every test source holds at an offset, so a byte read from the
// wrong place shows.
inline uint8_t patternByte(int64_t offset) {
    // Because 131 is odd, 256 consecutive offsets inside one 2048-byte block all get different
    // values; the offset >> 11 term shifts the pattern every 2048 bytes, so offset 0 gives 3 while
    // 2048 gives 10.
    return static_cast<uint8_t>((offset * 131 + (offset >> 11) * 7 + 3) & 0xFF);
}

// Builds the expected bytes for count offsets starting at start, for comparison with what a stream
// delivered.
inline std::vector<uint8_t> patternBytes(int64_t start, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = patternByte(start + static_cast<int64_t>(i));
    return bytes;
}

// Releases an engine object when the holder goes.
template <class T>
struct Ref {
    T* object = nullptr;
    Ref() = default;
    // Takes over one existing reference without calling AddRef; copying is deleted so that the
    // reference is released exactly once.
    explicit Ref(T* o) : object(o) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : object(other.object) { other.object = nullptr; }
    // Swapping hands the previously held object to other, which releases it when it goes.
    Ref& operator=(Ref&& other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~Ref() {
        if (object)
            object->Release();
    }
    T* operator->() const { return object; }
    T* get() const { return object; }
};

// A temporary folder removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X's in place; if it fails, m_path stays empty and the
        // destructor removes nothing.
        std::string pattern = testing::TempDir() + "vlmxStreamsXXXXXX";
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A job-event sink that reports a cancel from the n-th question on.
struct CancelAfterSink : IJobEventSink {
    // With n answers before the cancel, questions 1 to n get false and every later question gets
    // true, because left is compared before it is decremented; questions counts every call.
    explicit CancelAfterSink(int answersBeforeCancel) : left(answersBeforeCancel) {}
    int left;
    int questions = 0;
    bool isMessageSuppressed(int32_t) override { return false; }
    void onEvent(int32_t, int32_t, int32_t, IProperties*) override {}
    void onProgress(int32_t, int32_t) override {}
    bool isCancelled(int32_t) override {
        ++questions;
        return left-- <= 0;
    }
};

// An in-memory block stream with the pattern content, as the image builder's
// block buffers present their areas.
class PatternBlockStream final : public IBlockReadStream {
public:
    // Content is the pattern at absolute byte offsets, and the position is counted in whole
    // blocks.
    PatternBlockStream(uint32_t blockSize, int64_t blockCount) : m_blockSize(blockSize), m_blockCount(blockCount) {}

    int readCalls = 0;
    // When set, readBlocks delivers one block less than it could.
    bool deliverShort = false;

    int32_t AddRef() override { return ++m_refs; }
    int32_t Release() override {
        const int32_t count = --m_refs;
        if (count == 0)
            delete this;
        return count;
    }
    // Id 0 and this interface's kId both succeed and add a reference; any other id clears *out and
    // fails.
    bool QueryInterface(int32_t id, void** out) override {
        if (id == 0 || id == kId) {
            AddRef();
            *out = this;
            return true;
        }
        *out = nullptr;
        return false;
    }
    int32_t reserved1() override { return 0; }
    uint32_t getBlockSize() override { return m_blockSize; }
    int64_t getBlockCount() override { return m_blockCount; }
    int64_t getLength() override { return m_blockCount * m_blockSize; }
    bool rewind() override {
        m_position = 0;
        return true;
    }
    // Example: block size 2048, 10 blocks, position 8, count 4 gives 2 blocks and returns 4096
    // bytes; with deliverShort it gives 1 block and returns 2048. The result is in bytes, not in
    // blocks.
    int64_t readBlocks(void* destination, int64_t count) override {
        ++readCalls;
        int64_t blocks = std::min(count, m_blockCount - m_position);
        if (deliverShort && blocks > 0)
            --blocks;
        auto* bytes = static_cast<uint8_t*>(destination);
        for (int64_t i = 0; i < blocks * m_blockSize; ++i)
            bytes[i] = patternByte(m_position * m_blockSize + i);
        m_position += blocks;
        return blocks * m_blockSize;
    }
    // A negative count or one past the last block is refused and leaves the position unchanged.
    bool skipBlocks(int64_t count) override {
        if (count < 0 || count > m_blockCount - m_position)
            return false;
        m_position += count;
        return true;
    }
    bool isAtEnd() override { return m_position == m_blockCount; }
    bool reserved9() override { return true; }
    int64_t getBlockPosition() override { return m_position; }
    int64_t getBytePosition() override { return m_position * m_blockSize; }
    int64_t reserved12() override { return -1; }

private:
    ~PatternBlockStream() = default;

    int32_t m_refs = 1;
    const uint32_t m_blockSize;
    const int64_t m_blockCount;
    int64_t m_position = 0;
};

// A read stream over the pattern from a given offset that counts what is
// asked of it and can be told to report a length it does not have or to fail
// from some offset on.
class CountingStream final : public IReadStream {
public:
    // m_start is the pattern offset of byte 0, so the byte at position p is patternByte(m_start +
    // p).
    CountingStream(int64_t patternStart, int64_t length) : m_start(patternStart), m_length(length) {}

    int reads = 0;
    int skips = 0;
    int rewinds = 0;
    int64_t reportedLength = -2;  // -2: the real length
    int64_t failFrom = -1;        // -1: never fails

    int32_t AddRef() override { return ++m_refs; }
    int32_t Release() override {
        const int32_t count = --m_refs;
        if (count == 0)
            delete this;
        return count;
    }
    bool QueryInterface(int32_t id, void** out) override {
        if (id == 0 || id == kId || id == IReadStreamBase::kId) {
            AddRef();
            *out = this;
            return true;
        }
        *out = nullptr;
        return false;
    }
    uint32_t ReadSome(void* buffer, uint32_t n) override { return Read(buffer, n); }
    // The end is clipped to the length and then to failFrom, but never below the position.
    // Example: length 1000, failFrom 500, position 400, n 200 delivers 100 bytes; the next read
    // gets nothing although data remains, so it latches m_failed and every later read returns 0.
    uint32_t Read(void* buffer, uint32_t n) override {
        ++reads;
        if (m_failed)
            return 0;
        int64_t end = std::min<int64_t>(m_length, m_position + n);
        if (failFrom >= 0 && end > failFrom)
            end = std::max(m_position, failFrom);
        const auto count = static_cast<uint32_t>(end - m_position);
        if (count == 0 && n > 0 && m_position < m_length)
            m_failed = true;
        auto* bytes = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = patternByte(m_start + m_position + i);
        m_position += count;
        return count;
    }
    bool IsEndOfStream() override { return m_failed || m_position >= m_length; }
    bool HasError() override { return m_failed; }
    int64_t GetPosition() override { return m_position; }
    bool reserved6() override { return false; }
    // The request is checked against the real length, not reportedLength, so a request past the
    // end reads nothing and fails.
    bool ReadEx(void* buffer, uint32_t n) override { return n <= m_length - m_position && Read(buffer, n) == n; }
    // Like ReadEx, Skip checks the real length, and it fails once the stream has failed.
    bool Skip(int64_t n) override {
        ++skips;
        if (m_failed || n < 0 || n > m_length - m_position)
            return false;
        m_position += n;
        return true;
    }
    int64_t GetLength() override { return reportedLength == -2 ? m_length : reportedLength; }
    // Rewind clears the failure as well as the position, so a failed source can be read again from
    // the start.
    bool Rewind() override {
        ++rewinds;
        m_position = 0;
        m_failed = false;
        return true;
    }
    bool reserved11() override { return false; }

private:
    ~CountingStream() = default;

    int32_t m_refs = 1;
    const int64_t m_start;
    const int64_t m_length;
    int64_t m_position = 0;
    bool m_failed = false;
};

}  // namespace vlmx::engine::test
