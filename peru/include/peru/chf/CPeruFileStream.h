#pragma once
// A chunk-library stream over a framework stream: a file opened through the
// process-wide stream manager, or a stream the caller already holds.
// Framework stream errors pass through as the framework's own exceptions.

#include <cstdint>

#include "peru/P.h"
#include "peru/chf/CBaseStream.h"

namespace peru {
class IStreamBase;
}

namespace chf {

class CPeruFileStream : public CBaseStream {
public:
    // Opens the file of the path as a seekable input stream with the share
    // flags; a file nothing can open raises CFileNotFoundError.
    CPeruFileStream(const char16_t* path, int32_t flags);
    // Works on the stream (which must not be null).
    explicit CPeruFileStream(peru::IStreamBase* stream);

    int64_t getPosition() override;
    int64_t getSize() override;
    // Through the stream's first seekable view; none fails.
    void seek(int64_t position) override;
    // Through the stream's input or output view; none fails.
    void write(const void* data, int32_t count) override;
    void read(void* data, int32_t count) override;
    // Framework streams cannot be cut, so removeSpace fails before it
    // moves any byte.
    void removeSpace(int64_t count) override;
    void setSize(int64_t size) override;
    // Appends zero bytes; the position stays.
    void extendTo(int64_t size) override;

protected:
    ~CPeruFileStream() override;

private:
    peru::P<peru::IStreamBase> m_stream;
};

} // namespace chf
