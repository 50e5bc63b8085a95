#pragma once
// Data projects for the creator, project-file and benchmark tests: a tree
// described as a list of entries, written to a folder on disk and entered
// into a project with those files as sources.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "streams/fileUrl.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine::projectTree {

// One entry, its parents listed before it: a folder ("a/b/"), or a file
// ("a/b/c.txt") of size bytes with bytes as its content when given
// (otherwise a pattern; sparse files are made with truncate).
struct Entry {
    std::string path;
    int64_t size = 0;
    std::vector<uint8_t> bytes = {};
    bool sparse = false;
};

inline IString* text(const std::string& value) {
    return CEngineString::fromText(value.data(), static_cast<int32_t>(value.size()));
}

inline std::string fileUrlOf(const std::filesystem::path& path) { return "file://" + escapeUrlPath(path.string()); }

inline bool isFolder(const Entry& entry) { return !entry.path.empty() && entry.path.back() == '/'; }

inline void writeEntry(const std::filesystem::path& folder, const Entry& entry) {
    const std::filesystem::path path = folder / entry.path;
    if (isFolder(entry)) {
        std::filesystem::create_directories(path);
        return;
    }
    std::filesystem::create_directories(path.parent_path());
    if (entry.sparse) {
        std::ofstream(path, std::ios::binary).close();
        std::filesystem::resize_file(path, static_cast<uintmax_t>(entry.size));
        return;
    }
    std::vector<uint8_t> bytes = entry.bytes;
    if (bytes.empty()) {
        bytes.resize(static_cast<size_t>(entry.size));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 31 + entry.path.size());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// The directory of the project at a folder path ("a/b"), with a reference.
inline IProjectDirectory* directoryAt(IProjectDirectory* root, const std::string& folder) {
    root->AddRef();
    IProjectDirectory* directory = root;
    size_t start = 0;
    while (start < folder.size()) {
        const size_t slash = folder.find('/', start);
        const std::string name = folder.substr(start, slash - start);
        start = slash == std::string::npos ? folder.size() : slash + 1;
        THold<IString> key(text(name));
        THold<IProjectNode> child(directory->findChild(key.get()));
        directory->Release();
        directory = nullptr;
        if (!child || !child->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&directory)))
            return nullptr;
    }
    return directory;
}

// Enters the entry into the project: a folder with source "null:", a file
// with the file URL below folder as its source.
inline bool addEntry(IProjectDirectory* root, const std::filesystem::path& folder, const Entry& entry) {
    std::string path = entry.path;
    if (isFolder(entry))
        path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string parentPath = slash == std::string::npos ? "" : path.substr(0, slash);
    THold<IProjectDirectory> parent(directoryAt(root, parentPath));
    if (!parent)
        return false;
    THold<IString> name(text(path.substr(slash == std::string::npos ? 0 : slash + 1)));
    if (isFolder(entry)) {
        THold<IString> source(text("null:"));
        THold<IProjectDirectory> made(parent->createDirectory(name.get(), source.get()));
        return static_cast<bool>(made);
    }
    THold<IString> source(text(fileUrlOf(folder / entry.path)));
    THold<IProjectNode> made(parent->createFile(name.get(), source.get(), entry.size));
    return static_cast<bool>(made);
}

// A new data project (one reference) holding the entries, which are also
// written below folder; null when any is refused.
inline IDataProject* makeProject(const std::filesystem::path& folder, const std::vector<Entry>& entries,
                                 const std::vector<std::string>& filesystemNames, const std::string& label) {
    IDataProject* project = nullptr;
    if (!VLMX_Project_CreateDataProject(IDataProject::kId, reinterpret_cast<void**>(&project)))
        return nullptr;
    THold<IDataProject> held(project);
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    for (const std::string& name : filesystemNames) {
        THold<IString> value(text(name));
        filesystem->addName(value.get());
    }
    THold<IString> labelText(text(label));
    filesystem->setLabel(labelText.get());
    THold<IProjectDirectory> root(filesystem->getRoot());
    for (const Entry& entry : entries) {
        writeEntry(folder, entry);
        if (!addEntry(root.get(), folder, entry))
            return nullptr;
    }
    return held.release();
}

// A fresh, empty folder for one test, removed when it goes.
class CScratchFolder {
public:
    explicit CScratchFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("vlmx-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace vlmx::engine::projectTree
