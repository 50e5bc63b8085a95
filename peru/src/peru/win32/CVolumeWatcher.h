#pragma once
// Turns changes of the mount table into volume events: it remembers the
// volumes' mount points and, each time the source reports a change, reports
// the mount points that went away and then those that appeared.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "peru/P.h"
#include "peru/win32/IMountTableSource.h"

namespace peru::win32 {

class CVolumeWatcher {
public:
    // The mount point path with a final "/", and whether it appeared.
    using Report = std::function<void(const std::string& mountFolder, bool arrived)>;

    CVolumeWatcher(const P<IMountTableSource>& source, Report report);
    ~CVolumeWatcher();
    CVolumeWatcher(const CVolumeWatcher&) = delete;
    CVolumeWatcher& operator=(const CVolumeWatcher&) = delete;

    // Takes the present volumes as known and starts listening; once only.
    void start();
    // Compares the table with the known volumes and reports the difference.
    void check();

private:
    std::vector<std::string> readVolumes();

    P<IMountTableSource> m_source;
    Report m_report;
    std::mutex m_mutex; // guards the known volumes and the started flag
    std::vector<std::string> m_known;
    bool m_started = false;
};

} // namespace peru::win32
