// Speed of the registry: a burst of 1,000 value sets by one process, each of
// which reaches the hive file before it returns, against the same durability
// done by hand in the same run: the settings written as a text file of the
// same size to a temporary name and renamed over the old one, once per set
// (no fsync on either side: ours syncs in the background at most every
// 100 ms). Timed by the wall clock, since both wait for the file system.

#include <benchmark/benchmark.h>

#include <registry/registry.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "peerComparison.h"

namespace {

constexpr int BURST = 1000;

std::u16string valueName(int number) {
    std::u16string name = u"Setting";
    for (const char c : std::to_string(number)) name += char16_t(c);
    name.push_back(0);
    return name;
}

// A folder of its own for the hives, removed at the end.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-registry-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        ::setenv("PERU_REGISTRY_DIR", path.c_str(), 1);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

void registryBurst(benchmark::State& state) {
    const TempFolder folder;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != 0) {
        state.SkipWithError("no key");
        return;
    }
    const std::string peerPath = folder.path + "/peer.ini";
    DWORD round = 0; // every burst changes every value
    benchPeer::againstPeer(
        state,
        [&] {
            ++round;
            for (int i = 0; i < BURST; ++i) {
                const DWORD value = round * BURST + DWORD(i);
                RegSetValueExW(key, valueName(i).c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&value), sizeof value);
            }
        },
        [&] {
            std::string text = "[Software\\Bench]\n";
            for (int i = 0; i < BURST; ++i) {
                text += "\"Setting" + std::to_string(i) + "\"=dword:" + std::to_string(round * BURST + DWORD(i)) + "\n";
                const std::string temporary = peerPath + ".tmp";
                std::ofstream(temporary, std::ios::binary) << text;
                std::rename(temporary.c_str(), peerPath.c_str());
            }
        },
        benchPeer::wallSeconds);
    RegCloseKey(key);
}
BENCHMARK(registryBurst)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
