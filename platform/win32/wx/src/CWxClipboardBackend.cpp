/*
 * Adapts the core clipboard interface to wxTheClipboard, turning Windows-style memory blocks into
 * wx data objects and back. Callers open, then query, read or write, then close. Every method but
 * open uses wxTheClipboard unchecked. Both text formats go through one wxTextDataObject; pictures
 * can only be read.
 */
#include "CWxClipboardBackend.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/thread.h>

#include "peru/win32/oleDataObject.h"
#include "wxImageConversion.h"

namespace win32::wx {

namespace {

std::u16string textOfUnicodeMemory(const std::vector<uint8_t>& memory) {
    std::u16string text;
    // Reads little-endian units up to the first zero unit; a trailing odd byte is ignored.
    for (std::size_t i = 0; i + 1 < memory.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(memory[i] | (memory[i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

wxString textOfCodePageMemory(const std::vector<uint8_t>& memory) {
    std::size_t length = 0;
    while (length < memory.size() && memory[length] != 0) ++length;
    return wxString::FromUTF8(reinterpret_cast<const char*>(memory.data()), length);
}

} // namespace

bool CWxClipboardBackend::open() {
    // Off the main thread, or with no clipboard object, open fails.
    if (!wxIsMainThread() || !wxTheClipboard) return false;
    return wxTheClipboard->Open();
}

void CWxClipboardBackend::close() {
    wxTheClipboard->Close();
}

bool CWxClipboardBackend::isFormatAvailable(UINT format) {
    switch (format) {
    case CF_UNICODETEXT:
    case CF_TEXT:
        // Either text format is reported when the clipboard holds either kind of text, since
        // getData converts both.
        return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    case CF_BITMAP:
        return wxTheClipboard->IsSupported(wxDF_BITMAP);
    default:
        return false;
    }
}

std::optional<std::vector<uint8_t>> CWxClipboardBackend::getData(UINT format) {
    if (format != CF_UNICODETEXT && format != CF_TEXT) return std::nullopt;
    wxTextDataObject text;
    if (!wxTheClipboard->GetData(text)) return std::nullopt;
    std::vector<uint8_t> memory;
    if (format == CF_UNICODETEXT) {
        for (char16_t unit : utf16Of(text.GetText())) {
            memory.push_back(static_cast<uint8_t>(unit & 0xFF));
            memory.push_back(static_cast<uint8_t>(unit >> 8));
        }
        // UTF-16 text ends with a two-byte terminator and UTF-8 text with a one-byte one, as each
        // format expects.
        memory.insert(memory.end(), {0, 0});
    } else {
        wxScopedCharBuffer utf8 = text.GetText().utf8_str();
        memory.assign(utf8.data(), utf8.data() + utf8.length());
        memory.push_back(0);
    }
    return memory;
}

bool CWxClipboardBackend::setData(UINT format, const std::vector<uint8_t>& data) {
    wxString text;
    if (format == CF_UNICODETEXT) {
        text = wxStringOf(textOfUnicodeMemory(data));
    } else if (format == CF_TEXT) {
        text = textOfCodePageMemory(data);
    } else {
        return false;
    }
    // The clipboard takes ownership of the new data object.
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}

std::optional<peru::win32::ClipboardBitmap> CWxClipboardBackend::getBitmap() {
    wxBitmapDataObject picture;
    if (!wxTheClipboard->GetData(picture)) return std::nullopt;
    wxBitmap bitmap = picture.GetBitmap();
    if (!bitmap.IsOk()) return std::nullopt;
    wxImage image = bitmap.ConvertToImage();
    peru::win32::ClipboardBitmap result{image.GetWidth(), image.GetHeight(), argbPixelsOf(image)};
    // A bitmap that yields no pixels counts as absent.
    if (result.pixels.empty()) return std::nullopt;
    return result;
}

bool CWxClipboardBackend::empty() {
    wxTheClipboard->Clear();
    return true;
}

} // namespace win32::wx
