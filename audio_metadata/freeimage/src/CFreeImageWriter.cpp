// The image writer.

#include "CFreeImageWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "currentListener.h"
#include "freeimage/CError.h"
#include "peru/CMutexLock.h"
#include "peru/CStringFormat.h"
#include "peru/IPathes.h"
#include "peru/getGlobalObject.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/stringConv.h"

namespace freeimage {

namespace {

// Component name under which every warning of this writer is logged; the tests' log lines show it
// between the level and the message.
const char* const COMPONENT = "CFreeImageWriter";
// One message for two cases: a format that exports none of the tried depths, and a write or rename
// that fails.
const char* const SAVE_FAILED =
    "Please ensure that you have enough free disk space and that the file is not opened in any other application.";

// Converts the text to UTF-8 and copies it into a std::string. A conversion without data gives an
// empty string, which saveImage treats as having no target.
std::string utf8Of(const peru::String& text) {
    const peru::String encoded = peru::toUTF8String(text);
    const auto* bytes = static_cast<const char*>(encoded.getData());
    return bytes ? std::string(bytes) : std::string();
}

// The bitmap in the first depth the format exports, or null. JPEG's 32 bits
// are CMYK only: an RGBA bitmap there always fails, so JPEG starts at 24.
FIBITMAP* convertForExport(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format) {
    // Depths are tried from deepest to shallowest, so the first supported one wins. PNG, which
    // exports 32 bits, keeps the bitmap as it is. A format that exports only 24 and 8 gets a
    // 24-bit copy.
    for (const int depth : {32, 32, 24, 16, 15, 8, 4}) {
        if (!FreeImage_FIFSupportsExportBPP(format, depth) || (format == FIF_JPEG && depth == 32)) continue;
        switch (depth) {
            // Returns the input itself, not a copy. save compares the result with its input to
            // decide whether to unload it.
            case 32: return bitmap;
            case 24: return FreeImage_ConvertTo24Bits(bitmap);
            case 16: return FreeImage_ConvertTo16Bits565(bitmap);
            case 15: return FreeImage_ConvertTo16Bits555(bitmap);
            case 8: return FreeImage_ConvertTo8Bits(bitmap);
            // Only depth 4 reaches this case.
            default: return FreeImage_ConvertTo4Bits(bitmap);
        }
    }
    // No tried depth is exported; save turns this into SAVE_FAILED.
    return nullptr;
}

// The mode a new file gets: that of the file it replaces, else the usual
// one of this process.
mode_t modeFor(const std::string& path) {
    struct stat status {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits
    // that stat also reports.
    if (stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and put straight back. For example,
    // a mask of 022 gives 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

// Falls back to the global log manager when no log is given. m_lastError starts empty, so the
// first getErrorText shows only a FreeImage message.
CFreeImageWriter::CFreeImageWriter(const peru::P<peru::IMutex>& lock, const peru::P<peru::ILogManager>& log)
    : m_log(log ? log : peru::getLogManager()), m_lastError(peru::toWCharString(peru::String())), m_lock(lock) {}

// Builds "message @ path (format)" and uses fallback texts for a null message and for an empty
// target. Outside saveImage the factory test gets "bad marker @ Unknown file (JPEG)". The text is
// kept for getErrorText and logged at once.
void CFreeImageWriter::onFreeImageError(int format, const char* message) {
    const std::string text = std::string(message ? message : "Unknown error") + " @ " +
                             (m_target.empty() ? std::string("Unknown file") : m_target) + " (" +
                             formatName(format) + ")";
    m_freeImageMessage = peru::stringFromUTF8(text.c_str());
    m_log->logWarning(COMPONENT, m_freeImageMessage);
}

// Joins the last error and the last FreeImage message with a newline, and drops the newline only
// when there is no FreeImage message. With no error yet, the result starts with the newline.
// Neither text is reset by a later save. The returned pointer points into m_returnedText, which
// the next call of either getter replaces.
const char16_t* CFreeImageWriter::getErrorText() {
    peru::String text = m_lastError;
    if (!m_freeImageMessage->isEmpty()) text = text + "\n" + m_freeImageMessage;
    m_returnedText = peru::toWCharString(text);
    return static_cast<const char16_t*>(m_returnedText.getData());
}

const char16_t* CFreeImageWriter::getFreeImageMessage() {
    m_returnedText = peru::toWCharString(m_freeImageMessage);
    return static_cast<const char16_t*>(m_returnedText.getData());
}

// Records and logs the message but does not throw; saveImage throws later, after its cleanup.
void CFreeImageWriter::fail(const peru::String& message) {
    m_lastError = message;
    m_log->logWarning(COMPONENT, message);
}

void CFreeImageWriter::saveImage(peru::gui::IImage* image, peru::IURI* target) {
    // Held for the whole call, through unwinding too, so the listener slot names this writer only
    // while no other user of the same lock is inside FreeImage.
    const peru::CMutexLock lock(m_lock);
    // A null target leaves m_target empty, which fails at the first check with the same text as an
    // unknown extension.
    m_target = target ? utf8Of(peru::getGlobalObject<peru::IPathes>()->uriToPath(target, false)) : std::string();
    // From here on, FreeImage's messages reach onFreeImageError, which adds m_target to them.
    setCurrentListener(this);
    FIBITMAP* bitmap = nullptr;
    bool saved = false;
    try {
        if (!image || m_target.empty()) throw std::runtime_error("File extension not supported.");
        // An existing file's content decides the format first. Only a new or unrecognised file
        // falls back to the extension of the target's file name.
        FREE_IMAGE_FORMAT format = FreeImage_GetFileType(m_target.c_str(), 0);
        if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(utf8Of(target->getFileName()).c_str());
        if (format == FIF_UNKNOWN) throw std::runtime_error("File extension not supported.");
        bitmap = imageToBitmap(*image);
        save(bitmap, format);
        saved = true;
    } catch (const std::exception& error) {
        peru::CStringFormat text{peru::String("Exception @ saveImage for %s\n%s")};
        text.pushString(peru::stringFromUTF8(m_target.c_str())).pushString(peru::stringFromUTF8(error.what()));
        fail(text.getText());
    } catch (...) {
        peru::CStringFormat text{peru::String("Unknown exception @ saveImage for %s")};
        text.pushString(peru::stringFromUTF8(m_target.c_str()));
        fail(text.getText());
    }
    // Copied before m_target is cleared so that the thrown error can still name the path.
    const std::string target8 = m_target;
    // Cleared on every outcome, so a later FreeImage message is neither tagged with this path nor
    // sent to this writer.
    m_target.clear();
    clearCurrentListener();
    // Non-null only when imageToBitmap returned; on a throw, that function frees its own bitmap.
    if (bitmap) FreeImage_Unload(bitmap);
    // The caller gets only the path and code 0. The detail stays available through getErrorText.
    if (!saved) throw CError(0, "The picture could not be saved to " + target8);
}

// Saves under a temporary name in the target's folder and renames it over
// the target only on success, so that a failed save leaves an existing
// file as it was.
void CFreeImageWriter::save(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format) const {
    FIBITMAP* converted = convertForExport(bitmap, format);
    if (!converted) throw std::runtime_error(SAVE_FAILED);
    // A target without a slash is saved in the current folder under its whole name.
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    // Keeping the temporary file in the target's folder keeps the rename on one file system. For
    // example, "/pics/a.png" gives "/pics/.a.png.XXXXXX", and mkstemp replaces the six X.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    bool ok = descriptor >= 0;
    if (ok) {
        // mkstemp creates the file readable only by its owner, so it is given the replaced file's
        // mode, or the process default. The descriptor is closed because FreeImage_Save reopens
        // the file by name.
        fchmod(descriptor, modeFor(m_target));
        close(descriptor);
        // JPEG is saved at quality 90; every other format uses its default flags.
        ok = FreeImage_Save(format, converted, temporary.c_str(), format == FIF_JPEG ? 90 : 0) != 0;
        ok = ok && std::rename(temporary.c_str(), m_target.c_str()) == 0;
        if (!ok) unlink(temporary.c_str());
    }
    // Only a converted copy is freed here; the input bitmap belongs to saveImage.
    if (converted != bitmap) FreeImage_Unload(converted);
    if (!ok) throw std::runtime_error(SAVE_FAILED);
}

FIBITMAP* CFreeImageWriter::imageToBitmap(peru::gui::IImage& image) const {
    const peru::gui::CSize size = image.getSize();
    const bool noAlpha = image.isOpaque();
    const peru::gui::CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, noAlpha ? 0 : 8, noAlpha ? 0 : 24);
    // A 32-bit bitmap with explicit colour masks; all its rows are filled below.
    FIBITMAP* bitmap = FreeImage_Allocate(size.width, size.height, 32, 0xFF0000, 0xFF00, 0xFF);
    if (!bitmap) throw std::runtime_error("Error creating FreeImage bitmap.");
    try {
        const peru::P<peru::gui::IImageScan> scan = image.createScan(&format, nullptr, true, nullptr);
        // Four bytes per pixel in both the scan and the bitmap; for example, a width of 3 gives 12
        // bytes a row.
        const size_t rowBytes = size_t(size.width) * 4;
        bool transparent = false;
        // FreeImage stores the bottom row first, so the scan's first line goes into the bitmap's
        // last row.
        for (int row = size.height - 1; row >= 0; --row) {
            if (!scan->nextLine()) {
                // A partial picture is no success: the save fails.
                peru::CStringFormat text{peru::String("Unexpected missing next line in imageToBitmap %s")};
                text.pushString(peru::stringFromUTF8(m_target.c_str()));
                throw std::runtime_error(utf8Of(text.getText()));
            }
            const auto* line = static_cast<const uint8_t*>(scan->getLineData(0));
            // Copies at most one bitmap row and zeroes whatever a shorter scan line leaves. For
            // example, a 10-byte line at width 3 copies 10 bytes and zeroes 2. A negative line
            // length counts as 0.
            const size_t count = std::min(rowBytes, size_t(std::max(scan->getLineLength(0), 0)));
            BYTE* into = FreeImage_GetScanLine(bitmap, row);
            std::memcpy(into, line, count);
            std::memset(into + count, 0, rowBytes - count);
            // Without alpha bits the scan leaves the alpha bytes 0; an opaque
            // picture must not come out fully transparent.
            for (size_t x = 3; noAlpha && x < rowBytes; x += 4) into[x] = 255;
            // Only copied alpha bytes count; the zeroed padding does not. The scan stops as soon
            // as one byte below 255 is found.
            for (size_t x = 3; !transparent && !noAlpha && x < count; x += 4) transparent = line[x] != 255;
        }
        // When every copied alpha byte is 255, the bitmap is marked as not transparent.
        FreeImage_SetTransparent(bitmap, transparent);
        return bitmap;
    } catch (...) {
        // Frees the bitmap on any failure, including the missing-line error, so callers free only
        // a bitmap that was returned.
        FreeImage_Unload(bitmap);
        throw;
    }
}

} // namespace freeimage
