#include "peru/gui/format/jpg/CJPGLoader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "../supportedExtension.h"
#include "peru/CArray.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/ISeekableInStream.h"
#include "peru/IStreamManager.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"

namespace peru::gui::format::jpg {

namespace {

constexpr int INPUT_BUFFER_SIZE = 4096;
constexpr int SHARE_READ = 1;
// libjpeg's own working memory (coefficient arrays of progressive files);
// beyond it libjpeg stops with an error instead of allocating more.
constexpr long MAX_DECODER_MEMORY = long(CRGBAImage::MAX_BUFFER_SIZE);

// A fatal libjpeg error jumps back to the decoding call, which then throws;
// the message code tells data that is not JPEG from damaged JPEG.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
};

struct Source {
    jpeg_source_mgr pub;
    IInStream* stream;
    JOCTET* buffer;
    boolean startOfFile;
};

[[noreturn]] void stopDecoding(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->code = info->err->msg_code;
    std::longjmp(errors->jump, 1);
}

// Warnings (such as a premature end) are not shown: the picture is still
// given.
void ignoreMessage(j_common_ptr) {}

int32_t readQuietly(IInStream* stream, JOCTET* buffer) {
    try {
        return stream->readSome(buffer, INPUT_BUFFER_SIZE);
    } catch (...) {
        return 0;
    }
}

void startSource(j_decompress_ptr info) {
    reinterpret_cast<Source*>(info->src)->startOfFile = TRUE;
}

boolean fillSource(j_decompress_ptr info) {
    auto* source = reinterpret_cast<Source*>(info->src);
    int32_t count = readQuietly(source->stream, source->buffer);
    if (count <= 0) {
        if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = size_t(count);
    source->startOfFile = FALSE;
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    auto* source = reinterpret_cast<Source*>(info->src);
    while (count > long(source->pub.bytes_in_buffer)) {
        count -= long(source->pub.bytes_in_buffer);
        fillSource(info);
    }
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= size_t(count);
}

void endSource(j_decompress_ptr) {}

void attachSource(j_decompress_ptr info, IInStream* stream) {
    if (!info->src) {
        auto* source = static_cast<Source*>(
            (*info->mem->alloc_small)(j_common_ptr(info), JPOOL_PERMANENT, sizeof(Source)));
        source->buffer = static_cast<JOCTET*>((*info->mem->alloc_small)(
            j_common_ptr(info), JPOOL_PERMANENT, INPUT_BUFFER_SIZE * sizeof(JOCTET)));
        info->src = &source->pub;
    }
    auto* source = reinterpret_cast<Source*>(info->src);
    source->pub.init_source = startSource;
    source->pub.fill_input_buffer = fillSource;
    source->pub.skip_input_data = skipSource;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = endSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->stream = stream;
}

// R = C·K/255, G = M·K/255, B = Y·K/255 (truncated), then a fourth byte 255.
void convertCMYK(uint8_t* pixels, int64_t count) {
    for (int64_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned k = pixels[3];
        pixels[0] = uint8_t(pixels[0] * k / 255);
        pixels[1] = uint8_t(pixels[1] * k / 255);
        pixels[2] = uint8_t(pixels[2] * k / 255);
        pixels[3] = 255;
    }
}

// What one decoding leaves behind; lives outside the function that sets the
// jump target, so nothing with a destructor is skipped by a jump.
struct Decoding {
    jpeg_decompress_struct info;
    ErrorManager errors;
    bool created = false;
    P<CRGBAImage> image;
    P<IURI> uri;

    ~Decoding() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

void makeImage(Decoding& d) {
    const int components = d.info.output_components;
    const CRGBAPixelFormat format(components * 8, 8, 0, 8, 8, 8, 16, 0, 0);
    d.image = createObject<CRGBAImage>(
        __FILE__, __LINE__, CSize(int(d.info.output_width), int(d.info.output_height)), format, 0);
}

// False when libjpeg stopped with a fatal error (its code in d.errors).
bool runDecoder(Decoding& d, IInStream* stream) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_CreateDecompress(&d.info, JPEG_LIB_VERSION, sizeof(d.info));
    d.created = true;
    d.info.mem->max_memory_to_use = MAX_DECODER_MEMORY;
    attachSource(&d.info, stream);
    jpeg_read_header(&d.info, TRUE);
    // Grey pictures come as RGB, so that every channel lies in the pixel.
    if (d.info.out_color_space == JCS_GRAYSCALE) d.info.out_color_space = JCS_RGB;
    // Sizes come from the file: checked before libjpeg or the image takes memory.
    jpeg_calc_output_dimensions(&d.info);
    if (int64_t(d.info.output_width) * d.info.output_height * 4 > CRGBAImage::MAX_BUFFER_SIZE)
        throw CFileCorruptedError(d.uri);
    jpeg_start_decompress(&d.info);
    makeImage(d);
    auto* pixels = static_cast<uint8_t*>(d.image->getPixels());
    const int stride = d.image->getStride();
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + int64_t(d.info.output_scanline) * stride;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    if (d.info.out_color_space == JCS_CMYK)
        convertCMYK(pixels, int64_t(d.info.output_width) * d.info.output_height);
    jpeg_finish_decompress(&d.info);
    return true;
}

// Null when the data is not JPEG at all.
P<IImage> decode(IInStream* stream) {
    Decoding d;
    d.uri = stream->getURI();
    std::memset(&d.info, 0, sizeof(d.info));
    d.info.err = jpeg_std_error(&d.errors.pub);
    d.errors.pub.error_exit = stopDecoding;
    d.errors.pub.output_message = ignoreMessage;
    d.errors.code = 0;
    if (runDecoder(d, stream)) return d.image;
    if (d.errors.code == JERR_NO_SOI || d.errors.code == JERR_INPUT_EMPTY) return nullptr;
    throw CFileCorruptedError(d.uri);
}

// Reads one byte; false at the end of the stream.
bool nextByteIs(IInStream& stream, uint8_t expected) {
    if (stream.isEndOfStream()) return false;
    uint8_t byte = 0;
    stream.read(&byte, 1);
    return byte == expected;
}

P<IInStream> openSeekable(IURI* uri) {
    return P<IInStream>(getStreamManager()->createSeekableInStream(uri, SHARE_READ).get());
}

}  // namespace

P<IImage> CJPGLoader::tryLoadImage(IInStream* stream, IValueList*, bool) {
    if (!stream) throw CInvalidArgError("CJPGLoader::tryLoadImage", "stream");
    if (auto* seekable = tryCast<ISeekableInStream>(stream)) {
        P<IStreamMarker> start = seekable->createMarker();
        if (!nextByteIs(*stream, 0xFF) || !nextByteIs(*stream, 0xD8)) return nullptr;
        seekable->resetToMarker(start.get());
    }
    return decode(stream);
}

P<IImage> CJPGLoader::tryLoadImage(IURI* uri, IValueList* options, bool flag) {
    if (!uri) throw CInvalidArgError("CJPGLoader::tryLoadImage", "uri");
    if (!detail::hasSupportedExtension(*this, uri)) return nullptr;
    P<IInStream> stream = openSeekable(uri);
    return tryLoadImage(stream.get(), options, flag);
}

P<IImage> CJPGLoader::loadImage(IInStream* stream, IValueList* options, bool flag) {
    P<IImage> image = tryLoadImage(stream, options, flag);
    if (!image) throw CFileFormatNotSupportedError();
    return image;
}

P<IImage> CJPGLoader::loadImage(IURI* uri, IValueList* options, bool flag) {
    if (!uri) throw CInvalidArgError("CJPGLoader::loadImage", "uri");
    if (!detail::hasSupportedExtension(*this, uri)) throw CFileFormatNotSupportedError(P<IURI>(uri));
    P<IInStream> stream = openSeekable(uri);
    return loadImage(stream.get(), options, flag);
}

P<IEnum> CJPGLoader::getSupportedExtensions() {
    P<CArray> extensions = CArray::create(__FILE__, __LINE__, 10);
    extensions->add(String(".jpg").get());
    extensions->add(String(".jpeg").get());
    return extensions->createEnum();
}

}  // namespace peru::gui::format::jpg
