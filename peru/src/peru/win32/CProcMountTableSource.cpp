/*
 * Serves this process's mount table as text and reports changes to it from a background thread.
 * startWatching opens the table and an eventfd, and a thread then polls both: a priority event on
 * the table calls the callback on that thread, and a write to the eventfd from stopWatching ends
 * the loop. The destructor calls stopWatching.
 */
#include "CProcMountTableSource.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

const char MOUNT_TABLE[] = "/proc/self/mountinfo";

} // namespace

CProcMountTableSource::~CProcMountTableSource() { stopWatching(); }

// Returns an empty string when the table can't be read, so a caller cannot tell that apart from an
// empty table.
std::string CProcMountTableSource::readMountInfo() { return readSysFile(MOUNT_TABLE).value_or(""); }

void CProcMountTableSource::startWatching(std::function<void()> changed) {
    // A second call while the thread runs is ignored, and its callback is dropped.
    if (m_thread.joinable()) return;
    const int table = ::open(sysPath(MOUNT_TABLE).c_str(), O_RDONLY | O_CLOEXEC);
    // If the table or the eventfd can't be opened, no thread starts and the caller is not told.
    if (table < 0) return;
    m_stopEvent = ::eventfd(0, EFD_CLOEXEC);
    if (m_stopEvent < 0) {
        ::close(table);
        return;
    }
    // The thread gets its own copy of the descriptor because stopWatching sets the member to -1.
    const int stopEvent = m_stopEvent;
    m_thread = std::thread([table, stopEvent, changed = std::move(changed)] {
        for (;;) {
            pollfd waits[2] = {{table, POLLPRI, 0}, {stopEvent, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (waits[1].revents) break;
            // A table that is no file of the kernel's never reports a change.
            if (waits[0].revents & POLLNVAL) break;
            // The kernel marks a changed mount table with POLLPRI and POLLERR. The callback runs
            // on this thread, so calling stopWatching from it would make the thread join itself.
            if (waits[0].revents & (POLLPRI | POLLERR)) changed();
        }
        ::close(table);
    });
}

void CProcMountTableSource::stopWatching() {
    if (!m_thread.joinable()) return;
    const uint64_t one = 1;
    if (::write(m_stopEvent, &one, sizeof one) < 0) {
        // The thread cannot be woken; it ends with the process.
        m_thread.detach();
    } else {
        m_thread.join();
    }
    ::close(m_stopEvent);
    m_stopEvent = -1;
}

} // namespace peru::win32
