#pragma once
#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// A file's data stream in an image: the source file's bytes, held to the
// length of a companion stream (the size recorded when the file was added);
// a longer source is cut there. A source that fails or ends early fails the
// stream in every mode: the companion's zeros in its place would put a
// damaged file on the disc and report success.
class CCombinedReadStream final : public CReadStreamBase {
public:
    CCombinedReadStream(IReadStream* source, IReadStream* companion);

private:
    ~CCombinedReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;

    IReadStream* m_source;
    IReadStream* m_companion;
};

}  // namespace vlmx::engine
