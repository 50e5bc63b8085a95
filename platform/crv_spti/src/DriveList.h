#pragma once
// The process-wide drives behind the ASPI emulation, adapter i being drive i.
// They are found on first use (from the configuration, or as a caller
// installed them) and found again when the extended search is switched.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Drive.h"

namespace crvspti {

class DriveList {
public:
    static DriveList& instance();

    size_t count();
    // Null for an adapter number without a drive.
    std::shared_ptr<Drive> drive(size_t adapter);

    void setExtendedSearch(bool extended);
    void install(std::vector<DriveEntry> drives);
    void reset();
    std::string problems();

private:
    void loadLocked();

    std::mutex m_lock;  // guards every member below
    std::vector<std::shared_ptr<Drive>> m_drives;
    bool m_loaded = false;
    bool m_installed = false;
    bool m_extendedSearch = false;
    std::string m_problems;
};

}  // namespace crvspti
