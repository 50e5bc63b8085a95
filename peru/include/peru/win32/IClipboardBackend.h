#pragma once
// Where the Windows layer's clipboard meets the desktop: the GUI layer
// installs a back end over its toolkit's clipboard; without one (no display)
// the headless back end cannot open the clipboard, so reads give nothing and
// writes are dropped. The back end reports changes of the clipboard with
// notifyClipboardChanged, which posts WM_CLIPBOARDUPDATE to every window
// registered with addClipboardFormatListener.

#include <cstdint>
#include <optional>
#include <vector>

#include <win32/types.h>

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru::win32 {

// A clipboard picture as 32-bit pixels 0xAARRGGBB, rows top-down.
struct ClipboardBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

class IClipboardBackend : public virtual IBase {
public:
    // False when the clipboard cannot be opened now; close follows every
    // successful open.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isFormatAvailable(UINT format) = 0;
    // The memory of a format as the Windows clipboard holds it: CF_UNICODETEXT
    // as UTF-16 with a zero character, CF_TEXT as code-page bytes with a zero
    // byte. nullopt when the format yields no data.
    virtual std::optional<std::vector<uint8_t>> getData(UINT format) = 0;
    virtual bool setData(UINT format, const std::vector<uint8_t>& data) = 0;
    // The CF_BITMAP picture; nullopt when there is none.
    virtual std::optional<ClipboardBitmap> getBitmap() = 0;
    virtual bool empty() = 0;
};

// The process-wide back end; the headless one until another is set.
P<IClipboardBackend> getClipboardBackend();
// Null restores the headless back end.
void setClipboardBackend(const P<IClipboardBackend>& backend);

// The listener windows receive WM_CLIPBOARDUPDATE on their own threads.
bool addClipboardFormatListener(HWND window);
bool removeClipboardFormatListener(HWND window);
// Called by the back end (any thread) when the clipboard content changed.
void notifyClipboardChanged();

} // namespace peru::win32
