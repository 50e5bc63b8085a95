#pragma once
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"

// A read stream that also names its source: the stream's operations go to the
// wrapped stream, and its locator face (31) is the locator it was opened
// from, as the directories of a volume need it to record a file's source.
class CLocatedReadStream final : public vlmx::CInterface_Impl<vlmx::IReadStream, vlmx::IReadStream::kId> {
public:
    // Takes a reference on both.
    CLocatedReadStream(vlmx::IReadStream* stream, vlmx::IReadStreamLocator* locator);

    bool QueryInterface(int32_t id, void** out) override;

    uint32_t ReadSome(void* buffer, uint32_t n) override { return m_stream->ReadSome(buffer, n); }
    uint32_t Read(void* buffer, uint32_t n) override { return m_stream->Read(buffer, n); }
    bool IsEndOfStream() override { return m_stream->IsEndOfStream(); }
    bool HasError() override { return m_stream->HasError(); }
    int64_t GetPosition() override { return m_stream->GetPosition(); }
    bool reserved6() override { return m_stream->reserved6(); }
    bool ReadEx(void* buffer, uint32_t n) override { return m_stream->ReadEx(buffer, n); }
    bool Skip(int64_t n) override { return m_stream->Skip(n); }
    int64_t GetLength() override { return m_stream->GetLength(); }
    bool Rewind() override { return m_stream->Rewind(); }
    bool reserved11() override { return m_stream->reserved11(); }

private:
    ~CLocatedReadStream() override;

    vlmx::IReadStream* m_stream;
    vlmx::IReadStreamLocator* m_locator;
};
