/*
 * Writes an image as an uncompressed 32-bit bitmap file: a fixed little-endian header, then four
 * bytes per pixel with the bottom row first. The stream overload of trySaveImage checks its
 * arguments and fills and writes the header. It then reads the pixels through an image scan in the
 * bgra format and buffers them so the rows can go out in reverse order. The URI overload opens a
 * stream through the stream manager, hands it to the stream overload and closes it afterwards. The
 * saveImage overloads turn a false result into CFileFormatNotSupportedError.
 */
#include "peru/gui/CBitmapImageSaver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/IStreamManager.h"
#include "peru/gui/CRGBAPixelFormat.h"

namespace peru::gui {

namespace {

// Stores the low 16 bits least significant byte first; any higher bits are dropped.
void put16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// The low half goes to at[0..1] and the high half to at[2..3], so the whole value is
// little-endian.
void put32(uint8_t* at, uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

// Any exception from close is swallowed, so the caller's rethrow reports the original write error.
void closeQuietly(IOutStream* stream) {
    try {
        stream->close();
    } catch (...) {
        // The write already failed; its error is the one to report.
    }
}

}  // namespace

// Only format 0 is accepted; the options and the flag play no part in the decision.
bool CBitmapImageSaver::canSave(int32_t format, IValueList*, bool) { return format == 0; }

bool CBitmapImageSaver::trySaveImage(IImage* image, IOutStream* stream, int32_t, IValueList*,
                                     bool flag) {
    if (!image) throw CInvalidArgError("CBitmapImageSaver::trySaveImage", "image");
    if (!stream) throw CInvalidArgError("CBitmapImageSaver::trySaveImage", "stream");
    const CSize size = image->getSize();
    // Negative dimensions count as zero, which produces a file with a header and no pixel data.
    const int64_t width = size.width < 0 ? 0 : size.width;
    const int64_t height = size.height < 0 ? 0 : size.height;
    // Computed in 64 bits. For example, 40000 x 30000 x 4 is 4.8e9, which does not fit in int32
    // and is then rejected by the 32-bit size check below.
    const int64_t pixelBytes = width * height * 4;
    // The file size is a 32-bit field.
    if (pixelBytes > int64_t(std::numeric_limits<uint32_t>::max()) - HEADER_SIZE)
        throw CInvalidArgError("CBitmapImageSaver::trySaveImage", "image");

    uint8_t header[HEADER_SIZE] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, uint32_t(HEADER_SIZE + pixelBytes));
    put32(header + 10, HEADER_SIZE);
    put32(header + 14, 40);
    put32(header + 18, uint32_t(width));
    put32(header + 22, uint32_t(height));
    put16(header + 26, 1);
    put16(header + 28, 32);
    put32(header + 34, uint32_t(pixelBytes));
    put32(header + 38, 2835);
    put32(header + 42, 2835);
    stream->write(header, HEADER_SIZE);
    // A zero-area image ends here, before any scan is created.
    if (pixelBytes == 0) return true;

    const CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    P<IImageScan> scan = image->createScan(&bgra, nullptr, flag, nullptr);
    // Rows need no padding, because four bytes per pixel always makes a multiple of four.
    const int32_t rowBytes = int32_t(width * 4);
    // The scan runs top-down; the bitmap wants the bottom row first.
    std::vector<uint8_t> pixels(static_cast<size_t>(pixelBytes));
    for (int64_t row = 0; row < height; ++row) {
        const void* line = scan->nextLine() ? scan->getLineData(0) : nullptr;
        // A missing or short line aborts the save after the header has already been written to the
        // stream.
        if (!line || scan->getLineLength(0) < rowBytes) throw CInvalidArgError("CBitmapImageSaver::trySaveImage", "image");
        // Scan row r lands in slot height-1-r. With height 3, row 0 goes to slot 2 and row 2 goes
        // to slot 0.
        std::copy_n(static_cast<const uint8_t*>(line), rowBytes,
                    pixels.data() + (height - 1 - row) * rowBytes);
    }
    for (int64_t row = 0; row < height; ++row) stream->write(pixels.data() + row * rowBytes, rowBytes);
    return true;
}

bool CBitmapImageSaver::trySaveImage(IImage* image, IURI* uri, int32_t format,
                                     IValueList* options, bool flag) {
    P<IOutStream> stream = getStreamManager()->createOutStream(uri, 0, 2, false);
    try {
        const bool saved = trySaveImage(image, stream.get(), format, options, flag);
        stream->close();
        return saved;
    } catch (...) {
        closeQuietly(stream.get());
        throw;
    }
}

void CBitmapImageSaver::saveImage(IImage* image, IOutStream* stream, int32_t format,
                                  IValueList* options, bool flag) {
    if (!trySaveImage(image, stream, format, options, flag))
        throw CFileFormatNotSupportedError(stream ? stream->getURI() : nullptr);
}

void CBitmapImageSaver::saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                                  bool flag) {
    if (!trySaveImage(image, uri, format, options, flag))
        throw CFileFormatNotSupportedError(P<IURI>(uri));
}

}  // namespace peru::gui
