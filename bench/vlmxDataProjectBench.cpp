// Adding a folder to a data project and sizing its image, the two things the
// user waits for when a folder is dropped onto a data disc, on a generated
// tree of 100,000 files in 100 folders (sparse files of up to 100 KB).
//
// populate: the population walker (VLMX_CreatePopulateDirectory) adds the
// folder to the root of a new data project seen through its project volume,
// as the add-folder command does, against "find -printf" walking and stating
// the same tree.
// estimate: the data creator's getCreatorValue (its listener side, which the
// project volume passes the question to: the builder's volume laid out for
// the project without reading file data; ISO 9660 Level 2 and Joliet), against
// "genisoimage -iso-level 2 -J -print-size" sizing the same tree. The
// counters give both sizes in blocks.
//
// The tree is made once below the system's temporary folder and kept for
// later runs (the marker file beside it says it is complete).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "disc_filesystems/project/IP2VLayer.h"
#include "disc_filesystems/project/projectVolumes.h"
#include "peerComparison.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IDiscImageCreatorListener.h"
#include "vlmx/IEnum.h"
#include "vlmx/IISOVolume.h"
#include "vlmx/IPopulateDirectory.h"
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
        const fs::path marker = path.string() + ".complete";
        if (fs::exists(marker))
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
        std::ofstream(marker).close();
        return path;
    }();
    return folder;
}

// A data project with ISO 9660 Level 2 and Joliet, seen through a project
// volume as the data-disc pages see it, and its data creator.
class CProjectUnderTest {
public:
    CProjectUnderTest() {
        VLMX_Project_CreateDataProject(vlmx::IDataProject::kId, reinterpret_cast<void**>(&m_project));
        THold<vlmx::IFilesystemObject> filesystem(m_project->getFilesystemObject());
        for (const char* name : {"ISO9660-Level 2", "Joliet"}) {
            THold<vlmx::IString> value(text(name));
            filesystem->addName(value.get());
        }
        THold<vlmx::IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
        THold<vlmx::IInterface> creator(factory->CreateCreator(m_project, 0));
        creator->QueryInterface(vlmx::IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&m_creator));
        m_volume = createProjectVolume(nullptr);
        IP2VLayer* layer = nullptr;
        m_volume->QueryInterface(IP2VLayer::kId, reinterpret_cast<void**>(&layer));
        THold<IP2VLayer> heldLayer(layer);
        if (!m_creator || !layer || !layer->setProject(m_project))
            throw std::runtime_error("the project volume refused the project");
        m_root = m_volume->getRootDirectory();
    }
    ~CProjectUnderTest() {
        m_creator->Release();
        m_root->Release();
        m_volume->Release();
        m_project->Release();
    }
    CProjectUnderTest(const CProjectUnderTest&) = delete;
    CProjectUnderTest& operator=(const CProjectUnderTest&) = delete;

    // Adds the folder's contents to the root; false unless the walk is done.
    bool populate(const fs::path& folder) {
        THold<vlmx::IPopulateDirectory> walker(VLMX_CreatePopulateDirectory(VLMX_GetMan()));
        THold<vlmx::IString> path(text((folder / "*.*").string()));
        return walker && walker->populate(path.get(), m_root, 0, nullptr, nullptr, true) == 0;
    }
    int64_t countFiles() {
        THold<vlmx::IFilesystemObject> filesystem(m_project->getFilesystemObject());
        THold<vlmx::IProjectDirectory> root(filesystem->getRoot());
        return countBelow(root.get());
    }
    int64_t estimate() { return m_creator->getCreatorValue(0, 0); }

private:
    static int64_t countBelow(vlmx::IProjectDirectory* directory) {
        int64_t files = 0;
        THold<vlmx::IEnum> children(directory->enumerate(7));
        while (children->hasMore()) {
            vlmx::IProjectNode* node = nullptr;
            children->next(vlmx::IProjectNode::kId, reinterpret_cast<void**>(&node));
            THold<vlmx::IProjectNode> child(node);
            vlmx::IProjectDirectory* below = nullptr;
            if (child->QueryInterface(vlmx::IProjectDirectory::kId, reinterpret_cast<void**>(&below))) {
                THold<vlmx::IProjectDirectory> held(below);
                files += countBelow(below);
            } else {
                ++files;
            }
        }
        return files;
    }

    vlmx::IDataProject* m_project = nullptr;
    vlmx::IDiscImageCreatorListener* m_creator = nullptr;
    vlmx::IISOVolume* m_volume = nullptr;
    vlmx::IDirectory* m_root = nullptr;
};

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
    bool done = true;
    benchPeer::againstPeer(
        state,
        [&] {
            CProjectUnderTest project;
            done = project.populate(folder) && done;
            state.PauseTiming();
            files = project.countFiles();
            state.ResumeTiming();
        },
        [&] { runQuietly("find '" + folder.string() + "' -printf '%s %p\\n'"); }, benchPeer::wallSeconds);
    if (!done)
        state.SkipWithError("the walk did not finish");
    state.counters["files"] = static_cast<double>(files);
}

void estimateDataProject(benchmark::State& state) {
    const fs::path& folder = tree();
    CProjectUnderTest project;
    if (!project.populate(folder)) {
        state.SkipWithError("the walk did not finish");
        return;
    }
    int64_t bytes = 0;
    int64_t peer = 0;
    benchPeer::againstPeer(
        state, [&] { bytes = project.estimate(); }, [&] { peer = peerBlocks(folder); }, benchPeer::wallSeconds);
    state.counters["our_blocks"] = static_cast<double>(bytes / 2048);
    state.counters["peer_blocks"] = static_cast<double>(peer);
}

}  // namespace

BENCHMARK(populateDataProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(estimateDataProject)->Unit(benchmark::kMillisecond)->Iterations(3);
