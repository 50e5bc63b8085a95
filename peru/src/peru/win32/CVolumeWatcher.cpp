/*
 * Tracks the mount folders of volume mounts, read from the source's mount info, and reports
 * changes to them. start records the present set, then registers check as the source's callback;
 * the destructor stops watching, since that callback captures this. check computes both
 * differences under m_mutex but calls m_report only after releasing it. A report handler can
 * therefore call back into the watcher without deadlocking on the non-recursive mutex.
 */
#include "CVolumeWatcher.h"

#include <algorithm>

#include "mountTable.h"
#include "volumeMounts.h"

namespace peru::win32 {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

} // namespace

CVolumeWatcher::CVolumeWatcher(const P<IMountTableSource>& source, Report report)
    : m_source(source), m_report(std::move(report)) {}

CVolumeWatcher::~CVolumeWatcher() {
    if (m_started) m_source->stopWatching();
}

std::vector<std::string> CVolumeWatcher::readVolumes() {
    std::vector<std::string> folders;
    for (const MountEntry& mount : volumeMounts(parseMountInfo(m_source->readMountInfo()))) {
        folders.push_back(mountFolder(mount));
    }
    return folders;
}

void CVolumeWatcher::start() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_started) return;
        m_started = true;
        m_known = readVolumes();
    }
    // Registration happens outside the lock, so a callback that fires at once can take m_mutex in
    // check.
    m_source->startWatching([this] { check(); });
}

void CVolumeWatcher::check() {
    std::vector<std::string> removed, added;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::vector<std::string> now = readVolumes();
        // The root is always mounted: an empty table is one that could not be read.
        if (now.empty()) return;
        for (const std::string& folder : m_known)
            if (!contains(now, folder)) removed.push_back(folder);
        for (const std::string& folder : now)
            if (!contains(m_known, folder)) added.push_back(folder);
        m_known = now;
    }
    for (const std::string& folder : removed) m_report(folder, false);
    for (const std::string& folder : added) m_report(folder, true);
}

} // namespace peru::win32
