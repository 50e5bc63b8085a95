// Adding a folder to a data project and sizing its image, the two things the
// user waits for when a folder is dropped onto a data disc, on a generated
// tree of 100,000 files in 100 folders (sparse files of up to 100 KB).
//
// populate: the tree is walked from disk and entered into a new data
// project through the project interfaces (a directory per folder, a file
// node with its file URL and size per file), against "find -printf" walking
// and stating the same tree.
// estimate: the data creator's size estimate (its listener's
// getCreatorValue: the builder's volume laid out for the project without
// reading file data, ISO 9660 Level 2 and Joliet), against
// "genisoimage -iso-level 2 -J -print-size" sizing the same tree. The
// counters give both sizes in blocks.
//
// The tree is made once below the system's temporary folder and kept for
// later runs (its marker file says it is complete).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "peerComparison.h"
#include "streams/fileUrl.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IDiscImageCreatorListener.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/entryPoints.h"

namespace {

using vlmx::engine::THold;
namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

vlmx::IString* text(const std::string& value) {
    return vlmx::engine::CEngineString::fromText(value.data(), static_cast<int32_t>(value.size()));
}

const fs::path& tree() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("vlmx-bench-project-tree-" + std::to_string(::getuid()));
        if (fs::exists(path / "complete"))
            return path;
        fs::remove_all(path);
        for (int f = 0; f < kFolders; ++f) {
            const fs::path subfolder = path / ("folder " + std::to_string(f));
            fs::create_directories(subfolder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const fs::path file = subfolder / ("file number " + std::to_string(i) + ".dat");
                std::ofstream(file).close();
                fs::resize_file(file, static_cast<uintmax_t>((f * 7919 + i * 104729) % 100000));
            }
        }
        std::ofstream(path / "complete").close();
        return path;
    }();
    return folder;
}

// Walks the folder into the project directory; answers the files added.
int64_t populate(vlmx::IProjectDirectory* target, const fs::path& folder) {
    int64_t files = 0;
    THold<vlmx::IString> nullSource(text("null:"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        THold<vlmx::IString> name(text(entry.path().filename().string()));
        if (entry.is_directory()) {
            THold<vlmx::IProjectDirectory> directory(target->createDirectory(name.get(), nullSource.get()));
            if (directory)
                files += populate(directory.get(), entry.path());
            continue;
        }
        if (!entry.is_regular_file() || entry.path().filename() == "complete")
            continue;
        THold<vlmx::IString> source(text("file://" + vlmx::engine::escapeUrlPath(entry.path().string())));
        THold<vlmx::IProjectNode> file(
            target->createFile(name.get(), source.get(), static_cast<int64_t>(entry.file_size())));
        files += file ? 1 : 0;
    }
    return files;
}

// A new data project (one reference) with ISO 9660 Level 2 and Joliet.
vlmx::IDataProject* newProject() {
    vlmx::IDataProject* project = nullptr;
    VLMX_Project_CreateDataProject(vlmx::IDataProject::kId, reinterpret_cast<void**>(&project));
    THold<vlmx::IFilesystemObject> filesystem(project->getFilesystemObject());
    for (const char* name : {"ISO9660-Level 2", "Joliet"}) {
        THold<vlmx::IString> value(text(name));
        filesystem->addName(value.get());
    }
    return project;
}

int runQuietly(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

int64_t peerBlocks(const fs::path& folder) {
    const std::string command = "genisoimage -quiet -iso-level 2 -J -print-size '" + folder.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    long long blocks = -1;
    if (pipe) {
        if (std::fscanf(pipe, "%lld", &blocks) != 1)
            blocks = -1;
        ::pclose(pipe);
    }
    return blocks;
}

void populateDataProject(benchmark::State& state) {
    const fs::path& folder = tree();
    int64_t files = 0;
    benchPeer::againstPeer(
        state,
        [&] {
            THold<vlmx::IDataProject> project(newProject());
            THold<vlmx::IFilesystemObject> filesystem(project->getFilesystemObject());
            THold<vlmx::IProjectDirectory> root(filesystem->getRoot());
            files = populate(root.get(), folder);
        },
        [&] { runQuietly("find '" + folder.string() + "' -printf '%s %p\\n'"); }, benchPeer::wallSeconds);
    state.counters["files"] = static_cast<double>(files);
}

void estimateDataProject(benchmark::State& state) {
    const fs::path& folder = tree();
    THold<vlmx::IDataProject> project(newProject());
    {
        THold<vlmx::IFilesystemObject> filesystem(project->getFilesystemObject());
        THold<vlmx::IProjectDirectory> root(filesystem->getRoot());
        populate(root.get(), folder);
    }
    THold<vlmx::IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
    THold<vlmx::IInterface> creator(factory->CreateCreator(project.get(), 0));
    vlmx::IDiscImageCreatorListener* listener = nullptr;
    creator->QueryInterface(vlmx::IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&listener));
    THold<vlmx::IDiscImageCreatorListener> held(listener);
    int64_t bytes = 0;
    int64_t peer = 0;
    benchPeer::againstPeer(
        state, [&] { bytes = listener->getCreatorValue(0, 0); }, [&] { peer = peerBlocks(folder); },
        benchPeer::wallSeconds);
    state.counters["our_blocks"] = static_cast<double>(bytes / 2048);
    state.counters["peer_blocks"] = static_cast<double>(peer);
}

}  // namespace

BENCHMARK(populateDataProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(estimateDataProject)->Unit(benchmark::kMillisecond)->Iterations(3);
