#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CPositionedReadStream.h"

// The image an extent space map composes: its pieces in order, and zero
// bytes wherever no piece lies (between two pieces and behind the last one
// up to the end). A gap costs nothing, so an image of many small files holds
// one entry per file and no filler stream. Like every engine stream it
// fails when a piece fails or ends early, and asks its job context before
// each piece of a read whether the job was cancelled.
class CComposedImageStream final : public CPositionedReadStream {
public:
    struct SPart {
        int64_t offset;  // from the image's first byte
        vlmx::IReadStream* stream;
    };

    // parts: in ascending order, none reaching past the next one or length;
    // a reference is taken on each stream and on the context (may be null).
    CComposedImageStream(std::vector<SPart> parts, int64_t length, vlmx::IMessageSink* context);

private:
    static constexpr size_t kNoPart = static_cast<size_t>(-1);

    ~CComposedImageStream() override;

    uint32_t fetch(uint8_t* buffer, uint32_t n) override;
    // The last part that starts at or before offset; kNoPart when none does.
    size_t partAt(int64_t offset);

    std::vector<SPart> m_parts;
    size_t m_current = 0;
};
