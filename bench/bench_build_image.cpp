// Building an ISO image from a folder into a file: layout plus writing every
// byte. With BENCH_TREE=<folder> it builds from that folder, with
// BENCH_OPTIONS=<hex option word> (default 0xA, Level 2 and Joliet) with
// those volume options, so that its throughput compares with
// "genisoimage -o x.iso -J -R <folder>" and "xorriso -as mkisofs".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/iso/CISOFilesystem.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IFile.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace {

namespace fsys = std::filesystem;

// A file on disk read with pread, so that file data is never held in memory.
class CFileStream : public vlmx::CInterface_Impl<vlmx::IReadStream, 12> {
public:
    explicit CFileStream(const fsys::path& path) : m_fd(::open(path.c_str(), O_RDONLY)) {
        m_length = m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_END) : -1;
    }
    ~CFileStream() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint32_t ReadSome(void* buffer, uint32_t n) override {
        uint32_t done = 0;
        while (done < n) {
            const uint32_t got = Read(static_cast<uint8_t*>(buffer) + done, n - done);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }
    uint32_t Read(void* buffer, uint32_t n) override {
        const int64_t left = m_length - m_position;
        if (m_fd < 0 || left <= 0)
            return 0;
        const ssize_t got = ::pread(m_fd, buffer, static_cast<size_t>(std::min<int64_t>(n, left)), m_position);
        if (got <= 0) {
            m_error = true;
            return 0;
        }
        m_position += got;
        return static_cast<uint32_t>(got);
    }
    bool IsEndOfStream() override { return m_position >= m_length; }
    bool HasError() override { return m_error; }
    int64_t GetPosition() override { return m_position; }
    bool reserved6() override { return false; }
    bool ReadEx(void* buffer, uint32_t n) override {
        if (m_length - m_position < n)
            return false;
        return ReadSome(buffer, n) == n;
    }
    bool Skip(int64_t n) override {
        if (n < 0 || n > m_length - m_position)
            return false;
        m_position += n;
        return true;
    }
    int64_t GetLength() override { return m_length; }
    bool Rewind() override {
        m_position = 0;
        m_error = false;
        return true;
    }
    bool reserved11() override { return false; }

private:
    int m_fd;
    int64_t m_length = -1;
    int64_t m_position = 0;
    bool m_error = false;
};

vlmx::IString* nameOf(const fsys::path& path) {
    const std::u16string wide = path.filename().u16string();
    return VLMX_GetMan()->createWideString(wide.data(), static_cast<int32_t>(wide.size()));
}

void release(vlmx::IInterface* object) {
    if (object)
        object->Release();
}

void addFolder(vlmx::IDirectory* target, const fsys::path& folder) {
    for (const fsys::directory_entry& entry : fsys::directory_iterator(folder)) {
        vlmx::IString* name = nameOf(entry.path());
        if (entry.is_directory()) {
            vlmx::IDirectory* sub = target->createDirectory(name);
            if (sub)
                addFolder(sub, entry.path());
            release(sub);
        } else if (entry.is_regular_file()) {
            auto* data = new CFileStream(entry.path());
            release(target->createFile(name, data));
            data->Release();
        }
        release(name);
    }
}

// Builds the image of folder with options into file (through a temporary
// name); answers the image's bytes, 0 on failure.
int64_t buildImage(const fsys::path& folder, int32_t options, const fsys::path& file) {
    auto* fileSystem = new CISOFilesystem(VLMX_GetMan(), options);
    vlmx::IVolume* volume = fileSystem->createVolume(nullptr);
    fileSystem->Release();
    if (!volume)
        return 0;
    vlmx::IDirectory* root = volume->getRootDirectory();
    addFolder(root, folder);
    root->Release();
    int64_t written = 0;
    vlmx::IReadStream* image = volume->prepare(0) ? volume->createReadStream() : nullptr;
    if (image) {
        const fsys::path temporary = file.string() + ".tmp";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::vector<char> buffer(1 << 20);
        while (const uint32_t got = image->ReadSome(buffer.data(), static_cast<uint32_t>(buffer.size()))) {
            out.write(buffer.data(), got);
            written += got;
        }
        out.close();
        const bool whole = out && !image->HasError() && written == image->GetLength();
        image->Release();
        if (whole)
            fsys::rename(temporary, file);
        else
            written = 0;
    }
    volume->Release();
    return written;
}

// A small tree: 8 folders of 24 files from 1 KB to about 600 KB, made once
// and removed when the program ends.
struct GeneratedTree {
    fsys::path path = fsys::temp_directory_path() / ("bench_build_image_" + std::to_string(::getpid()));
    GeneratedTree() {
        for (int d = 0; d < 8; ++d) {
            const fsys::path folder = path / ("Folder " + std::to_string(d)) / "inner";
            fsys::create_directories(folder);
            for (int f = 0; f < 24; ++f) {
                std::vector<char> bytes(static_cast<size_t>(1000 + (f * 7919 + d * 104729) % 600000), char('a' + f));
                std::ofstream(folder / ("file number " + std::to_string(f) + ".dat"), std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        }
    }
    ~GeneratedTree() {
        std::error_code ignored;
        fsys::remove_all(path, ignored);
    }
};

const fsys::path& generatedTree() {
    static const GeneratedTree tree;
    return tree.path;
}

void buildImageFromFolder(benchmark::State& state) {
    const char* tree = std::getenv("BENCH_TREE");
    const char* optionText = std::getenv("BENCH_OPTIONS");
    const fsys::path folder = tree && *tree ? fsys::path(tree) : generatedTree();
    const auto options = static_cast<int32_t>(optionText ? std::strtol(optionText, nullptr, 16) : 0x0A);
    const fsys::path output = fsys::temp_directory_path() / ("bench_build_image_" + std::to_string(::getpid()) + ".iso");
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = buildImage(folder, options, output);
        if (bytes == 0) {
            state.SkipWithError("the image could not be built");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["image_bytes"] = static_cast<double>(bytes);
    fsys::remove(output);
}

}  // namespace

BENCHMARK(buildImageFromFolder)->Unit(benchmark::kMillisecond);
