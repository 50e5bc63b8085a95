#pragma once
// Test support for images read back by outside readers: a tree given as
// paths, built through the volume's engine faces; the image written to a
// file; the readers run in a private temporary folder; and trees compared by
// their shape (folders, sizes and bytes) apart from the names each name
// space records.

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CISOVolumeTestSupport.h"
#include "outsideToolTestSupport.h"

namespace udfReaderTest {

using isoVolumeTest::Held;
namespace fsys = std::filesystem;

using isoToolTest::installed;
using isoToolTest::quoted;
using isoToolTest::run;
using isoToolTest::TempFolder;

// Path below the root (UTF-8, '/' separated) to content; folders end in '/'.
using Tree = std::map<std::string, std::vector<uint8_t>>;

inline bool isFolder(const std::string& path) { return !path.empty() && path.back() == '/'; }

// The components of a path, without a trailing '/'.
inline std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The files of a built tree by path, each with the reference creation gave.
class BuiltFiles {
public:
    BuiltFiles() = default;
    BuiltFiles(BuiltFiles&& other) noexcept : m_files(std::move(other.m_files)) { other.m_files.clear(); }
    BuiltFiles(const BuiltFiles&) = delete;
    BuiltFiles& operator=(const BuiltFiles&) = delete;
    ~BuiltFiles() {
        for (auto& [path, file] : m_files) {
            if (file)
                file->Release();
        }
    }
    void add(const std::string& path, vlmx::IFile* file) { m_files[path] = file; }
    vlmx::IFile* at(const std::string& path) const { return m_files.at(path); }

private:
    std::map<std::string, vlmx::IFile*> m_files;
};

// Builds tree below root.
inline BuiltFiles buildTree(vlmx::IDirectory* root, const Tree& tree) {
    std::map<std::string, vlmx::IDirectory*> folders{{"", root}};
    BuiltFiles files;
    root->AddRef();
    for (const auto& [path, content] : tree) {
        const std::string trimmed = isFolder(path) ? path.substr(0, path.size() - 1) : path;
        const size_t slash = trimmed.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
        vlmx::IDirectory* at = folders.at(parent);
        if (isFolder(path)) {
            folders[path] = isoVolumeTest::addDirectory(at, name);
        } else {
            Held<vlmx::IReadStream> stream(isoVolumeTest::memoryStream(content));
            Held<vlmx::IString> text(isoVolumeTest::makeName(name));
            files.add(path, at->createFile(text.get(), stream.get()));
        }
    }
    for (auto& [path, folder] : folders)
        folder->Release();
    return files;
}

// Writes the composed image to path, 2048-byte sectors (the user data of
// CD-ROM XA sectors when xa is set); false when the stream fails.
inline bool writeImage(CISOVolume* volume, const fsys::path& path, bool xa = false) {
    Held<vlmx::IReadStream> image(volume->createReadStream());
    if (!image.get())
        return false;
    std::ofstream out(path, std::ios::binary);
    image->Rewind();
    const int64_t length = image->GetLength();
    const uint32_t chunk = xa ? 2336 * 64 : 2048 * 64;
    std::vector<uint8_t> buffer(chunk);
    for (int64_t done = 0; done < length;) {
        const auto n = static_cast<uint32_t>(std::min<int64_t>(chunk, length - done));
        if (!image->ReadEx(buffer.data(), n))
            return false;
        if (xa) {
            for (uint32_t offset = 0; offset + 2336 <= n; offset += 2336)
                out.write(reinterpret_cast<const char*>(buffer.data() + offset + 8), 2048);
        } else {
            out.write(reinterpret_cast<const char*>(buffer.data()), n);
        }
        done += n;
    }
    return static_cast<bool>(out);
}

inline Tree readFolder(const fsys::path& root) {
    Tree tree;
    if (!fsys::exists(root))
        return tree;
    for (const auto& entry : fsys::recursive_directory_iterator(root)) {
        const std::string path = fsys::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            tree[path + "/"] = {};
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            tree[path] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
    }
    return tree;
}

inline uint64_t hashOf(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ULL;
    for (uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ULL;
    return hash;
}

// The tree without its names: every folder as the sorted shapes of its
// children, every file as its size and a hash of its bytes.
inline std::string shapeOf(const Tree& tree, const std::string& folder = "") {
    std::multiset<std::string> children;
    for (const auto& [path, content] : tree) {
        if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
            continue;
        const std::string rest = path.substr(folder.size());
        const size_t slash = rest.find('/');
        if (slash == std::string::npos)
            children.insert("F" + std::to_string(content.size()) + ":" + std::to_string(hashOf(content)));
        else if (slash == rest.size() - 1)
            children.insert(shapeOf(tree, path));
    }
    std::string shape = "D(";
    for (const std::string& child : children)
        shape += child + ",";
    return shape + ")";
}

// UTF-16 code units of UTF-8 text.
inline size_t utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace udfReaderTest
