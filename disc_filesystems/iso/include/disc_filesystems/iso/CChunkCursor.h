#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace chf {
class CChunkIterator;
}
namespace vlmx {
class IInterface;
}

// A stack of open chunks over a chunk file, for writing nested chunks and for
// reading them in order. Each frame counts how often each child id was met,
// so that a reader can refuse a chunk that appears too often.
class CChunkCursor {
public:
    // The file (or any chunk) is the bottom frame; a reference is taken.
    explicit CChunkCursor(chf::CChunkIterator* file);
    // Closes every frame still open.
    ~CChunkCursor();
    CChunkCursor(const CChunkCursor&) = delete;
    CChunkCursor& operator=(const CChunkCursor&) = delete;

    // Writing: a new child chunk at the end of the current one, pushed.
    void openChild(uint32_t id, vlmx::IInterface* object = nullptr);
    // Reading: the next child chunk of the current one, pushed; false when
    // there is none.
    bool enterNext();
    // Reading: the next child chunk when it has that id, pushed; otherwise
    // the read position is put back and the answer is false.
    bool expect(uint32_t id);
    // False when the current chunk has another id; otherwise the parent's
    // count of the id grows by one, and a count beyond maxCount (-1: no
    // limit) throws chf::CChunkFileError.
    bool checkCurrent(uint32_t id, int32_t maxCount);
    // Pops the current chunk (never the bottom frame).
    void close();

    chf::CChunkIterator* current() const { return m_frames.back().chunk; }
    uint32_t currentId() const { return m_frames.back().id; }
    vlmx::IInterface* currentObject() const { return m_frames.back().object; }
    size_t depth() const { return m_frames.size() - 1; }

    // On the current chunk's body; failures throw chf::CChunkFileError.
    void write(const void* data, int32_t count);
    void read(void* data, int32_t count);

private:
    struct Frame {
        chf::CChunkIterator* chunk;
        uint32_t id;
        vlmx::IInterface* object;  // one reference, or null
        std::map<uint32_t, int32_t> counts;
        int64_t enteredOffset;  // header offset of the child last entered, -1 none
    };
    void push(chf::CChunkIterator* chunk, uint32_t id, vlmx::IInterface* object);
    static void release(Frame& frame);

    std::vector<Frame> m_frames;
};
