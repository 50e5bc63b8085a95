/*
 * Helpers that turn ISO volumes and host folders into a common Tree of paths to bytes so tests can
 * compare them. collect and treeOf read a volume the file system opened; build adds a Tree to a
 * root directory; readFolder and writeFolder do the same on disk for the outside tools that run
 * starts. differences prints how two Trees disagree. CFakeMedium answers the session-medium
 * interface with one session stream at a fixed start sector.
 */
#pragma once
// Test support of the ISO file system: trees of volumes it opens, a medium
// with one session area, the outside ISO tools and temporary folders.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CISOVolumeTestSupport.h"
#include "outsideToolTestSupport.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CISOFilesystem.h"
#include "vlmx/ISessionMedium.h"
#include "vlmx/IVolume.h"

namespace isoFilesystemTest {

using namespace isoVolumeTest;

// Path below the root to content; directories end in '/'.
using Tree = std::map<std::string, std::vector<uint8_t>>;

// Gives an empty string when either the name or its text is null.
inline std::string textOf(vlmx::IString* name) { return name && name->getText() ? name->getText() : ""; }

// Walks the children by slot between beginUpdate and endUpdate and recurses at most 16 levels
// deep; when beginUpdate fails it returns at once without calling endUpdate. Directories get an
// empty entry ending in '/'. Files get their bytes, and a file whose stream cannot be opened gets
// the single byte 0xEE so that it never matches an empty file.
inline void collect(CISODirectory* directory, const std::string& prefix, Tree& tree, int depth = 0) {
    if (depth > 16 || !directory->beginUpdate(3))
        return;
    for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
        CISONode* child = directory->getChildAt(slot);
        // Empty slots are skipped.
        if (!child)
            continue;
        Held<vlmx::IString> name(child->getName());
        const std::string path = prefix + textOf(name.get());
        if (CISODirectory* sub = CISODirectory::fromInterface(child)) {
            tree[path + "/"] = {};
            collect(sub, path + "/", tree, depth + 1);
        } else if (CISOFile* file = CISOFile::fromInterface(child)) {
            Held<vlmx::IReadStream> data(file->openReadStream());
            tree[path] = data.get() ? readAll(data.get()) : std::vector<uint8_t>{0xEE};
        }
    }
    directory->endUpdate();
}

// The tree of a volume the file system answered.
inline Tree treeOf(vlmx::IVolume* volume) {
    Tree tree;
    if (CISOVolume* iso = CISOVolume::fromInterface(volume))
        collect(iso->getRoot(), "", tree);
    return tree;
}

// Adds the tree to a volume's root directory.
inline void build(vlmx::IDirectory* root, const Tree& tree) {
    std::map<std::string, vlmx::IDirectory*> directories{{"", root}};
    // The extra reference on root lets the final loop release every map entry the same way.
    root->AddRef();
    // std::map visits paths in sorted order, and a parent such as "a/" sorts before "a/b", so each
    // directory is added before anything inside it.
    for (const auto& [path, content] : tree) {
        const bool isDirectory = path.back() == '/';
        const std::string trimmed = isDirectory ? path.substr(0, path.size() - 1) : path;
        const size_t slash = trimmed.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
        // at() throws when a path's folder is not listed in the tree as its own entry ending in
        // '/'.
        vlmx::IDirectory* at = directories.at(parent);
        if (isDirectory) {
            directories[path] = addDirectory(at, name);
        } else {
            Held<vlmx::IReadStream> stream(memoryStream(content));
            addFile(at, name, stream.get());
        }
    }
    for (auto& [path, directory] : directories)
        directory->Release();
}

// The paths whose presence or bytes differ, for a readable failure.
inline std::string differences(const Tree& got, const Tree& expected) {
    std::string text;
    for (const auto& [path, content] : expected) {
        const auto found = got.find(path);
        if (found == got.end())
            text += "missing " + path + "\n";
        else if (found->second != content)
            text += "bytes differ " + path + " (" + std::to_string(found->second.size()) + " read, " +
                    std::to_string(content.size()) + " expected)\n";
    }
    for (const auto& [path, content] : got) {
        if (!expected.count(path))
            text += "unexpected " + path + "\n";
    }
    return text;
}

// A medium in a drive: one session area at start, holding session when set.
class CFakeMedium : public vlmx::CInterface_Impl<vlmx::ISessionMedium, vlmx::ISessionMedium::kId> {
public:
    // Takes a reference on session and releases it in the destructor; a null session means
    // hasSession is false.
    CFakeMedium(int32_t start, vlmx::IReadStream* session) : m_start(start), m_session(session) {
        if (m_session)
            m_session->AddRef();
    }
    ~CFakeMedium() override {
        if (m_session)
            m_session->Release();
    }
    bool hasSession() override { return m_session != nullptr; }
    int32_t getSessionStartSector() override { return m_start; }
    // The caller gets its own reference, or null when there is no session.
    vlmx::IReadStream* createLastSessionStream() override {
        if (m_session)
            m_session->AddRef();
        return m_session;
    }

private:
    int32_t m_start;
    vlmx::IReadStream* m_session;
};

using isoToolTest::installed;
using isoToolTest::TempFolder;

inline std::string run(const std::string& command) { return isoToolTest::run(command); }

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline Tree readFolder(const std::filesystem::path& root) {
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Paths are relative to root, and directories get a trailing '/' so the result compares
        // directly with treeOf.
        const std::string path = std::filesystem::relative(entry.path(), root).string();
        tree[entry.is_directory() ? path + "/" : path] = entry.is_directory() ? std::vector<uint8_t>{}
                                                                               : readFile(entry.path());
    }
    return tree;
}

inline void writeFolder(const std::filesystem::path& root, const Tree& tree) {
    std::filesystem::create_directories(root);
    for (const auto& [path, content] : tree) {
        // Parent folders are created first, so a file can be listed without an entry for its
        // folder; directory entries are created even when empty.
        std::filesystem::create_directories((root / path).parent_path());
        if (path.back() == '/')
            std::filesystem::create_directories(root / path);
        else
            writeFile(root / path, content);
    }
}

}  // namespace isoFilesystemTest
