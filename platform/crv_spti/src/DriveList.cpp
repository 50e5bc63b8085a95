/*
 * Holds the drives as shared pointers behind one mutex, and every accessor first runs
 * loadLocked(). That function searches once through openConfiguredDrives() and keeps the problems
 * text. Switching the extended search or calling reset() drops the list, so the next access
 * searches again. install() pins a given list until reset().
 */
#include "DriveList.h"

#include "crv_spti/driveDiscovery.h"
#include "crv_spti/driveList.h"
#include "peru/ILog.h"
#include "peru/ILogManager.h"
#include "peru/stringConv.h"

namespace crvspti {

DriveList& DriveList::instance() {
    static DriveList list;
    return list;
}

void DriveList::loadLocked() {
    if (m_loaded)
        return;
    // Marked loaded before the search, so a search that found nothing is not repeated until the
    // list is dropped.
    m_loaded = true;
    m_problems.clear();
    std::vector<DriveEntry> entries = openConfiguredDrives(m_extendedSearch, m_problems);
    // Adapter numbers are one byte, so drives past 255 could not be addressed.
    if (entries.size() > 255) {
        m_problems += "Only the first 255 of " + std::to_string(entries.size()) + " drives are used.\n";
        entries.resize(255);
    }
    for (DriveEntry& entry : entries)
        m_drives.push_back(std::make_shared<Drive>(std::move(entry)));
    if (!m_problems.empty())
        peru::getLogManager()->log(peru::LOG_LEVEL_ERROR, "crv_spti", peru::stringFromCP(m_problems.c_str()),
                                   peru::LOG_TIME_NOW);
}

size_t DriveList::count() {
    std::lock_guard<std::mutex> guard(m_lock);
    loadLocked();
    return m_drives.size();
}

std::shared_ptr<Drive> DriveList::drive(size_t adapter) {
    std::lock_guard<std::mutex> guard(m_lock);
    loadLocked();
    return adapter < m_drives.size() ? m_drives[adapter] : nullptr;
}

void DriveList::setExtendedSearch(bool extended) {
    // Old drives move into this local, declared before the guard, so they are destroyed after the
    // lock is released; their destructors join worker threads.
    std::vector<std::shared_ptr<Drive>> previous;
    std::lock_guard<std::mutex> guard(m_lock);
    if (extended == m_extendedSearch)
        return;
    m_extendedSearch = extended;
    // An installed list stays; only the setting is kept, for the search after reset().
    if (m_installed)
        return;
    previous.swap(m_drives);
    m_loaded = false;
}

void DriveList::install(std::vector<DriveEntry> drives) {
    std::vector<std::shared_ptr<Drive>> previous;
    std::lock_guard<std::mutex> guard(m_lock);
    previous.swap(m_drives);
    for (DriveEntry& entry : drives)
        m_drives.push_back(std::make_shared<Drive>(std::move(entry)));
    m_loaded = true;
    m_installed = true;
    m_problems.clear();
}

void DriveList::reset() {
    std::vector<std::shared_ptr<Drive>> previous;
    std::lock_guard<std::mutex> guard(m_lock);
    previous.swap(m_drives);
    m_loaded = false;
    m_installed = false;
    m_problems.clear();
}

std::string DriveList::problems() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_problems;
}

void installDrives(std::vector<DriveEntry> drives) {
    DriveList::instance().install(std::move(drives));
}

void resetDrives() {
    DriveList::instance().reset();
}

std::string lastProblems() {
    return DriveList::instance().problems();
}

}  // namespace crvspti
