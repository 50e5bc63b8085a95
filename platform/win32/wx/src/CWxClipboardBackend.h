#pragma once
// The Windows layer's clipboard over wxTheClipboard: text as
// wxTextDataObject (CF_UNICODETEXT and CF_TEXT both read and write UTF-8
// text, the code page being UTF-8), pictures through wxBitmapDataObject.
// GTK may be used from its own thread only, so from any other thread the
// clipboard cannot be opened.

#include "peru/CObject.h"
#include "peru/win32/IClipboardBackend.h"

namespace win32::wx {

class CWxClipboardBackend : public peru::CObject, public peru::win32::IClipboardBackend {
public:
    bool open() override;
    void close() override;
    bool isFormatAvailable(UINT format) override;
    std::optional<std::vector<uint8_t>> getData(UINT format) override;
    // The toolkit replaces the clipboard content on every write.
    bool setData(UINT format, const std::vector<uint8_t>& data) override;
    std::optional<peru::win32::ClipboardBitmap> getBitmap() override;
    bool empty() override;
};

} // namespace win32::wx
