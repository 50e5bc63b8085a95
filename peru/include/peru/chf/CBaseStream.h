#pragma once
// The common body of the library's concrete streams: the reference count and
// insertSpace/removeSpace, which move the bytes behind the position through
// one 64 KB work buffer made on first use.

#include <cstdint>
#include <memory>

#include "peru/chf/IStream.h"

namespace chf {

class CBaseStream : public IStream {
public:
    static constexpr int32_t WORK_BUFFER_SIZE = 65536;

    CBaseStream(const CBaseStream&) = delete;
    CBaseStream& operator=(const CBaseStream&) = delete;

    void addRef() override;
    void release() override;
    void insertSpace(int64_t count) override;
    void removeSpace(int64_t count) override;

    // Makes the stream exactly size bytes long.
    virtual void setSize(int64_t size) = 0;
    // Makes the stream size bytes long when it is shorter; the new bytes
    // have unspecified content. By default setSize.
    virtual void extendTo(int64_t size);

protected:
    CBaseStream() = default;
    ~CBaseStream() override;

private:
    uint8_t* workBuffer();

    int32_t m_refCount = 1;
    std::unique_ptr<uint8_t[]> m_workBuffer;
};

} // namespace chf
