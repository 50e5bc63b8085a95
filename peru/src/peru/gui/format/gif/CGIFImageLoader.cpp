/*
 * Decodes the first image of a GIF stream into an RGBA image and offers it through the loader
 * entry points. decode reads the header and colour tables, walks the extension blocks for the
 * graphic control fields, and reads the image descriptor. decodeImageData then expands the LZW
 * sub-blocks into a packed buffer of colour indices. decode maps those indices through the active
 * table into pixels, in interlaced pass order when the descriptor flag asks for it. The
 * stream-taking tryLoadImage gates on the URI's extension, the URI-taking calls gate on
 * acceptsURI, and the loadImage forms throw where the try forms return null.
 */
#include "peru/gui/format/gif/CGIFImageLoader.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "../supportedExtension.h"
#include "peru/CArray.h"
#include "peru/CBitReader.h"
#include "peru/CBitWriter.h"
#include "peru/CDataInStream.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CLZWDecoder.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"

namespace peru::gui::format::gif {

namespace {

// Block markers of the GIF format: an extension block, an image descriptor, and the label of the
// graphic control extension.
constexpr uint8_t EXTENSION_INTRODUCER = 0x21;
constexpr uint8_t IMAGE_SEPARATOR = 0x2C;
constexpr uint8_t GRAPHIC_CONTROL_LABEL = 0xF9;
// LZW codes grow to at most 12 bits.
constexpr int MAX_CODE_BITS = 12;
constexpr int SHARE_READ = 1;

// Colours are packed with red in the low byte and no alpha; bits is the index width, so a table
// holds 1 << bits entries.
struct ColourTable {
    std::vector<uint32_t> colours;
    int bits = 0;  // 0: no table
};

ColourTable readColourTable(CDataInStream& in, uint8_t packed) {
    ColourTable table;
    // The low three bits give the size: 7 gives 8 bits, 256 colours and 768 bytes read; 0 gives 1
    // bit, 2 colours and 6 bytes.
    table.bits = (packed & 7) + 1;
    std::vector<uint8_t> bytes(size_t(3) << table.bits);
    in.read(bytes.data(), int32_t(bytes.size()));
    table.colours.resize(size_t(1) << table.bits);
    for (size_t i = 0; i < table.colours.size(); ++i)
        table.colours[i] = uint32_t(bytes[3 * i]) | uint32_t(bytes[3 * i + 1]) << 8 |
                           uint32_t(bytes[3 * i + 2]) << 16;
    return table;
}

// The colour indices of the image data sub-blocks, b bits each, and how many
// were decoded. Decoding stops once the picture has all its pixels, so that
// data that expands without end takes no more memory than the picture; the
// remaining sub-blocks are still read to their terminator.
struct Indices {
    P<CBitWriter> bits;
    int64_t count = 0;
};

Indices decodeImageData(CDataInStream& in, int minimumCodeSize, int colourBits, int64_t wanted) {
    // A minimum code size of 8 passes 255 and 9 here; fillRows reads the indices back colourBits
    // at a time, the same width passed to the decoder.
    CLZWDecoder decoder(MAX_CODE_BITS, (uint32_t{1} << minimumCodeSize) - 1, minimumCodeSize + 1,
                        colourBits);
    Indices indices;
    indices.bits = createObject<CBitWriter>(__FILE__, __LINE__, CBitWriter::LEAST_SIGNIFICANT_FIRST);
    decoder.setOutput(indices.bits);
    // Codes may span sub-blocks: the bytes not yet wholly consumed are kept
    // and decoded again in front of the next block.
    std::vector<uint8_t> pending;
    int64_t startBit = 0;
    uint8_t block[255];
    for (;;) {
        const uint8_t size = in.readUInt8();
        // A zero-length sub-block ends the image data.
        if (size == 0) break;
        in.read(block, size);
        // Blocks after the decoder finishes or after enough indices are still read, only to keep
        // the stream on the next block.
        if (decoder.isFinished() || indices.count >= wanted) continue;
        pending.insert(pending.end(), block, block + size);
        CBitReader& reader = decoder.getReader();
        // Decoding resumes at the first unconsumed bit of the retained bytes.
        reader.reset(pending.data(), int32_t(pending.size()), CBitReader::LEAST_SIGNIFICANT_FIRST,
                     startBit);
        indices.count += decoder.decode(std::numeric_limits<int32_t>::max());
        const int64_t position = reader.getBitPosition();
        // Whole consumed bytes are dropped and the bit offset into the next byte is kept: a reader
        // position of 1003 bits erases 125 bytes and resumes at bit 3.
        pending.erase(pending.begin(), pending.begin() + position / 8);
        startBit = position % 8;
    }
    return indices;
}

P<IImage> decode(IInStream* stream, const P<IURI>& uri) {
    P<CDataInStream> in = createObject<CDataInStream>(__FILE__, __LINE__, P<IInStream>(stream));
    uint8_t signature[3];
    in->read(signature, 3);
    // Only the three signature bytes are checked; the version after them is skipped unread.
    if (signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F')
        throw CFileCorruptedError(uri);
    in->skip(3);  // version
    in->skip(4);  // logical screen width and height
    const uint8_t screenPacked = in->readUInt8();
    // Kept for the transparency fallback used when no graphic control block is present.
    const uint8_t backgroundIndex = in->readUInt8();
    in->skip(1);  // pixel aspect ratio
    ColourTable table;
    // The global table stays in use unless the image descriptor brings its own.
    if (screenPacked & 0x80) table = readColourTable(*in, screenPacked);

    bool controlSeen = false;
    uint8_t controlPacked = 0;
    uint8_t transparentIndex = 0;
    uint8_t next = in->readUInt8();
    // Every extension is consumed as a chain of size-prefixed sub-blocks; only graphic control
    // fields are kept, and a later control block overwrites an earlier one.
    while (next == EXTENSION_INTRODUCER) {
        const uint8_t label = in->readUInt8();
        uint8_t size = in->readUInt8();
        while (size != 0) {
            // A graphic control block shorter than its four fields is skipped
            // whole, a longer one past its fields, so the walk stays on the
            // sub-block boundaries.
            if (label == GRAPHIC_CONTROL_LABEL && size >= 4) {
                controlPacked = in->readUInt8();
                in->skip(2);  // delay
                transparentIndex = in->readUInt8();
                controlSeen = true;
                in->skip(size - 4);
            } else {
                in->skip(size);
            }
            size = in->readUInt8();
        }
        next = in->readUInt8();
    }
    // Anything other than an image descriptor after the extensions, a trailer included, counts as
    // corrupt.
    if (next != IMAGE_SEPARATOR) throw CFileCorruptedError(uri);

    in->skip(4);  // left and top
    const int width = in->readUInt16();
    const int height = in->readUInt16();
    const uint8_t imagePacked = in->readUInt8();
    const bool localTable = (imagePacked & 0x80) != 0;
    if (localTable) table = readColourTable(*in, imagePacked);
    const int minimumCodeSize = in->readUInt8();
    // With neither table present the indices would have nothing to map to.
    if (table.bits == 0) throw CFileCorruptedError(uri);
    // GIF code sizes run from 2 to 8; 1 still decodes. Larger ones could not
    // be told apart from the clear and end codes at 12 bits.
    if (minimumCodeSize < 1 || minimumCodeSize > 8) throw CFileCorruptedError(uri);
    const int64_t pixelCount = int64_t(width) * height;
    // The buffer size is checked from the descriptor dimensions before any data is decoded; width
    // 1000 and height 500 need 2,000,000 bytes.
    if (pixelCount * 4 > CRGBAImage::MAX_BUFFER_SIZE) throw CFileCorruptedError(uri);

    const Indices indices = decodeImageData(*in, minimumCodeSize, table.bits, pixelCount);

    const CRGBAPixelFormat format(32, 8, 0, 8, 8, 8, 16, 8, 24);
    P<CRGBAImage> image =
        createObject<CRGBAImage>(__FILE__, __LINE__, CSize(width, height), format, 0);

    bool transparency;
    int transparent;
    // A graphic control block decides transparency by its low flag bit; without one, a local
    // colour table turns transparency on for the background index.
    if (controlSeen) {
        transparency = (controlPacked & 1) != 0;
        transparent = transparentIndex;
    } else {
        transparency = localTable;
        transparent = backgroundIndex;
    }

    CBitReader reader(indices.bits->getData(), indices.bits->getByteCount(),
                      CBitReader::LEAST_SIGNIFICANT_FIRST, 0);
    // Pixels beyond the decoded data stay transparent, as a viewer shows a
    // picture whose data ends early.
    int64_t remaining = indices.count;
    auto* pixels = static_cast<uint8_t*>(image->getPixels());
    const int stride = image->getStride();
    // Reads indices in stream order, so calling it pass by pass follows the order in which
    // interlaced rows are stored.
    auto fillRows = [&](int start, int step) {
        for (int row = start; row < height; row += step) {
            uint8_t* pixel = pixels + int64_t(row) * stride;
            for (int x = 0; x < width; ++x, pixel += 4) {
                uint32_t value = 0;
                // Once the decoded indices run out, the remaining pixels keep value 0, all four
                // bytes zero.
                if (remaining > 0) {
                    --remaining;
                    // An index of table.bits bits is always below 1 << table.bits, the table size,
                    // so the lookup stays inside the table.
                    const uint32_t index = reader.readBits(table.bits);
                    // Transparent pixels keep value 0; all others get the table colour with alpha
                    // 255.
                    if (!transparency || int(index) != transparent)
                        value = table.colours[index] | 0xFF000000u;
                }
                // Bytes 0 to 3 receive red, green, blue and alpha, following the table's
                // low-to-high packing.
                pixel[0] = uint8_t(value);
                pixel[1] = uint8_t(value >> 8);
                pixel[2] = uint8_t(value >> 16);
                pixel[3] = uint8_t(value >> 24);
            }
        }
    };
    // Interlaced rows come in four passes: every 8th row from 0, every 8th from 4, every 4th from
    // 2, then every 2nd from 1; a 10-row image fills rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    if (imagePacked & 0x40) {
        fillRows(0, 8);
        fillRows(4, 8);
        fillRows(2, 4);
        fillRows(1, 2);
    } else {
        fillRows(0, 1);
    }
    return image;
}

}  // namespace

// A stream whose URI lacks the extension yields null rather than an error, while bad content
// throws CFileCorruptedError from decode.
P<IImage> CGIFImageLoader::tryLoadImage(IInStream* stream, IValueList*, bool) {
    if (!stream) throw CInvalidArgError("CGIFImageLoader::tryLoadImage", "stream");
    P<IURI> uri = stream->getURI();
    if (!detail::hasSupportedExtension(*this, uri.get())) return nullptr;
    return decode(stream, uri);
}

P<IImage> CGIFImageLoader::tryLoadImage(IURI* uri, IValueList* options, bool) {
    if (!acceptsURI(uri, options)) return nullptr;
    // loadImage turns a null result into CFileFormatNotSupportedError instead of returning it.
    P<IInStream> stream = openStream(uri, SHARE_READ);
    return loadImage(stream.get(), nullptr, true);
}

P<IImage> CGIFImageLoader::loadImage(IInStream* stream, IValueList* options, bool flag) {
    P<IImage> image = tryLoadImage(stream, options, flag);
    if (!image) throw CFileFormatNotSupportedError(stream->getURI());
    return image;
}

P<IImage> CGIFImageLoader::loadImage(IURI* uri, IValueList* options, bool) {
    if (!acceptsURI(uri, options)) throw CFileFormatNotSupportedError(P<IURI>(uri));
    P<IInStream> stream = openStream(uri, SHARE_READ);
    P<IImage> image = tryLoadImage(stream.get(), nullptr, true);
    if (!image) throw CFileFormatNotSupportedError(P<IURI>(uri));
    return image;
}

P<IEnum> CGIFImageLoader::getSupportedExtensions() {
    P<CArray> extensions = CArray::create(__FILE__, __LINE__, 10);
    // Only ".gif" is listed.
    extensions->add(String(".gif").get());
    return extensions->createEnum();
}

bool CGIFImageLoader::acceptsURI(IURI* uri, IValueList* options) {
    // A null URI throws, with the message naming tryLoadImage for either caller.
    if (!uri) throw CInvalidArgError("CGIFImageLoader::tryLoadImage", "uri");
    if (detail::hasSupportedExtension(*this, uri)) return true;
    // Any other extension is accepted only when the options set IGNORE_EXTENSION_OPTION to true;
    // null options reject it.
    return options && options->getBool(String(IGNORE_EXTENSION_OPTION), false);
}

}  // namespace peru::gui::format::gif
