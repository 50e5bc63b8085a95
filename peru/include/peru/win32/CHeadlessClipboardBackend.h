#pragma once
// The clipboard back end of a process without a display: the clipboard can
// never be opened, so the Windows layer's clipboard reads nothing and
// writes nothing.

#include "peru/CObject.h"
#include "peru/win32/IClipboardBackend.h"

namespace peru::win32 {

class CHeadlessClipboardBackend : public CObject, public IClipboardBackend {
public:
    bool open() override { return false; }
    void close() override {}
    bool isFormatAvailable(UINT) override { return false; }
    std::optional<std::vector<uint8_t>> getData(UINT) override { return std::nullopt; }
    bool setData(UINT, const std::vector<uint8_t>&) override { return false; }
    std::optional<ClipboardBitmap> getBitmap() override { return std::nullopt; }
    bool empty() override { return false; }
};

} // namespace peru::win32
