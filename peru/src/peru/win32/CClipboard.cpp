/*
 * Gives the toolkit access to the system clipboard through an IClipboardBackend. Each operation
 * holds the instance mutex and opens the clipboard only for its own duration through
 * COpenClipboard. It then reads Unicode text, code-page text or a 32-bit bitmap, or writes Unicode
 * text. A message window registered as a clipboard-format listener turns WM_CLIPBOARDUPDATE into
 * the change signal.
 */
#include "peru/win32/CClipboard.h"

#include <cstring>

#include "peru/CMutexLock.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/stringConv.h"
#include "peru/win32/IClipboardBackend.h"
#include "peru/win32/oleDataObject.h"

namespace peru::win32 {

namespace {

// Opens the back end's clipboard for one operation and closes it again.
class COpenClipboard {
public:
    explicit COpenClipboard(P<IClipboardBackend> backend) : m_backend(std::move(backend)) {
        // Records whether opening succeeded, so the destructor closes only a clipboard this object
        // opened.
        m_open = m_backend->open();
    }
    ~COpenClipboard() {
        if (m_open) m_backend->close();
    }
    COpenClipboard(const COpenClipboard&) = delete;
    COpenClipboard& operator=(const COpenClipboard&) = delete;

    bool isOpen() const { return m_open; }
    IClipboardBackend* operator->() const { return m_backend.get(); }

private:
    P<IClipboardBackend> m_backend;
    bool m_open = false;
};

// Reads two-byte units up to the first zero unit or the end of memory; an odd last byte is
// ignored.
String unicodeTextOf(const std::vector<uint8_t>& memory) {
    std::size_t units = memory.size() / 2;
    std::size_t length = 0;
    while (length < units && (memory[2 * length] | memory[2 * length + 1]) != 0) ++length;
    return stringFromUTF16(memory.data(), static_cast<int>(length * 2));
}

String codePageTextOf(const std::vector<uint8_t>& memory) {
    std::size_t length = 0;
    while (length < memory.size() && memory[length] != 0) ++length;
    return stringFromCP(reinterpret_cast<const char*>(memory.data()), static_cast<int>(length));
}

// Red in bits 16-23, green 8-15, blue 0-7, alpha 24-31 of a 32-bit pixel.
const gui::CRGBAPixelFormat& clipboardPixelFormat() {
    static const gui::CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, 8, 24);
    return format;
}

P<gui::CRGBAImage> imageOf(const ClipboardBitmap& bitmap) {
    // Rejects empty sizes, buffers over MAX_BUFFER_SIZE at 4 bytes per pixel, and pixel counts
    // other than width * height, so the memcpy stays inside both buffers. The product is taken in
    // 64 bits so that it cannot overflow int.
    if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    int64_t pixelCount = int64_t(bitmap.width) * bitmap.height;
    if (pixelCount * 4 > gui::CRGBAImage::MAX_BUFFER_SIZE) return nullptr;
    if (bitmap.pixels.size() != static_cast<std::size_t>(pixelCount)) return nullptr;
    P<gui::CRGBAImage> image = createObject<gui::CRGBAImage>(
        __FILE__, __LINE__, gui::CSize(bitmap.width, bitmap.height), clipboardPixelFormat(), bitmap.width * 4);
    // Rows are copied unchanged with a stride of width * 4 and no padding between them.
    std::memcpy(image->getPixels(), bitmap.pixels.data(), bitmap.pixels.size() * 4);
    return image;
}

} // namespace

CClipboard::CClipboard() : m_mutex(createMutex()), m_window(createMessageWindow()) {
    // The listener is added once the window exists, and the destructor removes the two
    // registrations in reverse order.
    m_window->addMessageListener(this);
    addClipboardFormatListener(m_window->getWindowHandle());
}

CClipboard::~CClipboard() {
    removeClipboardFormatListener(m_window->getWindowHandle());
    m_window->removeMessageListener(this);
}

String CClipboard::getText() {
    CMutexLock lock(m_mutex);
    COpenClipboard clipboard(getClipboardBackend());
    if (!clipboard.isOpen()) return null;
    // Unicode text is preferred. When a format is listed but its data cannot be fetched, the
    // result is null and the other format is not tried.
    if (clipboard->isFormatAvailable(CF_UNICODETEXT)) {
        std::optional<std::vector<uint8_t>> memory = clipboard->getData(CF_UNICODETEXT);
        return memory ? unicodeTextOf(*memory) : String(null);
    }
    if (clipboard->isFormatAvailable(CF_TEXT)) {
        std::optional<std::vector<uint8_t>> memory = clipboard->getData(CF_TEXT);
        return memory ? codePageTextOf(*memory) : String(null);
    }
    return null;
}

void CClipboard::setText(const String& text) {
    CMutexLock lock(m_mutex);
    COpenClipboard clipboard(getClipboardBackend());
    if (!clipboard.isOpen()) return;
    String wide = toWCharString(text);
    const auto* bytes = static_cast<const uint8_t*>(wide.getData());
    std::vector<uint8_t> memory(bytes, bytes + wide->getByteLength());
    // The two zero bytes end the UTF-16 text with a zero unit, which is where unicodeTextOf stops
    // reading.
    memory.push_back(0);
    memory.push_back(0);
    clipboard->setData(CF_UNICODETEXT, memory);
}

P<gui::CRGBAImage> CClipboard::getImage() {
    CMutexLock lock(m_mutex);
    COpenClipboard clipboard(getClipboardBackend());
    // Only CF_BITMAP is read; other image formats give null.
    if (!clipboard.isOpen() || !clipboard->isFormatAvailable(CF_BITMAP)) return nullptr;
    std::optional<ClipboardBitmap> bitmap = clipboard->getBitmap();
    return bitmap ? imageOf(*bitmap) : nullptr;
}

void CClipboard::clear() {
    CMutexLock lock(m_mutex);
    COpenClipboard clipboard(getClipboardBackend());
    if (clipboard.isOpen()) clipboard->empty();
}

void CClipboard::onMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_CLIPBOARDUPDATE && !m_changeSignal.isEmpty()) m_changeSignal.emit();
}

} // namespace peru::win32
