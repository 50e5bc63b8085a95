// The image reader: loading and metadata.

#include "CFreeImageReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <vector>

#include "currentListener.h"
#include "gifFrameSize.h"
#include "freeimage/CError.h"
#include "peru/CStringFormat.h"
#include "peru/IPathes.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"

namespace freeimage {

namespace {

const char* const COMPONENT = "CFreeImageReader";

// Converts UTF-16 to UTF-8 through peru strings; a null buffer yields an empty string, and the
// copy stops at the first NUL byte.
std::string utf8Of(const std::u16string& text) {
    const peru::String encoded = peru::toUTF8String(peru::stringFromWChar(text.c_str(), int(text.size())));
    const auto* bytes = static_cast<const char*>(encoded.getData());
    return bytes ? std::string(bytes) : std::string();
}

std::u16string wideOf(const peru::String& text) {
    const peru::String wide = peru::toWCharString(text);
    const auto* chars = static_cast<const char16_t*>(wide.getData());
    return chars ? std::u16string(chars) : std::u16string();
}

// π/2 in radians, the unit in which turns are summed before turnUpright turns them into degrees.
double halfPi() {
    return std::acos(0.0);
}

// Maps an orientation kind to radians: a clockwise quarter turn is −π/2, a half turn π, an
// anticlockwise one +π/2, and any other kind 0.
double orientationAngle(int kind) {
    switch (kind) {
        case ORIENTATION_TURN_CLOCKWISE: return -halfPi();
        case ORIENTATION_HALF_TURN: return 2 * halfPi();
        case ORIENTATION_TURN_ANTICLOCKWISE: return halfPi();
        default: return 0.0;
    }
}

} // namespace

// Only the pointer is stored, so the buffer must stay valid while open or openOnlyMetadata runs;
// the empty path makes describe report the block size.
CFreeImageReader::CFreeImageReader(const peru::P<peru::IMutex>& lock, const void* data, int length,
                                   const peru::P<peru::ILogManager>& log) {
    init(lock, std::u16string(), data, length, log);
}

// A null buffer with length −1 sends openInt to the path branch; the memory manager is set after
// init because init clears it.
CFreeImageReader::CFreeImageReader(const peru::P<peru::IMutex>& lock, const std::u16string& path,
                                   const peru::P<peru::IMemoryManager>& memoryManager,
                                   const peru::P<peru::ILogManager>& log) {
    init(lock, path, nullptr, -1, log);
    m_memoryManager = memoryManager;
}

// After a successful open the lock is still held and the listener registered, so both are given up
// here.
CFreeImageReader::~CFreeImageReader() {
    unload();
    releaseLock();
}

// Resets the source fields; a missing log falls back to the global log manager, and the UTF-8 path
// is derived after normalising because fopen and FreeImage's narrow-path calls use it.
void CFreeImageReader::init(const peru::P<peru::IMutex>& lock, const std::u16string& path, const void* data,
                            int length, const peru::P<peru::ILogManager>& log) {
    m_lock = lock;
    m_memoryManager = nullptr;
    m_log = log ? log : peru::getLogManager();
    m_path = path;
    m_data = data;
    m_dataLength = length;
    m_lastError = peru::toWCharString(peru::String());
    normalizePath();
    m_utf8Path = utf8Of(m_path);
}

// Round-trips the path through a URI via IPathes; an empty result keeps the path unchanged.
void CFreeImageReader::normalizePath() {
    if (m_path.empty()) return;
    try {
        const peru::P<peru::IPathes> pathes = peru::getGlobalObject<peru::IPathes>();
        const peru::P<peru::IURI> uri = pathes->pathToURI(peru::stringFromWChar(m_path.c_str(), int(m_path.size())));
        const std::u16string normalized = wideOf(pathes->uriToPath(uri.get(), false));
        if (!normalized.empty()) m_path = normalized;
    } catch (...) {
        // The path stays as given.
    }
}

// Blocks on the mutex shared with the factory's other objects; m_lockHeld records ownership so
// releaseLock can be called repeatedly and unload knows whether this reader is the registered
// listener.
void CFreeImageReader::takeLock() {
    m_lock->lock();
    m_lockHeld = true;
}

// Clears the flag before unlocking; without the lock held it does nothing, so close, open's
// failure path and the destructor can all call it.
void CFreeImageReader::releaseLock() {
    if (!m_lockHeld) return;
    m_lockHeld = false;
    m_lock->unlock();
}

std::string CFreeImageReader::toFileURL(const std::u16string& path) {
    const std::string text = utf8Of(path);
    std::string url;
    if (text.size() > 1 && text[0] == '\\' && text[1] == '\\') {
        url = "file:" + text;
    } else if (!text.empty() && text[0] == '/') {
        // An absolute path of this system already brings the URL's slash.
        url = "file://" + text;
    } else {
        url = "file:///" + text;
    }
    for (char& c : url) {
        if (c == '\\') c = '/';
    }
    return url;
}

std::string CFreeImageReader::describe() const {
    if (!m_path.empty() || !m_data) return toFileURL(m_path);
    char text[260];
    std::snprintf(text, sizeof text, "Memory block (%d bytes)", m_dataLength);
    return text;
}

// The format's first %s receives describe(); the detail is pushed only when the format contains a
// second %s after a newline. The text replaces the previous last error and is logged.
void CFreeImageReader::setMessage(const char* format, const std::string& detail) {
    peru::CStringFormat text{peru::String(format)};
    text.pushString(peru::stringFromUTF8(describe().c_str()));
    if (std::strstr(format, "\n%s")) text.pushString(peru::stringFromUTF8(detail.c_str()));
    m_lastError = text.getText();
    m_log->logWarning(COMPONENT, m_lastError);
}

// Receives FreeImage's messages while this reader is the current listener; the text joins message,
// description and format name, with Unknown error for a null message, and replaces the previous
// one.
void CFreeImageReader::onFreeImageError(int format, const char* message) {
    const std::string text =
        std::string(message ? message : "Unknown error") + " @ " + describe() + " (" + formatName(format) + ")";
    m_freeImageMessage = peru::stringFromUTF8(text.c_str());
    m_log->logWarning(COMPONENT, m_freeImageMessage);
}

// Joins the last error and the FreeImage message with a newline when the latter is not empty; the
// pointer refers into m_returnedText and stays valid only until the next call of this or
// getFreeImageMessage.
const char16_t* CFreeImageReader::getErrorText() {
    peru::String text = m_lastError;
    if (!m_freeImageMessage->isEmpty()) text = text + "\n" + m_freeImageMessage;
    m_returnedText = peru::toWCharString(text);
    return static_cast<const char16_t*>(m_returnedText.getData());
}

const char16_t* CFreeImageReader::getFreeImageMessage() {
    m_returnedText = peru::toWCharString(m_freeImageMessage);
    return static_cast<const char16_t*>(m_returnedText.getData());
}

// Replaces any angle from setRotationAngle; turnUpright adds it to the EXIF orientation at the
// next open.
void CFreeImageReader::setOrientation(int kind) {
    m_extraAngle = orientationAngle(kind);
}

// Reads the numeric EXIF Orientation tag collected by readTags; only 3, 6 and 8 map to turns, so
// mirrored values and a missing tag give upright.
int CFreeImageReader::getOrientation() {
    const auto found = m_numberTags.find("Orientation");
    if (found == m_numberTags.end()) return ORIENTATION_UPRIGHT;
    switch (found->second) {
        case 3: return ORIENTATION_HALF_TURN;
        case 6: return ORIENTATION_TURN_CLOCKWISE;
        case 8: return ORIENTATION_TURN_ANTICLOCKWISE;
        default: return ORIENTATION_UPRIGHT;
    }
}

const char* CFreeImageReader::getModel() {
    const auto found = m_stringTags.find("Model");
    return found == m_stringTags.end() ? "" : found->second.c_str();
}

// DateTimeOriginal is preferred over DateTime; the pointer refers into m_stringTags.
const char* CFreeImageReader::getDateTime() {
    auto found = m_stringTags.find("DateTimeOriginal");
    if (found == m_stringTags.end()) found = m_stringTags.find("DateTime");
    return found == m_stringTags.end() ? "" : found->second.c_str();
}

// On success the lock taken here stays held until close or the destructor. Tags are read before
// turnUpright because the orientation comes from them, the depth is set after the turn, and the
// geometry is taken from the final bitmap.
void CFreeImageReader::open(bool want32Bits) {
    close();
    takeLock();
    setCurrentListener(this);
    m_want32Bits = want32Bits;
    try {
        if (openInt(false)) {
            readTags(m_bitmap, FIMD_EXIF_MAIN);
            readTags(m_bitmap, FIMD_EXIF_EXIF);
            readTags(m_bitmap, FIMD_IPTC);
            turnUpright();
            convertDepth();
            computeGeometry(m_bitmap);
            // A rotation or conversion that returned null falls through to the failure path.
            if (m_bitmap) return;
        }
    } catch (const std::exception& error) {
        setMessage("std::exception @ open for %s\n%s", error.what());
        unload();
    } catch (...) {
        setMessage("Unknown exception @ open for %s");
        unload();
    }
    // On failure, exceptions included, the geometry is zeroed, bitmap and stream freed and the
    // lock released before CError carries the description; details stay in getErrorText.
    computeGeometry(nullptr);
    unload();
    releaseLock();
    throw CError(0, describe());
}

// Loads the header only where the format allows, keeps tags and geometry, and frees the bitmap and
// releases the lock before returning; caught failures are recorded in the error text rather than
// thrown.
void CFreeImageReader::openOnlyMetadata() {
    close();
    takeLock();
    setCurrentListener(this);
    try {
        if (openInt(true)) {
            readTags(m_bitmap, FIMD_EXIF_MAIN);
            readTags(m_bitmap, FIMD_EXIF_EXIF);
            readTags(m_bitmap, FIMD_IPTC);
            computeGeometry(m_bitmap);
        } else {
            computeGeometry(nullptr);
        }
    } catch (const std::exception& error) {
        setMessage("std::exception @ openOnlyMetadata for %s\n%s", error.what());
    } catch (...) {
        setMessage("Unknown exception @ openOnlyMetadata for %s");
    }
    unload();
    releaseLock();
}

void CFreeImageReader::close() {
    unload();
    releaseLock();
}

// Returns whether a bitmap was freed; the stream is closed after the bitmap, and m_bytesPerPixel
// returns to the depth m_want32Bits asks for.
bool CFreeImageReader::unload() {
    const bool freed = m_bitmap != nullptr;
    if (m_bitmap) FreeImage_Unload(m_bitmap);
    // Only the reader that holds the lock is the registered one.
    if (m_lockHeld) clearCurrentListener();
    if (m_memory) FreeImage_CloseMemory(m_memory);
    m_bitmap = nullptr;
    m_memory = nullptr;
    m_bytesPerPixel = m_want32Bits ? 4 : 3;
    return freed;
}

// Longer side of the target, e.g. 640 for 640x480, and 0 with no target.
int CFreeImageReader::largestTarget() const {
    return std::max(m_targetWidth, m_targetHeight);
}

// Example: a JPEG with an 800x600 target gets 800 << 16 in the upper half as FreeImage's size
// hint, plus FIF_LOAD_NOPIXELS for a header-only load where the format supports it; an unknown
// format gets 0.
int CFreeImageReader::makeLoadFlags(bool headerOnly) const {
    if (m_format == FIF_UNKNOWN) return 0;
    int flags = headerOnly && FreeImage_FIFSupportsNoPixels(m_format) == 1 ? FIF_LOAD_NOPIXELS : 0;
    if (m_format == FIF_JPEG) flags |= std::clamp(largestTarget(), 0, 0xFFFF) << 16;
    return flags;
}

// Multiplies in 64 bits, so 50000 x 50000 gives 2,500,000,000 rather than overflowing and is
// refused with a message.
bool CFreeImageReader::fitsPixelLimit(FIBITMAP* header) {
    const int64_t width = FreeImage_GetWidth(header);
    const int64_t height = FreeImage_GetHeight(header);
    if (width * height <= MAX_PIXELS) return true;
    setMessage(("openInt: " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels are more than a picture may have for %s")
                   .c_str());
    return false;
}

// GIF has no header-only load: the first frame's size is read from the
// bytes (of the first MiB of a file).
bool CFreeImageReader::gifFitsPixelLimit() {
    // −1 stays when the file cannot be opened; a negative count, like a count above MAX_PIXELS,
    // refuses the picture.
    int64_t count = -1;
    if (m_memory) {
        count = gifFramePixels(static_cast<const uint8_t*>(m_data), size_t(m_dataLength));
    } else if (FILE* file = std::fopen(m_utf8Path.c_str(), "rb")) {
        std::vector<uint8_t> head(size_t(1) << 20);
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::fclose(file);
        count = gifFramePixels(head.data(), head.size());
    }
    if (count >= 0 && count <= MAX_PIXELS) return true;
    setMessage(count < 0 ? "openInt: No GIF frame found in %s"
                         : ("openInt: " + std::to_string(count) + " pixels are more than a picture may have for %s").c_str());
    return false;
}

// Loads from the open memory stream or from the path. Before the pixels the
// header alone is loaded where the format allows it, so that a picture whose
// header claims a giant size is refused before its buffer is allocated.
FIBITMAP* CFreeImageReader::loadChecked(bool headerOnly) {
    // The stream is rewound before each load because an earlier read may have moved its position.
    const auto load = [&](int flags) {
        if (!m_memory) return FreeImage_Load(m_format, m_utf8Path.c_str(), flags);
        FreeImage_SeekMemory(m_memory, 0, SEEK_SET);
        return FreeImage_LoadFromMemory(m_format, m_memory, flags);
    };
    const int flags = makeLoadFlags(headerOnly);
    // A full load is refused outright when the GIF check fails; a header-only load skips the
    // check.
    if (!headerOnly && m_format == FIF_GIF && !gifFitsPixelLimit()) return nullptr;
    // Formats with a header-only mode are measured from a pixel-less load first, and that header
    // is freed before the real load.
    if (!headerOnly && FreeImage_FIFSupportsNoPixels(m_format) == 1) {
        FIBITMAP* header = load(flags | FIF_LOAD_NOPIXELS);
        if (!header) return nullptr;
        const bool fits = fitsPixelLimit(header);
        FreeImage_Unload(header);
        if (!fits) return nullptr;
    }
    FIBITMAP* bitmap = load(flags);
    // Header-only loads return unchecked; a full load is measured again, which catches formats
    // without a header-only mode.
    if (!bitmap || headerOnly || fitsPixelLimit(bitmap)) return bitmap;
    FreeImage_Unload(bitmap);
    return nullptr;
}

// On success the stream stays in m_memory until unload, and its being set tells loadChecked and
// gifFitsPixelLimit to read from memory; on failure it is closed and cleared.
bool CFreeImageReader::loadFromMemory(bool headerOnly) {
    m_memory = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(m_data)), DWORD(m_dataLength));
    if (!m_memory) {
        m_format = FIF_UNKNOWN;
        return false;
    }
    m_format = FreeImage_GetFileTypeFromMemory(m_memory, m_dataLength);
    if (m_format != FIF_UNKNOWN) m_bitmap = loadChecked(headerOnly);
    if (m_bitmap) return true;
    FreeImage_CloseMemory(m_memory);
    m_memory = nullptr;
    return false;
}

// The format from the file's first bytes, for files FreeImage does not
// recognise by path; the picture itself is loaded from the path.
FREE_IMAGE_FORMAT CFreeImageReader::detectFromContent() const {
    FILE* file = std::fopen(m_utf8Path.c_str(), "rb");
    if (!file) return FIF_UNKNOWN;
    std::fseek(file, 0, SEEK_END);
    // Detection reads at most MAX_DETECTION_BYTES; a failed ftell gives −1 and the format stays
    // unknown.
    const int64_t size = std::min<int64_t>(std::ftell(file), MAX_DETECTION_BYTES);
    std::fseek(file, 0, SEEK_SET);
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if (size > 0) {
        peru::P<peru::IMemoryBlock> block;
        std::vector<BYTE> heap;
        BYTE* buffer;
        // The buffer comes from the memory manager when one was given, otherwise from a vector
        // freed on return; a short read leaves the format unknown.
        if (m_memoryManager) {
            block = m_memoryManager->createBlock(int32_t(size));
            buffer = static_cast<BYTE*>(block->getData());
        } else {
            heap.resize(size_t(size));
            buffer = heap.data();
        }
        if (std::fread(buffer, 1, size_t(size), file) == size_t(size)) {
            if (FIMEMORY* stream = FreeImage_OpenMemory(buffer, DWORD(size))) {
                format = FreeImage_GetFileTypeFromMemory(stream, int(size));
                FreeImage_CloseMemory(stream);
            }
        }
    }
    std::fclose(file);
    return format;
}

// Tries the signature FreeImage reads from the path, then the extension, then the first bytes read
// into memory; a first attempt that yields no bitmap, a pixel-limit refusal included, leads to the
// content attempt.
void CFreeImageReader::loadFromFile(bool headerOnly) {
    m_format = FreeImage_GetFileType(m_utf8Path.c_str(), 0);
    if (m_format == FIF_UNKNOWN) m_format = FreeImage_GetFIFFromFilename(m_utf8Path.c_str());
    if (m_format != FIF_UNKNOWN) m_bitmap = loadChecked(headerOnly);
    if (m_bitmap) return;
    m_format = detectFromContent();
    if (m_format != FIF_UNKNOWN) m_bitmap = loadChecked(headerOnly);
}

// A non-empty buffer takes the memory branch and a negative length is refused; otherwise the path
// is used. JPEG already arrives shrunk by the size hint; other formats are shrunk here, e.g. a
// 4000x3000 PNG with a 640x480 target becomes 640x480.
bool CFreeImageReader::openInt(bool headerOnly) {
    if (m_data && m_dataLength != 0) {
        if (m_dataLength < 0 || !loadFromMemory(headerOnly)) return false;
    } else {
        if (m_path.empty()) return false;
        loadFromFile(headerOnly);
        if (!m_bitmap) return false;
    }
    m_imageWidth = int32_t(FreeImage_GetWidth(m_bitmap));
    m_imageHeight = int32_t(FreeImage_GetHeight(m_bitmap));
    readOriginalSize();
    const int largest = largestTarget();
    // A header without pixels has nothing to shrink.
    if (m_format != FIF_JPEG && largest > 0 && largest < std::max(m_imageWidth, m_imageHeight) &&
        FreeImage_HasPixels(m_bitmap)) {
        FIBITMAP* thumb = FreeImage_MakeThumbnail(m_bitmap, largest, TRUE);
        // A failed thumbnail leaves m_bitmap null, so openInt returns false.
        if (!thumb) setMessage("openInt: MakeThumbnail failed for %s");
        FreeImage_Unload(m_bitmap);
        m_bitmap = thumb;
    }
    return m_bitmap != nullptr;
}

// For a hinted JPEG the loaded bitmap may be smaller than the file, so the sizes come from the
// OriginalJPEGWidth and OriginalJPEGHeight comment tags, parsed as decimal within the tag's
// length; a missing tag keeps the loaded size, text without digits gives 0.
void CFreeImageReader::readOriginalSize() {
    m_originalWidth = m_imageWidth;
    m_originalHeight = m_imageHeight;
    if (m_format != FIF_JPEG || largestTarget() <= 0) return;
    const auto original = [&](const char* key, int32_t& size) {
        FITAG* tag = nullptr;
        if (!FreeImage_GetMetadata(FIMD_COMMENTS, m_bitmap, key, &tag) || !tag) return;
        const auto* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
        const DWORD length = FreeImage_GetTagLength(tag);
        if (!value || length == 0) return;
        size = int32_t(std::strtol(std::string(value, strnlen(value, length)).c_str(), nullptr, 10));
    };
    original("OriginalJPEGWidth", m_originalWidth);
    original("OriginalJPEGHeight", m_originalHeight);
}

// Walks every tag of one model: ASCII is kept up to its first NUL or its length, integer types
// keep only their first value with their own sign, and other types are ignored. open reads EXIF
// main, then EXIF, then IPTC, so a later model overwrites an equal key.
void CFreeImageReader::readTags(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model) {
    try {
        if (FreeImage_GetMetadataCount(model, bitmap) == 0) return;
        FITAG* tag = nullptr;
        FIMETADATA* search = FreeImage_FindFirstMetadata(model, bitmap, &tag);
        if (!search) return;
        do {
            const char* key = FreeImage_GetTagKey(tag);
            const void* value = FreeImage_GetTagValue(tag);
            // continue in a do-while jumps to the condition, so a skipped tag still advances the
            // search.
            if (!key || !value || FreeImage_GetTagCount(tag) == 0) continue;
            const DWORD length = FreeImage_GetTagLength(tag);
            switch (FreeImage_GetTagType(tag)) {
                case FIDT_ASCII: {
                    const auto* text = static_cast<const char*>(value);
                    m_stringTags[key] = std::string(text, strnlen(text, length));
                    break;
                }
                case FIDT_BYTE: m_numberTags[key] = *static_cast<const uint8_t*>(value); break;
                case FIDT_SHORT: m_numberTags[key] = *static_cast<const uint16_t*>(value); break;
                case FIDT_LONG: m_numberTags[key] = *static_cast<const uint32_t*>(value); break;
                case FIDT_SBYTE: m_numberTags[key] = *static_cast<const int8_t*>(value); break;
                case FIDT_SSHORT: m_numberTags[key] = *static_cast<const int16_t*>(value); break;
                case FIDT_SLONG: m_numberTags[key] = *static_cast<const int32_t*>(value); break;
                default: break;
            }
        } while (FreeImage_FindNextMetadata(search, &tag));
        FreeImage_FindCloseMetadata(search);
    } catch (const std::exception& error) {
        setMessage("std::exception @ readTags for %s\n%s", error.what());
    } catch (...) {
        setMessage("Unknown exception @ readTags for %s");
    }
}

// Orientation 6 gives −π/2, so adding setRotationAngle(π/2) makes 0 and nothing turns. int()
// truncates, so an extra 0.3 radians becomes 17 degrees. A null rotation result leaves m_bitmap
// null and open fails.
void CFreeImageReader::turnUpright() {
    const double angle = orientationAngle(getOrientation()) + m_extraAngle;
    if (angle == 0.0) return;
    const int degrees = int(angle * 90 / halfPi());
    FIBITMAP* turned = FreeImage_Rotate(m_bitmap, degrees, nullptr);
    FreeImage_Unload(m_bitmap);
    m_bitmap = turned;
}

// Whole bytes per pixel from bits: 24 gives 3, 32 gives 4, 8 gives 1. Any depth other than the
// wanted one is converted to 32 bits, so an 8-bit picture with want32Bits false still ends at 4
// bytes per pixel; a failed conversion leaves m_bitmap null and open fails.
void CFreeImageReader::convertDepth() {
    if (!m_bitmap) return;
    m_bytesPerPixel = int32_t(std::floor(FreeImage_GetBPP(m_bitmap) * 0.125));
    const bool needed = m_want32Bits ? m_bytesPerPixel != 4 : m_bytesPerPixel != 3;
    if (!needed) return;
    m_bytesPerPixel = 4;
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(m_bitmap);
    if (!converted) setMessage("ConvertTo32Bits failed for %s");
    FreeImage_Unload(m_bitmap);
    m_bitmap = converted;
}

} // namespace freeimage
