// Writing a data disc's ISO image file (ISO 9660 Level 2 and Joliet) through
// the engine, as the program does it: a data project of the tree, the data
// factory's creator, the sessioned image writer and the serializer; against
// genisoimage and xorriso writing the same tree, in the same run.
//
// The tree (about 1.2 GB in 5,200 files of 1 KiB to 12 MiB below 16 top
// folders) is made once below the system's temporary folder and kept. Every
// build runs in a child process of its own, so that its wall time and its
// peak resident memory (wait4) are its own, and writes a file in the
// temporary folder; the engine syncs its file before renaming it into
// place, so each peer's file is synced too, inside its time. The counters
// give the medians of BENCH_ROUNDS (default 3) interleaved rounds after a
// warm-up round: seconds, MB/s, the peers' time over ours (above 1: ours is
// faster) and the peaks; "engine half" writes the first eight top folders
// only (half the data), to show that the peak does not grow with the data.
// A table follows on standard output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "streams/fileUrl.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/entryPoints.h"

namespace {

using vlmx::engine::THold;
namespace fs = std::filesystem;

constexpr int kTopFolders = 16;
constexpr int kFiles = 5200;

uint64_t mix(uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDULL;
    value ^= value >> 33;
    return value ^ (value >> 29);
}

int64_t sizeOf(int index) {
    const uint64_t random = mix(uint64_t(index) + 1);
    if (index % 100 == 0)
        return (int64_t{8} << 20) + int64_t(random % (4u << 20));
    if (index % 9 == 0)
        return 65536 + int64_t(random % ((2u << 20) - 65536));
    return 1024 + int64_t(random % 63488);
}

const fs::path& tree() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("vlmx-bench-image-tree-" + std::to_string(::getuid()));
        const fs::path marker = path.string() + ".complete";
        if (fs::exists(marker))
            return path;
        fs::remove_all(path);
        std::vector<char> bytes;
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = path / ("top " + std::to_string(i % kTopFolders)) /
                                  ("inner " + std::to_string(i % 7)) / ("file " + std::to_string(i) + ".dat");
            fs::create_directories(file.parent_path());
            bytes.resize(size_t(sizeOf(i)));
            for (size_t at = 0; at < bytes.size(); at += 8)
                bytes[at] = char(mix(at + uint64_t(i)));
            std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        }
        std::ofstream(marker) << "complete\n";
        return path;
    }();
    return folder;
}

vlmx::IString* text(const std::string& value) {
    return vlmx::engine::CEngineString::fromText(value.data(), static_cast<int32_t>(value.size()));
}

// Enters the folder's entries below directory, the way the walker does.
bool addFolder(vlmx::IProjectDirectory* directory, const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        THold<vlmx::IString> name(text(entry.path().filename().string()));
        if (entry.is_directory()) {
            THold<vlmx::IString> none(text("null:"));
            THold<vlmx::IProjectDirectory> child(directory->createDirectory(name.get(), none.get()));
            if (!child || !addFolder(child.get(), entry.path()))
                return false;
            continue;
        }
        THold<vlmx::IString> source(text("file://" + vlmx::engine::escapeUrlPath(entry.path().string())));
        THold<vlmx::IProjectNode> file(
            directory->createFile(name.get(), source.get(), static_cast<int64_t>(entry.file_size())));
        if (!file)
            return false;
    }
    return true;
}

// The engine's whole job: project, creator, writer, serializer.
bool writeWithEngine(int topFolders, const fs::path& target) {
    vlmx::IDataProject* project = nullptr;
    if (!VLMX_Project_CreateDataProject(vlmx::IDataProject::kId, reinterpret_cast<void**>(&project)))
        return false;
    THold<vlmx::IDataProject> heldProject(project);
    THold<vlmx::IFilesystemObject> filesystem(project->getFilesystemObject());
    for (const char* name : {"ISO9660-Level 2", "Joliet"}) {
        THold<vlmx::IString> value(text(name));
        filesystem->addName(value.get());
    }
    THold<vlmx::IProjectDirectory> root(filesystem->getRoot());
    for (int top = 0; top < topFolders; ++top) {
        const std::string name = "top " + std::to_string(top);
        THold<vlmx::IString> key(text(name));
        THold<vlmx::IString> none(text("null:"));
        THold<vlmx::IProjectDirectory> folder(root->createDirectory(key.get(), none.get()));
        if (!folder || !addFolder(folder.get(), tree() / name))
            return false;
    }
    THold<vlmx::IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
    THold<vlmx::IInterface> creator(factory->CreateCreator(project, 0));
    vlmx::ISessionedDiscImageWriter* writer = nullptr;
    vlmx::IMultiURLSerializer* serializer = nullptr;
    if (!creator ||
        !VLMX_Project_CreateSessionedDiscImageWriter(vlmx::ISessionedDiscImageWriter::kId,
                                                     reinterpret_cast<void**>(&writer)) ||
        !VLMX_Project_GetGlobalMultiURLSerializer(vlmx::IMultiURLSerializer::kId,
                                                  reinterpret_cast<void**>(&serializer)))
        return false;
    THold<vlmx::ISessionedDiscImageWriter> heldWriter(writer);
    THold<vlmx::IMultiURLSerializer> heldSerializer(serializer);
    if (!writer->SetCreator(creator.get()) || !writer->PrepareImageStreams() || !writer->PrepareForWriting())
        return false;
    THold<vlmx::IInterface> source(writer->GetSourceObject());
    THold<vlmx::IString> path(text(target.string()));
    THold<vlmx::IString> format(text("fileformat.discimage.iso"));
    return serializer->WriteSource(source.get(), path.get(), format.get(), 0);
}

bool syncFile(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
};

// body in a child process: its wall time and peak resident memory.
Run inChild(const std::function<bool()>& body) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    rusage usage{};
    Run run;
    run.ok = child > 0 && ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// A standard tool writing the tree to target, then its file synced.
bool runPeer(std::vector<std::string> command, const fs::path& target) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        std::vector<char*> argv;
        for (std::string& word : command)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           syncFile(target);
}

int64_t treeBytes() {
    int64_t bytes = 0;
    for (int i = 0; i < kFiles; ++i)
        bytes += sizeOf(i);
    return bytes;
}

// The median of the runs' seconds; the peak is the largest seen.
Run medianOf(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run median = runs[runs.size() / 2];
    for (const Run& run : runs) {
        median.ok = median.ok && run.ok;
        median.peakMiB = std::max(median.peakMiB, run.peakMiB);
    }
    return median;
}

int rounds() {
    const char* configured = std::getenv("BENCH_ROUNDS");
    const int count = configured ? std::atoi(configured) : 3;
    return count > 0 ? count : 3;
}

void writeIsoAgainstPeers(benchmark::State& state) {
    const fs::path out = fs::temp_directory_path() / ("vlmx-bench-image-out-" + std::to_string(::getpid()));
    const std::string source = tree().string();
    const auto image = [&](const char* name) { return out / name; };
    const std::vector<std::pair<const char*, std::function<bool()>>> writers{
        {"engine", [&] { return writeWithEngine(kTopFolders, image("image.iso")); }},
        {"engine half", [&] { return writeWithEngine(kTopFolders / 2, image("image.iso")); }},
        {"genisoimage",
         [&] {
             return runPeer({"genisoimage", "-quiet", "-iso-level", "2", "-J", "-joliet-long", "-o",
                             image("image.iso").string(), source},
                            image("image.iso"));
         }},
        {"xorriso",
         [&] {
             return runPeer({"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-J", "-joliet-long", "-o",
                             image("image.iso").string(), source},
                            image("image.iso"));
         }},
    };
    std::vector<std::vector<Run>> runs(writers.size());
    for (auto _ : state) {
        // A first round of each warms the page cache; interleaved rounds
        // then share the machine's load alike.
        for (int round = -1; round < rounds(); ++round) {
            for (size_t i = 0; i < writers.size(); ++i) {
                fs::remove_all(out);
                fs::create_directories(out);
                const Run run = inChild(writers[i].second);
                if (round >= 0)
                    runs[i].push_back(run);
            }
        }
        fs::remove_all(out);
        state.SetIterationTime(medianOf(runs[0]).seconds);
    }
    std::vector<Run> medians;
    for (const std::vector<Run>& each : runs)
        medians.push_back(medianOf(each));
    const Run& ours = medians[0];
    for (const Run& run : medians)
        if (!run.ok)
            state.SkipWithError("a build failed");
    const double megabytes = double(treeBytes()) / 1e6;
    state.counters["ours_s"] = ours.seconds;
    state.counters["ours_MBps"] = megabytes / ours.seconds;
    state.counters["genisoimage_ratio"] = medians[2].seconds / ours.seconds;
    state.counters["xorriso_ratio"] = medians[3].seconds / ours.seconds;
    state.counters["ours_peak_MiB"] = ours.peakMiB;
    state.counters["half_peak_MiB"] = medians[1].peakMiB;
    std::printf("\n%-12s %9s %9s %12s %10s\n", "writer", "median s", "MB/s", "time / ours", "peak MiB");
    for (size_t i = 0; i < writers.size(); ++i) {
        const double share = i == 1 ? 0.5 : 1.0;
        std::printf("%-12s %9.2f %9.1f %11.2fx %10.1f\n", writers[i].first, medians[i].seconds,
                    megabytes * share / medians[i].seconds, medians[i].seconds / ours.seconds, medians[i].peakMiB);
    }
}

BENCHMARK(writeIsoAgainstPeers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
