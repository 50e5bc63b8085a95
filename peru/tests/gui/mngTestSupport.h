#pragma once
// Builders of PNG and MNG files for the loader and writer tests (chunks with
// their CRCs, pixel data compressed with zlib), an independent reader of PNG
// files (libpng's simplified API) and the chunk list of a written file.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace peru::gui::test {

using Bytes = std::vector<uint8_t>;

inline void putBE32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline uint32_t getBE32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

inline Bytes chunk(const char* type, const Bytes& data) {
    Bytes out;
    putBE32(out, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    return out;
}

inline Bytes be32s(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t value : values) putBE32(out, value);
    return out;
}

inline Bytes zlibOf(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

inline const Bytes PNG_SIGNATURE = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline const Bytes MNG_SIGNATURE = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// IHDR, IDAT and IEND of an 8-bit RGBA picture (no signature).
inline Bytes rgbaPngChunks(uint32_t width, uint32_t height, const Bytes& rgba) {
    Bytes header = be32s({width, height});
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + ptrdiff_t(y * width * 4),
                   rgba.begin() + ptrdiff_t((y + 1) * width * 4));
    }
    Bytes out = chunk("IHDR", header);
    const Bytes idat = chunk("IDAT", zlibOf(raw));
    const Bytes iend = chunk("IEND", {});
    out.insert(out.end(), idat.begin(), idat.end());
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

inline Bytes rgbaPng(uint32_t width, uint32_t height, const Bytes& rgba) {
    Bytes out = PNG_SIGNATURE;
    const Bytes chunks = rgbaPngChunks(width, height, rgba);
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

inline Bytes solid(uint32_t pixels, std::initializer_list<uint8_t> rgba) {
    Bytes out;
    for (uint32_t i = 0; i < pixels; ++i) out.insert(out.end(), rgba);
    return out;
}

// An MNG: the header (frame size and ticks per second), then the given
// chunks, then MEND.
inline Bytes mngFile(uint32_t width, uint32_t height, uint32_t ticksPerSecond,
                     const std::vector<Bytes>& chunks) {
    Bytes out = MNG_SIGNATURE;
    const Bytes header = chunk("MHDR", be32s({width, height, ticksPerSecond, 0, 0, 0, 0}));
    out.insert(out.end(), header.begin(), header.end());
    for (const Bytes& part : chunks) out.insert(out.end(), part.begin(), part.end());
    const Bytes end = chunk("MEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Decodes a PNG with libpng into RGBA bytes; false when libpng refuses it.
inline bool readWithLibpng(const Bytes& file, uint32_t& width, uint32_t& height, Bytes& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

// A PNG written by libpng from RGBA bytes in the given libpng format.
inline Bytes writeWithLibpng(uint32_t width, uint32_t height, png_uint_32 format, const Bytes& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

struct ChunkInfo {
    std::string type;
    Bytes data;
};

// The chunks of a PNG, JNG or MNG file after its 8-byte signature.
inline std::vector<ChunkInfo> chunksOf(const Bytes& file) {
    std::vector<ChunkInfo> chunks;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = getBE32(&file[at]);
        if (at + 12 + length > file.size()) break;
        chunks.push_back({std::string(file.begin() + ptrdiff_t(at + 4), file.begin() + ptrdiff_t(at + 8)),
                          Bytes(file.begin() + ptrdiff_t(at + 8), file.begin() + ptrdiff_t(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

inline Bytes inflated(const Bytes& compressed, size_t expected) {
    Bytes out(expected + 16);
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, compressed.data(), uLong(compressed.size())) != Z_OK) return {};
    out.resize(size);
    return out;
}

}  // namespace peru::gui::test
