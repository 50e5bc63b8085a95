#pragma once
// The body of one chunk as a stream. Every open chunk of a file works on the
// same underlying stream at its own absolute start; space notifications keep
// the starts and sizes of all open chunks right while bodies grow and shrink.
// A chunk whose size changed writes its header size when it is closed.

#include <cstdint>

#include "peru/chf/IChunkSpaceListener.h"
#include "peru/chf/IStream.h"

namespace chf {

class IChunkHolder;

class CChunkStream : public IStream, public virtual IChunkSpaceListener {
public:
    // Takes a reference on the parent (null for a file's content) and on the
    // stream; start is the absolute offset of the body in the stream.
    CChunkStream(IChunkHolder* parent, IStream* stream, int64_t start, int64_t size);

    CChunkStream(const CChunkStream&) = delete;
    CChunkStream& operator=(const CChunkStream&) = delete;

    void addRef() override;
    // The last release writes the header size when it changed, tells the
    // parent and releases the parent and the stream.
    void release() override;
    int64_t getPosition() override { return m_position; }
    int64_t getSize() override { return m_size; }
    void seek(int64_t position) override { m_position = position; }
    // Writing past the end grows the body and every open ancestor.
    void write(const void* data, int32_t count) override;
    // Reads inside the body only: a read past its end fails.
    void read(void* data, int32_t count) override;
    void insertSpace(int64_t count) override;
    void removeSpace(int64_t count) override;

    void spaceInserted(IChunkSpaceListener* source, int64_t at, int64_t count) override;
    void spaceRemoved(IChunkSpaceListener* source, int64_t at, int64_t count) override;

    int64_t getStart() const { return m_start; }
    // True when the whole body was removed from the file.
    bool isRemoved() const { return m_removed; }

protected:
    ~CChunkStream() override = default;

    void adjustForInsertion(int64_t at, int64_t count);
    void adjustForRemoval(int64_t at, int64_t count);
    void checkUsable() const;

    IChunkHolder* const m_parent;
    IStream* const m_stream;
    int64_t m_start;
    int64_t m_size;
    const int64_t m_sizeAtOpening;
    int64_t m_position = 0;

private:
    friend class CChunkIterator;

    void close();

    int32_t m_refCount = 1;
    CChunkStream* m_previousSibling = nullptr;
    CChunkStream* m_nextSibling = nullptr;
    bool m_removed = false;
};

} // namespace chf
