// Feeds arbitrary bytes to the chunk-file reader: opens them as a chunk file,
// walks every container down to a fixed depth and reads every body. Damaged
// input may only end in the container's error, never in a crash or a read
// outside the bytes given.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CMemStream.h"

namespace {

constexpr int MAX_DEPTH = 8;
constexpr int32_t READ_STEP = 4096;

template <class T>
class Held {
public:
    explicit Held(T* object) : m_object(object) {}
    ~Held() { m_object->release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }

private:
    T* m_object;
};

void readBody(chf::IStream* body) {
    std::vector<uint8_t> buffer(READ_STEP);
    for (int64_t left = body->getSize(); left > 0;) {
        const int32_t step = left < READ_STEP ? static_cast<int32_t>(left) : READ_STEP;
        body->read(buffer.data(), step);
        left -= step;
    }
}

void walk(chf::CChunkIterator* container, int depth) {
    while (container->next()) {
        (void)container->getChunkId();
        try {
            Held<chf::CChunkStream> body(container->openChunkStream());
            readBody(body.get());
            if (depth < MAX_DEPTH) {
                Held<chf::CChunkIterator> child(container->openChunk());
                walk(child.get(), depth + 1);
            }
        } catch (const chf::CChunkFileError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    Held<chf::CMemStream> stream(new chf::CMemStream(data, static_cast<int64_t>(size)));
    try {
        Held<chf::CChunkFile> file(chf::openChunkFile(stream.get()));
        walk(file.get(), 0);
        file->rewind();
        if (file->next()) {
            file->seekChunk(file->getChunkOffset());
            walk(file.get(), MAX_DEPTH);
        }
    } catch (const chf::CChunkFileError&) {
    }
    return 0;
}
