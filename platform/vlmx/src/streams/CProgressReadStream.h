#pragma once
#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// Passes another stream's bytes on and tells the job context how far the
// reading has come: whole percents of the length, each once and rising,
// never 100 (the job reports that when its result is safe). The context is
// asked about a cancel before each piece, as every stream of the kit does.
class CProgressReadStream final : public CReadStreamBase {
public:
    // The source's length must be known; both get a reference.
    CProgressReadStream(IReadStream* source, IMessageSink* context);

private:
    ~CProgressReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;

    IReadStream* const m_source;
    IMessageSink* const m_context;
    int32_t m_reported = -1;
};

}  // namespace vlmx::engine
