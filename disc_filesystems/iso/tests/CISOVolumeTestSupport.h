/*
 * Test helpers that build a tree on a CISOVolume through the engine's directory and file
 * interfaces, read the composed image back, and unpack CD-ROM XA images. Each file's content comes
 * from contentOf, so a test can rebuild the expected bytes from the name and size alone. Held
 * releases one engine reference when its scope ends, and the helpers use it for each temporary
 * name and stream. CFileReadStream serves bytes from a file on disk in place of a memory stream.
 */
#pragma once
// Test support of the ISO volume: building trees through the engine faces,
// reading the composed image, and a read stream over a file on disk.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IFile.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace isoVolumeTest {

inline vlmx::IManager* manager() { return VLMX_GetMan(); }

// Drops the reference on an engine object when the scope ends.
template <class T>
struct Held {
    // May be null: the destructor and get() both allow it.
    T* object;
    explicit Held(T* held) : object(held) {}
    // Copying is deleted so each held reference is released exactly once.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object)
            object->Release();
    }
    T* operator->() const { return object; }
    T* get() const { return object; }
};

// A name from UTF-8 text (as UTF-16, so non-ASCII names stay whole).
inline vlmx::IString* makeName(const std::string& utf8) {
    std::u16string wide;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        uint32_t code = c;
        size_t extra = 0;
        // Lead bytes of 0xF0, 0xE0 and 0xC0 or above take 3, 2 or 1 continuation bytes; anything
        // lower passes through as a single unit. For "é" (C3 A9): code = 0x03, then 0x03 << 6 |
        // 0x29 = 0xE9.
        if (c >= 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            extra = 1;
        }
        // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
        for (size_t k = 1; k <= extra && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        i += extra + 1;
        wide += static_cast<char16_t>(code);
    }
    return manager()->createWideString(wide.data(), static_cast<int32_t>(wide.size()));
}

// Content of a test file: a pattern that differs per file and per byte.
inline std::vector<uint8_t> contentOf(const std::string& name, int64_t size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An FNV-1a hash of the name seeds the pattern, so two names of the same size still get
    // different bytes.
    uint32_t seed = 2166136261u;
    for (char c : name)
        seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((seed >> (i % 24)) + i * 7);
    return bytes;
}

inline vlmx::IReadStream* memoryStream(const std::vector<uint8_t>& bytes) {
    // One spare byte keeps the block non-empty for a zero-length file; the deleter passed below
    // frees it with delete[] once the stream lets it go.
    auto* copy = new uint8_t[bytes.size() + 1];
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return manager()->createMemoryStream(
        copy, static_cast<int64_t>(bytes.size()), [](void* block) { delete[] static_cast<uint8_t*>(block); },
        nullptr);
}

// A subdirectory of parent with one reference.
inline vlmx::IDirectory* addDirectory(vlmx::IDirectory* parent, const std::string& name) {
    Held<vlmx::IString> text(makeName(name));
    // The caller owns the returned reference and must release it; the name is released here.
    return parent->createDirectory(text.get());
}

inline void addFile(vlmx::IDirectory* parent, const std::string& name, vlmx::IReadStream* stream) {
    Held<vlmx::IString> text(makeName(name));
    vlmx::IFile* file = parent->createFile(text.get(), stream);
    // The file's reference is dropped at once; the caller still owns the stream it passed.
    if (file)
        file->Release();
}

inline void addFile(vlmx::IDirectory* parent, const std::string& name, int64_t size) {
    Held<vlmx::IReadStream> stream(memoryStream(contentOf(name, size)));
    addFile(parent, name, stream.get());
}

inline CISOVolume* newVolume(int32_t options, int32_t sessionStart = 0) {
    return new CISOVolume(manager(), nullptr, nullptr, options, sessionStart);
}

inline std::vector<uint8_t> readAll(vlmx::IReadStream* stream) {
    // Sized from GetLength before Rewind. A failed ReadEx gives an empty vector, the same result
    // as an empty image.
    std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetLength()));
    stream->Rewind();
    if (!bytes.empty() && !stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())))
        bytes.clear();
    return bytes;
}

inline std::vector<uint8_t> imageOf(CISOVolume* volume) {
    Held<vlmx::IReadStream> image(volume->createReadStream());
    return image.get() ? readAll(image.get()) : std::vector<uint8_t>{};
}

inline uint32_t le32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// The user data of each 2336-byte CD-ROM XA sector (after its 8-byte
// subheader): the 2048-byte-sector image a reader of ISO images expects.
inline std::vector<uint8_t> userDataOfXaImage(const std::vector<uint8_t>& xa) {
    std::vector<uint8_t> plain;
    // A partial sector at the end is dropped: 4672 bytes give two sectors, so 4096 bytes of user
    // data.
    for (size_t offset = 0; offset + 2336 <= xa.size(); offset += 2336)
        plain.insert(plain.end(), xa.begin() + static_cast<long>(offset) + 8,
                     xa.begin() + static_cast<long>(offset) + 8 + 2048);
    return plain;
}

// A read stream over a file on disk, read with pread: the image reads file
// data through it without holding it in memory.
class CFileReadStream : public vlmx::CInterface_Impl<vlmx::IReadStream, 50> {
public:
    explicit CFileReadStream(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY)) {
        // If open fails, the length stays 0, so every read returns 0 without setting the error
        // flag.
        m_length = m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_END) : 0;
    }
    ~CFileReadStream() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint32_t ReadSome(void* buffer, uint32_t n) override {
        const int64_t left = m_length - m_position;
        // Clamped to the bytes left: with length 5000, position 4096 and n = 2048, count is 904.
        const auto count = static_cast<size_t>(std::min<int64_t>(n, left));
        if (count == 0)
            return 0;
        // pread takes the offset explicitly, so the descriptor's own offset, left at the end by
        // lseek, does not matter.
        const ssize_t got = ::pread(m_fd, buffer, count, m_position);
        if (got <= 0) {
            m_error = true;
            return 0;
        }
        m_position += got;
        return static_cast<uint32_t>(got);
    }
    uint32_t Read(void* buffer, uint32_t n) override {
        uint32_t done = 0;
        // pread may return less than asked, so Read loops until n bytes arrive or ReadSome gives 0
        // at the end or on an error.
        while (done < n) {
            const uint32_t got = ReadSome(static_cast<uint8_t*>(buffer) + done, n - done);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }
    bool IsEndOfStream() override { return m_position >= m_length; }
    bool HasError() override { return m_error; }
    int64_t GetPosition() override { return m_position; }
    bool reserved6() override { return false; }
    bool ReadEx(void* buffer, uint32_t n) override { return Read(buffer, n) == n; }
    bool Skip(int64_t n) override {
        // Skipping to exactly the length is allowed and leaves the stream at its end; a skip past
        // the end, or a negative one, leaves the position as it was.
        if (n < 0 || m_position + n > m_length)
            return false;
        m_position += n;
        return true;
    }
    int64_t GetLength() override { return m_length; }
    bool Rewind() override {
        m_position = 0;
        return true;
    }
    bool reserved11() override { return false; }

private:
    int m_fd;
    int64_t m_length = 0;
    int64_t m_position = 0;
    bool m_error = false;
};

}  // namespace isoVolumeTest
