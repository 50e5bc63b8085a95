/*
 * Walks a chunk file as a stack of frames. The bottom frame is the file itself. Each child that is
 * opened or entered is pushed with its id, an optional object it holds a reference on, counts of
 * the ids met inside it, and the offset of the chunk last entered in it. close pops the top frame,
 * and the destructor releases every frame that is left.
 */
#include "disc_filesystems/iso/CChunkCursor.h"

#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CChunkIterator.h"
#include <utility>

#include "vlmx/IInterface.h"

CChunkCursor::CChunkCursor(chf::CChunkIterator* file) {
    m_frames.reserve(8);
    file->addRef();
    m_frames.push_back(Frame{file, 0, nullptr, {}, -1});
}

CChunkCursor::~CChunkCursor() {
    while (!m_frames.empty()) {
        release(m_frames.back());
        m_frames.pop_back();
    }
}

void CChunkCursor::release(Frame& frame) {
    if (frame.object)
        frame.object->Release();
    frame.chunk->release();
}

// If push_back throws, the chunk's reference is released. The object is referenced only after the
// push has succeeded, so a failure leaves its count unchanged.
void CChunkCursor::push(chf::CChunkIterator* chunk, uint32_t id, vlmx::IInterface* object) {
    try {
        m_frames.push_back(Frame{chunk, id, object, {}, -1});
    } catch (...) {
        chunk->release();
        throw;
    }
    if (object)
        object->AddRef();
}

void CChunkCursor::openChild(uint32_t id, vlmx::IInterface* object) {
    push(current()->addChunk(id, 0), id, object);
}

// Records in the parent where the entered chunk lies, which lets expect step back onto it.
bool CChunkCursor::enterNext() {
    Frame& parent = m_frames.back();
    if (!parent.chunk->next())
        return false;
    parent.enteredOffset = parent.chunk->getChunkOffset();
    push(parent.chunk->openChunk(), parent.chunk->getChunkId(), nullptr);
    return true;
}

bool CChunkCursor::expect(uint32_t id) {
    chf::CChunkIterator* parent = current();
    const int64_t before = m_frames.back().enteredOffset;
    if (parent->next() && parent->getChunkId() == id) {
        m_frames.back().enteredOffset = parent->getChunkOffset();
        push(parent->openChunk(), id, nullptr);
        return true;
    }
    // Back onto the chunk entered last, so that the next read meets the
    // refused one again.
    if (before < 0) {
        parent->rewind();
    } else {
        parent->seekChunk(before);
        parent->next();
    }
    return false;
}

// The count is kept in the parent frame per id, and a negative maxCount means no limit. With
// maxCount 1, the second check of the same id fails.
bool CChunkCursor::checkCurrent(uint32_t id, int32_t maxCount) {
    if (m_frames.size() < 2 || currentId() != id)
        return false;
    const int32_t count = ++m_frames[m_frames.size() - 2].counts[id];
    if (maxCount >= 0 && count > maxCount)
        chf::fail();
    return true;
}

// The bottom frame, the file itself, can never be closed.
void CChunkCursor::close() {
    if (m_frames.size() < 2)
        chf::fail();
    Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    release(frame);
}

void CChunkCursor::write(const void* data, int32_t count) { current()->write(data, count); }

void CChunkCursor::read(void* data, int32_t count) { current()->read(data, count); }
