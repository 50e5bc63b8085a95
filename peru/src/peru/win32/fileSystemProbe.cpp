/*
 * Reads the file system values of a device node through libblkid, which is loaded with dlopen on
 * first use. blkid resolves the five entry points once. probeFileSystem checks the path, opens a
 * probe on the node below the system root, copies every name and value pair into a map, and frees
 * the probe.
 */
#include "fileSystemProbe.h"

#include <dlfcn.h>

#include <mutex>

#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

// The few entry points of libblkid's documented low-level probing API.
struct BlkidLibrary {
    using NewProbe = void *(*)(const char *);
    using DoSafeProbe = int (*)(void *);
    using NumberOfValues = int (*)(void *);
    using GetValue = int (*)(void *, int, const char **, const char **, size_t *);
    using FreeProbe = void (*)(void *);

    NewProbe newProbe = nullptr;
    DoSafeProbe doSafeProbe = nullptr;
    NumberOfValues numberOfValues = nullptr;
    GetValue getValue = nullptr;
    FreeProbe freeProbe = nullptr;

    // The library is used only when all five symbols resolve; a single missing symbol leaves it
    // unused.
    bool usable() const { return newProbe && doSafeProbe && numberOfValues && getValue && freeProbe; }
};

// Loaded once and kept for the life of the process.
const BlkidLibrary &blkid() {
    static BlkidLibrary library;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // The handle is never closed, so the function pointers stay valid for the life of the
        // process. When loading fails, every pointer stays null.
        void *handle = dlopen("libblkid.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        library.newProbe = reinterpret_cast<BlkidLibrary::NewProbe>(dlsym(handle, "blkid_new_probe_from_filename"));
        library.doSafeProbe = reinterpret_cast<BlkidLibrary::DoSafeProbe>(dlsym(handle, "blkid_do_safeprobe"));
        library.numberOfValues =
            reinterpret_cast<BlkidLibrary::NumberOfValues>(dlsym(handle, "blkid_probe_numof_values"));
        library.getValue = reinterpret_cast<BlkidLibrary::GetValue>(dlsym(handle, "blkid_probe_get_value"));
        library.freeProbe = reinterpret_cast<BlkidLibrary::FreeProbe>(dlsym(handle, "blkid_free_probe"));
    });
    return library;
}

} // namespace

std::map<std::string, std::string> probeFileSystem(const std::string &devicePath) {
    std::map<std::string, std::string> values;
    // The path must start with /dev/ and hold no "..", so it cannot climb out of /dev.
    if (devicePath.compare(0, 5, "/dev/") != 0 || devicePath.find("..") != std::string::npos) return values;
    const BlkidLibrary &library = blkid();
    if (!library.usable()) return values;
    void *probe = library.newProbe(sysPath(devicePath).c_str());
    if (!probe) return values;
    // Values are read only when the probe returns 0, meaning it found a file system. On any other
    // result the map stays empty.
    if (library.doSafeProbe(probe) == 0) {
        const int count = library.numberOfValues(probe);
        for (int i = 0; i < count; ++i) {
            const char *name = nullptr;
            const char *data = nullptr;
            size_t length = 0;
            // A value whose name or data does not come back is skipped. A name reported twice
            // keeps its last value.
            if (library.getValue(probe, i, &name, &data, &length) != 0 || !name || !data) continue;
            // The length counts the terminating zero.
            values[name] = std::string(data, length > 0 && data[length - 1] == '\0' ? length - 1 : length);
        }
    }
    // The probe is freed on every path once it has been created.
    library.freeProbe(probe);
    return values;
}

} // namespace peru::win32
