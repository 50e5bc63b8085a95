// Building ISO images with the disc file-system builder, side by side with
// genisoimage on the same generated trees in the same run.
//
// sideBySide/<tree> builds each tree with our builder and with genisoimage
// (interleaved rounds after one warm-up round of each, output to /dev/null),
// every build in a child process of its own, so that its time and its peak
// resident memory (getrusage through wait4) are its own. The counters give
// the medians, the ratio of genisoimage's time to ours (above 1: ours is
// faster) and both peaks; a table with the peer's command follows on
// standard output.
//   (a) "mixed":  about 2 GB in 10,165 files of 1 KiB to 12 MiB
//   (b) "small":  50,000 files of up to 8 KiB in 100 nested folders
//   (c) "tiny":   200,000 files of up to 255 bytes in 200 nested folders
// Level 2 + Joliet (0xA) against "genisoimage -iso-level 2 -J", and with
// UDF 2.01 (0x40A) against the same with "-udf".
//
// buildImageFromFolder builds one folder (BENCH_TREE, default tree (b)) with
// the options in BENCH_OPTIONS (hex, default 0xA) in this process.
//
// Files are read through the engine's own file stream (opened only while
// they are read, so no descriptor is held per file), made by its factory
// from the path, as the engine makes it for a source's "file" URL. A build
// fails when a file cannot be added or when the files and bytes the volume
// holds differ from the tree's. BENCH_ROUNDS (default 5) sets the rounds per tree; the
// trees are made below BENCH_TREES (default the system's temporary folder)
// once and kept there for later runs, checked by the manifest beside each.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "disc_filesystems/iso/CISOFilesystem.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "streams/streamFactories.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IFile.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace {

namespace fsys = std::filesystem;

constexpr int32_t kLevel2Joliet = 0x0A;
constexpr int32_t kUdf201 = 0x400;

// ---------------------------------------------------------------------------
// Generated trees

// Files, bytes and folders of a tree as generated (or as found by a walk).
struct STreeCount {
    int64_t files = 0;
    int64_t bytes = 0;
    int64_t folders = 0;
};

struct STreeSpec {
    const char* name;
    int topFolders;
    int innerFolders;
    int64_t files;
    // The size of file index, given a pseudo-random value.
    int64_t (*sizeOf)(int64_t index, uint64_t random);
};

uint64_t mix(uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDULL;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ULL;
    return value ^ (value >> 33);
}

int64_t mixedSize(int64_t index, uint64_t random) {
    if (index % 200 == 0)
        return (int64_t{8} << 20) + int64_t(random % (4u << 20));
    if (index % 9 == 0)
        return 65536 + int64_t(random % ((2u << 20) - 65536));
    return 1024 + int64_t(random % 63488);
}

int64_t smallSize(int64_t, uint64_t random) { return int64_t(random % 8281); }
int64_t tinySize(int64_t, uint64_t random) { return int64_t(random % 256); }

const STreeSpec kMixed{"mixed", 19, 5, 10165, &mixedSize};
const STreeSpec kSmall{"small", 10, 10, 50000, &smallSize};
const STreeSpec kTiny{"tiny", 20, 10, 200000, &tinySize};

fsys::path treesFolder() {
    const char* configured = std::getenv("BENCH_TREES");
    return configured && *configured ? fsys::path(configured) : fsys::temp_directory_path();
}

std::string manifestOf(const STreeCount& count) {
    return "v1 " + std::to_string(count.files) + " " + std::to_string(count.bytes) + " " +
           std::to_string(count.folders);
}

// Writes the tree of spec below root; answers what it wrote.
STreeCount generate(const STreeSpec& spec, const fsys::path& root) {
    std::vector<char> pattern(size_t{16} << 20);
    for (size_t i = 0; i < pattern.size(); i += 8) {
        const uint64_t word = mix(i);
        std::memcpy(&pattern[i], &word, 8);
    }
    STreeCount count;
    const int64_t folders = int64_t{spec.topFolders} * spec.innerFolders;
    for (int64_t index = 0; index < spec.files; ++index) {
        const int64_t leaf = index % folders;
        const fsys::path folder = root / ("folder " + std::to_string(leaf / spec.innerFolders)) /
                                  ("part " + std::to_string(leaf % spec.innerFolders));
        if (index < folders)
            fsys::create_directories(folder);
        const int64_t size = spec.sizeOf(index, mix(uint64_t(index) + 1));
        char name[40];
        std::snprintf(name, sizeof name, "report %06" PRId64 ".dat", index);
        const int fd = ::open((folder / name).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot write " + (folder / name).string());
        const size_t offset = size_t(mix(uint64_t(index)) % (pattern.size() / 2));
        for (int64_t done = 0; done < size;) {
            const size_t piece = size_t(std::min<int64_t>(size - done, int64_t(pattern.size() / 2)));
            if (::write(fd, pattern.data() + offset, piece) != ssize_t(piece)) {
                ::close(fd);
                throw std::runtime_error("cannot write " + (folder / name).string());
            }
            done += int64_t(piece);
        }
        ::close(fd);
        ++count.files;
        count.bytes += size;
    }
    count.folders = folders + spec.topFolders;
    return count;
}

struct SGeneratedTree {
    fsys::path path;
    STreeCount count;
};

// The tree of spec, made unless a complete one with its manifest is there.
const SGeneratedTree& generatedTree(const STreeSpec& spec) {
    static std::map<const STreeSpec*, SGeneratedTree> trees;
    const auto known = trees.find(&spec);
    if (known != trees.end())
        return known->second;
    SGeneratedTree tree;
    tree.path = treesFolder() / (std::string("bench_build_image_") + spec.name);
    const fsys::path manifest = tree.path.string() + ".manifest";
    std::string recorded;
    if (std::ifstream in(manifest); in)
        std::getline(in, recorded);
    STreeCount count;
    if (std::sscanf(recorded.c_str(), "v1 %" SCNd64 " %" SCNd64 " %" SCNd64, &count.files, &count.bytes,
                    &count.folders) != 3 ||
        count.files != spec.files || !fsys::is_directory(tree.path)) {
        std::fprintf(stderr, "making tree %s in %s ...\n", spec.name, tree.path.c_str());
        fsys::remove(manifest);
        fsys::remove_all(tree.path);
        count = generate(spec, tree.path);
        std::ofstream(manifest) << manifestOf(count) << "\n";
    }
    tree.count = count;
    return trees.emplace(&spec, tree).first->second;
}

// ---------------------------------------------------------------------------
// Our build

void release(vlmx::IInterface* object) {
    if (object)
        object->Release();
}

// A folder's entries: name and whether it is a folder (d_type; lstat where
// the file system does not tell), "." and ".." left out.
struct SEntry {
    std::string name;
    bool folder;
};

bool listFolder(const std::string& path, std::vector<SEntry>& entries) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return false;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::lstat((path + "/" + name).c_str(), &info) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR || type == DT_REG)
            entries.push_back({name, type == DT_DIR});
    }
    ::closedir(folder);
    return true;
}

// Adds the folder's tree below target; false at the first entry that cannot
// be added. count gets what was added.
bool addFolder(vlmx::IManager* manager, vlmx::IDirectory* target, const std::string& folder, STreeCount& count) {
    std::vector<SEntry> entries;
    if (!listFolder(folder, entries)) {
        std::fprintf(stderr, "could not list %s\n", folder.c_str());
        return false;
    }
    std::string path = folder + "/";
    const size_t folderLength = path.size();
    for (const SEntry& entry : entries) {
        path.resize(folderLength);
        path += entry.name;
        vlmx::IString* name = manager->createString(entry.name.c_str(), static_cast<int32_t>(entry.name.size()));
        bool added = false;
        if (entry.folder) {
            vlmx::IDirectory* sub = name ? target->createDirectory(name) : nullptr;
            added = sub && addFolder(manager, sub, path, count);
            release(sub);
            ++count.folders;
        } else {
            vlmx::IReadStream* data = vlmx::engine::createFileReadStream(path.c_str(), nullptr);
            vlmx::IFile* file = data && name ? target->createFile(name, data) : nullptr;
            added = file != nullptr;
            if (added) {
                ++count.files;
                count.bytes += data->GetLength();
            }
            release(file);
            release(data);
        }
        release(name);
        if (!added) {
            std::fprintf(stderr, "could not add %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// Builds the image of folder with options and writes it to fd. Fails (with
// a line on standard error) when a file cannot be added, when the volume
// holds other files or bytes than the walk added (or expected, when given),
// or when the image cannot be read whole. out gets the walk's count.
bool buildImage(const fsys::path& folder, int32_t options, int fd, const STreeCount* expected,
                STreeCount& out) {
    vlmx::IManager* manager = VLMX_GetMan();
    auto* fileSystem = new CISOFilesystem(manager, options);
    vlmx::IVolume* volume = fileSystem->createVolume(nullptr);
    fileSystem->Release();
    if (!volume)
        return false;
    vlmx::IDirectory* root = volume->getRootDirectory();
    STreeCount count;
    bool built = addFolder(manager, root, folder.string(), count);
    root->Release();
    out = count;
    if (built && expected && (count.files != expected->files || count.bytes != expected->bytes)) {
        std::fprintf(stderr, "the walk added %" PRId64 " files of %" PRId64 " bytes of %" PRId64 " and %" PRId64 "\n",
                     count.files, count.bytes, expected->files, expected->bytes);
        built = false;
    }
    const CISOVolume* iso = CISOVolume::fromInterface(volume);
    if (built && (iso->getFileCount() != count.files || iso->getFileBytes() < count.bytes)) {
        std::fprintf(stderr, "the volume holds %d files of %" PRId64 " bytes, not %" PRId64 "\n",
                     iso->getFileCount(), iso->getFileBytes(), count.files);
        built = false;
    }
    vlmx::IReadStream* image = built && volume->prepare(0) ? volume->createReadStream() : nullptr;
    built = image != nullptr;
    int64_t written = 0;
    if (image) {
        std::vector<char> buffer(size_t{1} << 20);
        while (const uint32_t got = image->ReadSome(buffer.data(), static_cast<uint32_t>(buffer.size()))) {
            if (::write(fd, buffer.data(), got) != ssize_t(got))
                break;
            written += got;
        }
        built = !image->HasError() && written == image->GetLength() && written >= count.bytes;
        if (!built)
            std::fprintf(stderr, "the image stopped after %" PRId64 " of %" PRId64 " bytes\n", written,
                         image->GetLength());
        image->Release();
    }
    volume->Release();
    return built;
}

// ---------------------------------------------------------------------------
// Side by side in child processes

struct SRun {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
};

// Waits for the child and gives its time since start and its peak.
SRun finish(pid_t child, std::chrono::steady_clock::time_point start) {
    SRun run;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

SRun runOurs(const SGeneratedTree& tree, int32_t options) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        STreeCount count;
        const bool built = fd >= 0 && buildImage(tree.path, options, fd, &tree.count, count);
        std::fflush(stderr);
        ::_exit(built ? 0 : 1);
    }
    return child < 0 ? SRun{} : finish(child, start);
}

std::vector<std::string> peerCommand(const SGeneratedTree& tree, bool udf) {
    std::vector<std::string> command = {"genisoimage", "-quiet", "-iso-level", "2", "-J"};
    if (udf)
        command.push_back("-udf");
    command.insert(command.end(), {"-o", "/dev/null", tree.path.string()});
    return command;
}

SRun runPeer(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    return child < 0 ? SRun{} : finish(child, start);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int rounds() {
    const char* text = std::getenv("BENCH_ROUNDS");
    const int value = text ? std::atoi(text) : 5;
    return std::max(1, value);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// The medians of every tree measured so far, for the table at the end.
struct SResult {
    std::string tree;
    std::string peer;
    double ours = 0;
    double peerSeconds = 0;
    double oursPeak = 0;
    double peerPeak = 0;
};

std::vector<SResult>& results() {
    static std::vector<SResult> all;
    return all;
}

void printTable() {
    std::printf("\n%-28s %9s %9s %7s %10s %10s %7s\n", "tree", "ours s", "peer s", "ratio", "ours MiB", "peer MiB",
                "memory");
    for (const SResult& r : results()) {
        std::printf("%-28s %9.3f %9.3f %6.2fx %10.1f %10.1f %6.2fx\n", r.tree.c_str(), r.ours, r.peerSeconds,
                    r.peerSeconds / r.ours, r.oursPeak, r.peerPeak, r.oursPeak / r.peerPeak);
    }
    for (const SResult& r : results())
        std::printf("peer of %s: %s\n", r.tree.c_str(), r.peer.c_str());
    // Cost linear in the number of files: four times the files of (b) in
    // (c), each with UDF.
    const auto udfTime = [](const char* tree) {
        for (const SResult& r : results()) {
            if (r.tree == std::string(tree) + " + UDF 2.01")
                return r.ours;
        }
        return 0.0;
    };
    if (udfTime("small") > 0 && udfTime("tiny") > 0)
        std::printf("tiny / small with UDF 2.01: %.2f (200,000 against 50,000 files)\n",
                    udfTime("tiny") / udfTime("small"));
    std::fflush(stdout);
}

void sideBySide(benchmark::State& state, const STreeSpec* spec, int32_t options) {
    const SGeneratedTree& tree = generatedTree(*spec);
    const bool udf = (options & 0x1F80) != 0;
    const std::vector<std::string> command = peerCommand(tree, udf);
    std::vector<double> ours, oursPeak, peer, peerPeak;
    for (auto _ : state) {
        // One round of each warms the cache and is not counted.
        if (!runOurs(tree, options).ok || !runPeer(command).ok) {
            state.SkipWithError("a build failed");
            return;
        }
        for (int round = 0; round < rounds(); ++round) {
            const bool oursFirst = round % 2 == 0;
            SRun first = oursFirst ? runOurs(tree, options) : runPeer(command);
            SRun second = oursFirst ? runPeer(command) : runOurs(tree, options);
            const SRun& our = oursFirst ? first : second;
            const SRun& their = oursFirst ? second : first;
            if (!our.ok || !their.ok) {
                state.SkipWithError(our.ok ? "genisoimage failed" : "our build failed");
                return;
            }
            ours.push_back(our.seconds);
            oursPeak.push_back(our.peakMiB);
            peer.push_back(their.seconds);
            peerPeak.push_back(their.peakMiB);
        }
    }
    SResult result{std::string(spec->name) + (udf ? " + UDF 2.01" : ""), joined(command), median(ours),
                   median(peer), median(oursPeak), median(peerPeak)};
    state.counters["files"] = double(tree.count.files);
    state.counters["ours_s"] = result.ours;
    state.counters["peer_s"] = result.peerSeconds;
    state.counters["ratio"] = result.peerSeconds / result.ours;
    state.counters["files_per_s"] = double(tree.count.files) / result.ours;
    state.counters["ours_MiB"] = result.oursPeak;
    state.counters["peer_MiB"] = result.peerPeak;
    state.counters["memory_ratio"] = result.oursPeak / result.peerPeak;
    results().push_back(result);
    printTable();
}

// ---------------------------------------------------------------------------
// One folder in this process

void buildImageFromFolder(benchmark::State& state) {
    const char* folderText = std::getenv("BENCH_TREE");
    const char* optionText = std::getenv("BENCH_OPTIONS");
    const bool own = folderText && *folderText;
    const fsys::path folder = own ? fsys::path(folderText) : generatedTree(kSmall).path;
    const STreeCount* expected = own ? nullptr : &generatedTree(kSmall).count;
    const auto options = static_cast<int32_t>(optionText ? std::strtol(optionText, nullptr, 16) : kLevel2Joliet);
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    STreeCount count;
    for (auto _ : state) {
        if (!buildImage(folder, options, fd, expected, count)) {
            state.SkipWithError("the image could not be built");
            break;
        }
    }
    ::close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * count.bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * count.files);
}

}  // namespace

BENCHMARK_CAPTURE(sideBySide, a_mixed_2GB, &kMixed, kLevel2Joliet)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(sideBySide, b_small_50k, &kSmall, kLevel2Joliet)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(sideBySide, b_small_50k_udf, &kSmall, kLevel2Joliet | kUdf201)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(sideBySide, c_tiny_200k_udf, &kTiny, kLevel2Joliet | kUdf201)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(buildImageFromFolder)->Unit(benchmark::kMillisecond);
