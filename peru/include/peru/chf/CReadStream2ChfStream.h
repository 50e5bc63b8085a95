#pragma once
// A read-only chunk-library stream over a read stream of the disc-writing
// engine, so that chunk files can be read from discs. The engine stream only
// moves forward: seeking back rewinds it and skips forward again.

#include <cstdint>

#include "peru/chf/CBaseStream.h"

namespace vlmx {
class IReadStream;
}

class CReadStream2ChfStream : public chf::CBaseStream {
public:
    // Takes a reference on the engine stream (which must not be null).
    explicit CReadStream2ChfStream(vlmx::IReadStream* stream);

    int64_t getPosition() override;
    int64_t getSize() override;
    void seek(int64_t position) override;
    // Writing is not supported: it fails and nothing reaches the engine.
    void write(const void* data, int32_t count) override;
    void read(void* data, int32_t count) override;
    void setSize(int64_t size) override;
    void extendTo(int64_t size) override;

protected:
    ~CReadStream2ChfStream() override;

private:
    vlmx::IReadStream* m_stream;
};
