/*
 * Wraps a POSIX file descriptor kept in m_hFile behind the CFile interface. Open turns the UTF-16
 * path into UTF-8 and CFile mode bits into open() flags. Read and Write loop until the whole count
 * is moved. Failing system calls go through fail, which maps errno with OsErrorToException and
 * throws a heap-allocated CFileException. Close reports errors this way, while Abort and the
 * destructor close without throwing.
 */
#include <mfc/afxwin.h>

#include <win32/win32core.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

std::string nativePathOf(LPCWSTR path) { return win32core::utf8Of(path); }

int openFlagsOf(UINT flags) {
    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    int native = O_CLOEXEC;
    // The low two bits choose access; any value other than modeWrite or modeReadWrite opens for
    // reading only.
    switch (flags & 3) {
    case CFile::modeWrite: native |= O_WRONLY; break;
    case CFile::modeReadWrite: native |= O_RDWR; break;
    default: native |= O_RDONLY; break;
    }
    // modeCreate truncates unless modeNoTruncate is also given; modeNoTruncate without modeCreate
    // changes nothing.
    if (flags & CFile::modeCreate) native |= (flags & CFile::modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
    return native;
}

} // namespace

CFile::CFile(LPCWSTR fileName, UINT openFlags) {
    CFileException error;
    // The exception is thrown by pointer, carrying the cause and errno that Open reported plus the
    // name.
    if (!Open(fileName, openFlags, &error)) throw new CFileException(error.m_cause, error.m_lOsError, fileName);
}

CFile::~CFile() {
    if (m_hFile != hFileNull) Abort();
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
    // Opening an object that is already open, or opening with a null or empty name, reports
    // badPath with OS error -1.
    if (m_hFile != hFileNull || !fileName || !*fileName) {
        if (error) *error = CFileException(CFileException::badPath, -1, fileName);
        return FALSE;
    }
    // New files ask for mode 0666, which the process umask narrows.
    const int fd = ::open(nativePathOf(fileName).c_str(), openFlagsOf(openFlags), 0666);
    if (fd < 0) {
        if (error) *error = CFileException(CFileException::OsErrorToException(errno), errno, fileName);
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = fileName;
    return TRUE;
}

void CFile::fail(int osError) const {
    throw new CFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count) {
    UINT done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_hFile, static_cast<char*>(buffer) + done, count - done);
        // Interrupted calls are retried, so EINTR never reaches the caller.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(errno);
        // End of file stops the loop, so a short count means the file ended.
        if (got == 0) break;
        done += static_cast<UINT>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    UINT done = 0;
    while (done < count) {
        const ssize_t written = ::write(m_hFile, static_cast<const char*>(buffer) + done, count - done);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes is reported as ENOSPC so the loop cannot spin forever.
        if (written <= 0) fail(written < 0 ? errno : ENOSPC);
        done += static_cast<UINT>(written);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // Any from value other than end or current seeks from the start.
    const int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    const off_t position = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0) fail(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const {
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0) fail(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
    struct stat status {};
    if (::fstat(m_hFile, &status) != 0) fail(errno);
    return static_cast<ULONGLONG>(status.st_size);
}

void CFile::SetLength(ULONGLONG length) {
    if (::ftruncate(m_hFile, static_cast<off_t>(length)) != 0) fail(errno);
}

void CFile::Flush() {
    // EINVAL is ignored because descriptors such as pipes do not support fsync; a closed file is a
    // no-op.
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL) fail(errno);
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    const int fd = m_hFile;
    // The handle is cleared before close, so even when fail throws, the object counts as closed
    // and the destructor will not close the descriptor again.
    m_hFile = hFileNull;
    m_strFileName.Empty();
    if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    ::close(m_hFile);
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    const int slash = m_strFileName.ReverseFind(u'/');
    // Only the part after the last '/' is kept: "dir/a.txt" gives "a.txt".
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Remove(LPCWSTR fileName) {
    if (::unlink(nativePathOf(fileName).c_str()) != 0) {
        throw new CFileException(CFileException::OsErrorToException(errno), errno, fileName);
    }
}

void CFile::Rename(LPCWSTR oldName, LPCWSTR newName) {
    if (::rename(nativePathOf(oldName).c_str(), nativePathOf(newName).c_str()) != 0) {
        // The exception names the old path.
        throw new CFileException(CFileException::OsErrorToException(errno), errno, oldName);
    }
}
