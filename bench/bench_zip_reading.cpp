// Listing and reading every entry of a zip archive with the zip reader,
// against Info-ZIP "unzip -p" on the same archive in the same run: archives
// of 1,000 and 10,000 tiny files (the time per entry shows whether reading
// grows linearly with the number of entries) and one of a single 200 MB
// file. The ratio of the two times is printed as peru_vs_unzip (below 1:
// faster than unzip; unzip's time includes starting the program), in wall
// time and in CPU time (peru_vs_unzip_cpu, steadier on a busy machine). Entries
// are opened from their entry objects; the ByURI runs open them through
// their "zipfile" URIs instead.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peru/CURI.h"
#include "peru/archive/IArchiveFileObject.h"
#include "peru/archive/IArchiveInStream.h"
#include "peru/archive/zip/CZipInStream.h"
#include "peru/archive/zip/CZipReader.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

extern char** environ;

namespace {

using namespace peru;

#ifndef PERU_UNZIP
#define PERU_UNZIP "unzip"
#endif

constexpr int64_t BIG_FILE_BYTES = 200LL * 1024 * 1024;

// Writes the archives once with Python's zipfile (deflated, level 6) into a
// folder of their own, removed when the program ends.
class Archives {
public:
    Archives() {
        std::string pattern = (std::filesystem::temp_directory_path() / "peru-zip-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_folder = pattern;
    }
    ~Archives() {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    // The archive of the given kind: "tiny<count>" or "big"; empty on failure.
    std::string get(const std::string& kind) {
        const std::string path = m_folder + "/" + kind + ".zip";
        if (std::filesystem::exists(path)) return path;
        const std::string script = m_folder + "/make.py";
        std::ofstream(script) << "import sys, zipfile\n"
                                 "kind, path = sys.argv[1], sys.argv[2]\n"
                                 "z = zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=6)\n"
                                 "if kind == 'big':\n"
                                 "    info = zipfile.ZipInfo('big/data.bin')\n"
                                 "    info.compress_type = zipfile.ZIP_DEFLATED\n"
                                 "    with z.open(info, 'w', force_zip64=True) as out:\n"
                                 "        written, line = 0, 0\n"
                                 "        while written < "
                              << BIG_FILE_BYTES
                              << ":\n"
                                 "            block = b''.join(b'%09d %08x a line of the big file\\n' % (i, (i * 2654435761) "
                                 "& 0xffffffff) for i in range(line, line + 20000))\n"
                                 "            block = block[:"
                              << BIG_FILE_BYTES
                              << " - written]\n"
                                 "            out.write(block)\n"
                                 "            written += len(block)\n"
                                 "            line += 20000\n"
                                 "else:\n"
                                 "    for i in range(int(kind[4:])):\n"
                                 "        z.writestr('dir%03d/file%05d.txt' % (i // 100, i), 'tiny file %d\\n' % i * (1 + i % 4))\n"
                                 "z.close()\n";
        const std::string command = "/usr/bin/python3 '" + script + "' " + kind + " '" + path + "'";
        return std::system(command.c_str()) == 0 ? path : std::string();
    }

private:
    std::string m_folder;
};

Archives& archives() {
    static Archives instance;
    return instance;
}

P<IURI> fileURI(const std::string& path) {
    return createObject<CURI>(__FILE__, __LINE__,
                              "file://" + CURI::escape(stringFromUTF8(path.c_str()), CURI::PATH_CHARS));
}

// Lists the archive (names and sizes) and reads every entry, opened from the
// entry object or through its URI; the bytes read.
int64_t readWithPeru(const std::string& path, bool byURI, int64_t& entries) {
    P<archive::zip::CZipReader> reader = createObject<archive::zip::CZipReader>(__FILE__, __LINE__);
    reader->open(fileURI(path));
    std::vector<char> buffer(64 * 1024);
    int64_t bytes = 0;
    int64_t listed = 0;
    entries = 0;
    while (reader->hasMoreElements()) {
        P<archive::IArchiveFileObject> entry(cast<archive::IArchiveFileObject>(reader->next().get()));
        listed += entry->getName()->getLength() + entry->getSize();
        if (entry->isFolder()) continue;
        P<archive::IArchiveInStream> stream =
            byURI ? reader->openEntry(entry->getURI())
                  : P<archive::IArchiveInStream>(createObject<archive::zip::CZipInStream>(__FILE__, __LINE__, entry, reader));
        for (int32_t count; (count = stream->readSome(buffer.data(), int32_t(buffer.size()))) > 0;) bytes += count;
        stream->close();
        ++entries;
    }
    benchmark::DoNotOptimize(listed);
    return bytes;
}

// The CPU time of this process so far, in seconds.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs unzip -p on the archive; false when it fails. cpuSeconds: the user
// and system time it took.
bool readWithUnzip(const std::string& path, double& cpuSeconds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = PERU_UNZIP;
    std::string option = "-p";
    std::string archive = path;
    char* argv[] = {program.data(), option.data(), archive.data(), nullptr};
    pid_t pid;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void zipReading(benchmark::State& state, const std::string& kind, bool byURI) {
    const std::string path = archives().get(kind);
    if (path.empty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    int64_t bytes = 0;
    int64_t entries = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processSeconds();
    for (auto _ : state) bytes += readWithPeru(path, byURI, entries);
    const double peruSeconds = secondsSince(start) / double(state.iterations());
    const double peruCpuSeconds = (processSeconds() - cpuStart) / double(state.iterations());
    state.SetBytesProcessed(bytes);

    // The best of a few runs, as the benchmark's own mean has warm caches too.
    double unzipSeconds = 0;
    double unzipCpuSeconds = 0;
    for (int run = 0; run < 3; ++run) {
        const auto unzipStart = std::chrono::steady_clock::now();
        double cpuSeconds = 0;
        if (!readWithUnzip(path, cpuSeconds)) {
            state.SkipWithError("unzip failed");
            return;
        }
        const double seconds = secondsSince(unzipStart);
        if (run == 0 || seconds < unzipSeconds) unzipSeconds = seconds;
        if (run == 0 || cpuSeconds < unzipCpuSeconds) unzipCpuSeconds = cpuSeconds;
    }
    state.counters["entries"] = double(entries);
    state.counters["us_per_entry"] = peruSeconds * 1e6 / double(entries);
    state.counters["unzip_ms"] = unzipSeconds * 1e3;
    state.counters["peru_vs_unzip"] = peruSeconds / unzipSeconds;
    // The same in CPU time, which a busy machine disturbs less.
    state.counters["cpu_us_per_entry"] = peruCpuSeconds * 1e6 / double(entries);
    state.counters["unzip_cpu_ms"] = unzipCpuSeconds * 1e3;
    state.counters["peru_vs_unzip_cpu"] = peruCpuSeconds / unzipCpuSeconds;
}

BENCHMARK_CAPTURE(zipReading, tiny1000, std::string("tiny1000"), false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(zipReading, tiny10000, std::string("tiny10000"), false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(zipReading, big200MB, std::string("big"), false)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same through each entry's "zipfile" URI, which costs the composing of
// the URI (the framework's URI class) on top.
BENCHMARK_CAPTURE(zipReading, tiny1000ByURI, std::string("tiny1000"), true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(zipReading, tiny10000ByURI, std::string("tiny10000"), true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
