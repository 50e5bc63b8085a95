/*
 * Opens the simulated drives of a configuration file through libsimdrive.so, which is loaded by
 * name on first need and kept for the process. openSimulatedDrives() asks the library for the
 * drive count and opens each index. It copies each drive's device, vendor, product and revision
 * text into a DriveEntry and wraps the handle in a SimdriveTransport. That transport maps the
 * library's execute outcome onto SgResult and closes the handle when destroyed. Failures to load,
 * count or open become lines of the problems text.
 */
#include "crv_spti/SimdriveTransport.h"

#include <mutex>

#include "peru/IDynamicLibrary.h"
#include "peru/IDynamicLibraryLoader.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "simdrive/simdrive.h"

namespace crvspti {
namespace {

// The entry points of libsimdrive.so; the library stays loaded for the
// rest of the process once it was needed.
struct SimdriveLibrary {
    peru::P<peru::IDynamicLibrary> library;
    decltype(&simdrive_count) count = nullptr;
    decltype(&simdrive_open) open = nullptr;
    decltype(&simdrive_device) device = nullptr;
    decltype(&simdrive_vendor) vendor = nullptr;
    decltype(&simdrive_product) product = nullptr;
    decltype(&simdrive_revision) revision = nullptr;
    decltype(&simdrive_execute) execute = nullptr;
    decltype(&simdrive_close) close = nullptr;

    // All eight entry points must be found; a library missing any of them is treated as not
    // loaded.
    bool complete() const {
        return count && open && device && vendor && product && revision && execute && close;
    }
};

template <class Function>
void bind(peru::IDynamicLibrary& library, const char* name, Function& function) {
    // The symbol is cast to the exact function type of its declaration in simdrive.h.
    function = reinterpret_cast<Function>(library.getSymbol(peru::stringFromCP(name)));
}

const SimdriveLibrary* simdriveLibrary() {
    // The load is tried once; if it failed or a symbol was missing, every later call answers null
    // without trying again.
    static SimdriveLibrary* const loaded = [] {
        // Never freed, so transports can keep a reference to it for the rest of the process.
        auto* entry = new SimdriveLibrary;
        entry->library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromCP("simdrive.dll"));
        if (!entry->library)
            return entry;
        peru::IDynamicLibrary& library = *entry->library;
        bind(library, "simdrive_count", entry->count);
        bind(library, "simdrive_open", entry->open);
        bind(library, "simdrive_device", entry->device);
        bind(library, "simdrive_vendor", entry->vendor);
        bind(library, "simdrive_product", entry->product);
        bind(library, "simdrive_revision", entry->revision);
        bind(library, "simdrive_execute", entry->execute);
        bind(library, "simdrive_close", entry->close);
        return entry;
    }();
    return loaded->complete() ? loaded : nullptr;
}

class SimdriveTransport : public ISgTransport {
public:
    SimdriveTransport(const SimdriveLibrary& library, simdrive_drive* drive) : m_library(library), m_drive(drive) {}
    ~SimdriveTransport() override { m_library.close(m_drive); }

    SgResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer, size_t length,
                     uint8_t* sense, uint32_t timeoutMs) override {
        simdrive_result outcome{};
        SgResult result;
        // A non-zero return ends the call with only that error; otherwise the outcome's own error
        // field replaces it below.
        result.error = m_library.execute(m_drive, cdb, cdbLength, static_cast<int>(direction), buffer, length, sense,
                                         timeoutMs, &outcome);
        if (result.error)
            return result;
        result.status = outcome.scsi_status;
        result.host = outcome.host_status;
        result.driver = outcome.driver_status;
        result.residual = outcome.residual;
        result.error = outcome.error;
        // The sense length is capped at kSenseSize, as in the real transport.
        result.senseLength = outcome.sense_length > kSenseSize ? kSenseSize : outcome.sense_length;
        return result;
    }

private:
    const SimdriveLibrary& m_library;
    simdrive_drive* m_drive;
};

}  // namespace

std::vector<DriveEntry> openSimulatedDrives(const std::string& configPath, std::string& problems) {
    std::vector<DriveEntry> drives;
    const SimdriveLibrary* library = simdriveLibrary();
    if (!library) {
        problems += "The simulated drives of " + configPath + " need simdrive.dll, which could not be loaded.\n";
        return drives;
    }
    char error[512] = "";
    // A negative count means the file could not be used, and the library's message in error is
    // reported.
    const int count = library->count(configPath.c_str(), error, sizeof error);
    if (count < 0) {
        problems += std::string(error) + "\n";
        return drives;
    }
    for (int index = 0; index < count; ++index) {
        simdrive_drive* drive = library->open(configPath.c_str(), index, error, sizeof error);
        // A drive that fails to open is reported and skipped, and later indices still open.
        if (!drive) {
            problems += std::string(error) + "\n";
            continue;
        }
        DriveEntry entry;
        entry.description.device = library->device(drive);
        entry.description.vendor = library->vendor(drive);
        entry.description.model = library->product(drive);
        entry.description.revision = library->revision(drive);
        // The transport now owns the handle and closes it through the library.
        entry.transport = std::make_unique<SimdriveTransport>(*library, drive);
        drives.push_back(std::move(entry));
    }
    return drives;
}

}  // namespace crvspti
