/*
 * Writes a file under a unique temporary name next to its target and swaps it in by rename. The
 * constructor makes the temporary file, write appends to it, and commit syncs it, closes it,
 * renames it over the target and then syncs the folder. A failed write sets m_failed, and every
 * later write and commit then fails. discard, which the destructor also runs, closes and unlinks
 * whatever temporary file is left. Because of that, commit must empty m_temporary once the rename
 * succeeds.
 */
#include "files/CReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace vlmx::engine {
namespace {

// The rename is durable once the folder is synced.
void syncFolder(const std::string& path) {
    // O_DIRECTORY makes the open fail on anything but a folder. A failed open only skips the sync,
    // and commit still answers true.
    const int descriptor = ::open(CReplacingFile::folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

// Example: "/a/b.iso" gives "/a", "/b.iso" gives "/" and "b.iso" gives ".", the folder a relative
// name resolves against.
std::string CReplacingFile::folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

CReplacingFile::CReplacingFile(std::string path) : m_path(std::move(path)) {
    // mkostemp needs a writable, NUL-terminated template ending in six X's, so the name is copied
    // into a vector. "/a/b.iso" becomes "/a/b.iso.part-XXXXXX", with the X's replaced in place.
    std::vector<char> name(m_path.begin(), m_path.end());
    const std::string suffix = ".part-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    // On failure m_temporary stays empty, so isOpen answers false and discard has nothing to
    // unlink.
    if (m_descriptor < 0)
        return;
    m_temporary = name.data();
    ::fchmod(m_descriptor, 0644);
}

CReplacingFile::~CReplacingFile() { discard(); }

bool CReplacingFile::write(const void* bytes, size_t n) {
    const auto* at = static_cast<const char*>(bytes);
    // Loops because ::write may store fewer bytes than asked. EINTR retries, and a zero or
    // negative result sets m_failed for good.
    while (!m_failed && n > 0) {
        if (m_descriptor < 0) {
            m_failed = true;
            break;
        }
        const ssize_t wrote = ::write(m_descriptor, at, n);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            m_failed = true;
            break;
        }
        at += wrote;
        n -= static_cast<size_t>(wrote);
    }
    return !m_failed;
}

bool CReplacingFile::commit() {
    if (m_descriptor < 0 || m_failed) {
        discard();
        return false;
    }
    // close runs even after a failed fsync. The descriptor is marked closed at once so discard
    // cannot close it twice. rename runs only when both succeeded.
    bool done = ::fsync(m_descriptor) == 0;
    done = ::close(m_descriptor) == 0 && done;
    m_descriptor = -1;
    done = done && ::rename(m_temporary.c_str(), m_path.c_str()) == 0;
    if (!done) {
        discard();
        return false;
    }
    // Emptied before the folder sync so the destructor's discard cannot unlink the file that now
    // holds the target name.
    m_temporary.clear();
    syncFolder(m_path);
    return true;
}

void CReplacingFile::discard() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    // Set so a write or commit after discard fails instead of using the closed descriptor.
    m_failed = true;
}

}  // namespace vlmx::engine
