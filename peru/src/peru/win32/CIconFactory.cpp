/*
 * Turns icon URIs into icon objects and builds some of those URIs. tryLoadIcon picks a source by
 * scheme: a system image list index, an icon file, a module resource resolved to theme icon names,
 * embedded pixels, or the general loader. Every handle it obtains is wrapped by makeIcon.
 * createEmbeddedIconURI encodes raw pixels as base64 behind a width and height header, which
 * decodeEmbeddedIcon reads back. getStandardIconURI maps a kind to a resource URI, choosing
 * between two tables by the Windows version read at construction.
 */
#include "peru/win32/CIconFactory.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "peru/CBase64InStream.h"
#include "peru/CBase64OutStream.h"
#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CStringInStream.h"
#include "peru/CStringOutStream.h"
#include "peru/CURI.h"
#include "peru/ISystem.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/numberConversion.h"
#include "peru/win32/CIcon.h"
#include "peru/win32/CSystemImageList.h"
#include "peru/win32/iconHandles.h"
#include "peru/win32/iconURIs.h"
#include "peru/win32/windowsVersion.h"
#include "pathText.h"

namespace peru {

template <>
P<IIconFactory>& createGlobalObject<IIconFactory>(P<IIconFactory>& object) {
    object = createObject<win32::CIconFactory>(__FILE__, __LINE__);
    return object;
}

} // namespace peru

namespace peru::win32 {

namespace {

constexpr int32_t BYTES_PER_PIXEL = 4;

struct StandardIcon {
    const char* newer;  // Windows 6.0 or later
    const char* older;
};

// Indexed by the kind passed to getStandardIconURI: 13 entries, for kinds 0 to 12.
const StandardIcon STANDARD_ICONS[] = {
    {"winresicon:shell32.dll,-1", "winresicon:shell32.dll,-1"},
    {"winresicon:imageres.dll,-2", "winresicon:shell32.dll,-2"},
    {"winresicon:imageres.dll,-15", "winresicon:shell32.dll,-3"},
    {"winresicon:imageres.dll,-5", "winresicon:shell32.dll,-4"},
    {"winresicon:imageres.dll,-4", "winresicon:shell32.dll,-5"},
    {"winresicon:imageres.dll,-25", "winresicon:shell32.dll,-18"},
    {"winresicon:imageres.dll,-113", "winresicon:shell32.dll,-236"},
    {"winresicon:imageres.dll,-1024", "winresicon:shell32.dll,-44"},
    {"winresicon:shell32.dll,-242", "winresicon:shell32.dll,-242"},
    {"winresicon:shell32.dll,-299", "winresicon:shell32.dll,-299"},
    {"winresicon:imageres.dll,-61", "winresicon:shell32.dll,-302"},
    {"winresicon:shell32.dll,-319", "winresicon:shell32.dll,-319"},
    {"winresicon:explorer.exe,-101", "winresicon:explorer.exe,-101"},
};

// Little-endian, so 0x01020304 is written as the bytes 04 03 02 01.
void writeInt32(IOutStream& out, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    out.write(bytes, 4);
}

int32_t readInt32(IInStream& in) {
    unsigned char bytes[4];
    in.read(bytes, 4);
    // Reassembles the little-endian bytes in the order writeInt32 wrote them.
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

// The picture of an "embeddedresourceicon" path: blue, green, red, alpha
// bytes, top row first, as written.
P<gui::IRGBAImage> decodeEmbeddedIcon(const String& path) {
    const std::string text = toUtf8(path);
    const P<CStringInStream> source = createObject<CStringInStream>(__FILE__, __LINE__, text.c_str());
    const P<CBase64InStream> in = createObject<CBase64InStream>(__FILE__, __LINE__, source.get());
    const int32_t width = readInt32(*in);
    const int32_t height = readInt32(*in);
    // The sizes come from outside: check them before taking any memory.
    if (width <= 0 || height <= 0 ||
        int64_t(width) * height > gui::CRGBAImage::MAX_BUFFER_SIZE / BYTES_PER_PIXEL)
        throw CInvalidArgError(String("The embedded icon has an invalid size."));
    const gui::CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    const P<gui::CRGBAImage> image =
        createObject<gui::CRGBAImage>(__FILE__, __LINE__, gui::CSize(width, height), bgra, 0);
    auto* pixels = static_cast<unsigned char*>(image->getPixels());
    // Each row fills width*4 bytes at its own stride offset; for example a 16x16 icon reads 16
    // rows of 64 bytes.
    for (int32_t row = 0; row < height; ++row)
        in->read(pixels + int64_t(row) * image->getStride(), width * BYTES_PER_PIXEL);
    // Called after all pixels are written, so it sees the final alpha bytes.
    image->updateOpaque();
    return image;
}

HICON themedIcon(const std::vector<std::string>& names, int32_t size) {
    const ThemeIconLoader loader = getThemeIconLoader();
    // No names or no theme loader means no handle, and tryLoadIcon then returns null.
    if (names.empty() || !loader) return nullptr;
    return createIconHandle(loader(names, size, size));
}

} // namespace

// Read once here; getStandardIconURI relies on it for every call.
CIconFactory::CIconFactory() : m_isVistaOrLater(isWindowsVersionAtLeast(6, 0, -1, -1)) {}

P<IIcon> CIconFactory::loadIcon(const P<IURI>& uri, int32_t width, int32_t height) {
    P<IIcon> icon = tryLoadIcon(uri, width, height);
    if (!icon) {
        // A null URI gives an empty name in the message.
        throw CError(String("Error loading icon ") + (uri ? uri->toUTF8String() : String("")), String(null));
    }
    return icon;
}

P<IIcon> CIconFactory::tryLoadIcon(const P<IURI>& uri, int32_t width, int32_t height) {
    if (!uri) return nullptr;
    HICON handle = nullptr;
    if (uri->isScheme(String("winsysicon"))) {
        // The index is the scheme-specific part, so "winsysicon:12", as built by
        // CFileType::getIconURI, gives 12. This icon is always small.
        const int32_t index = parseInt(uri->getSchemeSpecificPart());
        handle = themedIcon(CSystemImageList::getInstance().getIconNames(index), SMALL_ICON_SIZE);
    } else if (uri->isScheme(String("iconfile"))) {
        // The index inside a file of several icons is not honoured: the
        // callers only rely on getting an icon or null.
        const P<IURI> file = createObject<CURI>(__FILE__, __LINE__, String("file"), uri->getPath(), String(null),
                                                String(null), String(null), String(null), String(null));
        // The URI is rebuilt as a plain file URI from its path alone, so the system can map it to
        // a local path.
        const std::string path = toUtf8(getGlobalObject<ISystem>()->uriToPath(file, false));
        const IconFileLoader loader = getIconFileLoader();
        if (!path.empty() && loader) handle = createIconHandle(loader(path, SMALL_ICON_SIZE, SMALL_ICON_SIZE));
    } else if (uri->isScheme(String("winresicon"))) {
        const std::u16string path = toWide(uri->getSchemeSpecificPart());
        const size_t comma = path.find(u',');
        const std::u16string module = path.substr(0, comma);
        // Example: "imageres.dll,-2" gives module "imageres.dll" and index -2. With no comma the
        // whole text is the module and the index is 0; an index that cannot be read also gives 0.
        const int32_t index =
            comma == std::u16string::npos ? 0 : parseIntDefault(fromWide(path.substr(comma + 1)), 0);
        // The small size is used if either side asks for it, otherwise the large size.
        const int32_t size = width == SMALL_ICON_SIZE || height == SMALL_ICON_SIZE ? SMALL_ICON_SIZE : LARGE_ICON_SIZE;
        handle = themedIcon(stockIconNames(toUtf8(fromWide(module)), index), size);
    } else if (uri->isScheme(String("embeddedresourceicon"))) {
        // Decoding throws CInvalidArgError for a bad size, and that error passes out of
        // tryLoadIcon.
        handle = createIconHandle(decodeEmbeddedIcon(uri->getPath()));
    } else {
        handle = loadIconHandle(uri, SMALL_ICON_SIZE, SMALL_ICON_SIZE, 0);
    }
    if (!handle) return nullptr;
    return makeIcon(handle);
}

P<IURI> CIconFactory::getStandardIconURI(int32_t kind) {
    // Kinds outside the table fall back to this URI.
    const char* text = "winresicon:shell32,-1";
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(STANDARD_ICONS)))
        text = m_isVistaOrLater ? STANDARD_ICONS[kind].newer : STANDARD_ICONS[kind].older;
    return createObject<CURI>(__FILE__, __LINE__, String(text));
}

P<IURI> CIconFactory::createEmbeddedIconURI(const void* firstRow, int32_t stride, int32_t height) {
    // Null pixels are accepted only with height 0, which encodes an empty picture.
    if ((!firstRow && height > 0) || height < 0)
        throw CInvalidArgError(String("The icon pixels are missing."));
    // A negative stride walks rows upward from firstRow, but each row still writes |stride| bytes.
    // The stored width is |stride|/4, so a 64-byte stride gives width 16.
    const int32_t rowBytes = std::abs(stride);
    const P<CStringOutStream> text = createObject<CStringOutStream>(__FILE__, __LINE__);
    {
        const P<CBase64OutStream> out = createObject<CBase64OutStream>(__FILE__, __LINE__, text.get());
        writeInt32(*out, rowBytes / BYTES_PER_PIXEL);
        writeInt32(*out, height);
        const auto* row = static_cast<const unsigned char*>(firstRow);
        for (int32_t y = 0; y < height; ++y, row += stride) out->write(row, rowBytes);
        // Flushed inside the scope so all encoded bytes reach the text stream before getString
        // reads it.
        out->flush();
    }
    return makeURI("embeddedresourceicon", text->getString());
}

} // namespace peru::win32
