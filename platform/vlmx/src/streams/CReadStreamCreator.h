#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IReadStreamCreator.h"

namespace vlmx {
class IMessageSink;
}

namespace vlmx::engine {

// The engine's own read-stream creator: "file:" URLs open file streams,
// "null:" (the source of folders) gives an empty stream. Other schemes are
// not served here and answer null.
class CReadStreamCreator final : public TEngineObject<IReadStreamCreator, IReadStreamCreator::kId> {
public:
    // The context (may be null) is handed to every stream made.
    explicit CReadStreamCreator(IMessageSink* context);

    IReadStream* CreateReadStream(IString* sourceName, uint32_t flags) override;
    IReadStream* CreateReadStreamExt(IReadStreamLocator* source, uint32_t flags) override;

    // The stream for an engine URL, or null.
    static IReadStream* openUrl(const char* url, IMessageSink* context);

private:
    ~CReadStreamCreator() override;

    IMessageSink* m_context;
};

}  // namespace vlmx::engine
