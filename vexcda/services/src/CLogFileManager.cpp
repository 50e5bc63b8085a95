#include "vexcda/services/CLogFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "vexcda/services/textConversion.h"

namespace {

CString crashFileName(int kind, int number) {
    CString text;
    text.Format(kind == CLogFileManager::KIND_CRASH_LOG ? u"crashlog_%04d.txt" : u"crashreport_%04d.xml", number);
    return text;
}

bool nameTaken(const CString& path) {
    struct stat status;
    return ::lstat(ToUtf8(path).c_str(), &status) == 0 || errno != ENOENT;
}

// Creates the file only when no file of that name exists yet.
bool createExclusive(const CString& path) {
    const int descriptor = ::open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

// Crash logs and reports of this process are numbered one at a time.
std::mutex crashNumberLock;

} // namespace

CLogFileManager::CLogFileManager(const CString& logFolder) : m_folder(logFolder) {
    if (!m_folder.IsEmpty() && m_folder[m_folder.GetLength() - 1] != u'/') m_folder += u'/';
}

int CLogFileManager::FindFreeCrashNumber(const CString& folder) {
    for (int number = 1; number <= HIGHEST_CRASH_NUMBER; ++number) {
        if (!nameTaken(folder + crashFileName(KIND_CRASH_LOG, number)) &&
            !nameTaken(folder + crashFileName(KIND_CRASH_REPORT, number))) {
            return number;
        }
    }
    return 0;
}

CFile* CLogFileManager::open(int kind, CString* path) const {
    if (m_folder.IsEmpty()) return nullptr;
    std::error_code ignored;
    std::filesystem::create_directories(ToUtf8(m_folder), ignored);
    CString filePath;
    if (kind == KIND_CRASH_LOG || kind == KIND_CRASH_REPORT) {
        // Another process may take the number between the count and the
        // creation, under either name: count again then.
        std::lock_guard guard(crashNumberLock);
        for (;;) {
            const int number = FindFreeCrashNumber(m_folder);
            if (number == 0) return nullptr;
            filePath = m_folder + crashFileName(kind, number);
            if (!createExclusive(filePath)) {
                if (errno != EEXIST) return nullptr;
                continue;
            }
            const int other = kind == KIND_CRASH_LOG ? KIND_CRASH_REPORT : KIND_CRASH_LOG;
            if (!nameTaken(m_folder + crashFileName(other, number))) break;
            ::unlink(ToUtf8(filePath).c_str());
        }
    } else {
        filePath = m_folder + u"temp-log_0001.xml";
        // The file is replaced, never a file a link in its place points to.
        struct stat status;
        if (::lstat(ToUtf8(filePath).c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            ::unlink(ToUtf8(filePath).c_str());
        }
    }
    auto file = std::make_unique<CFile>();
    if (!file->Open(filePath, CFile::modeCreate | CFile::modeWrite)) return nullptr;
    if (path) *path = filePath;
    return file.release();
}
