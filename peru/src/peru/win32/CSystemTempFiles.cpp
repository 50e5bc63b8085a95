// The system object's temporary files, unique names and local copies. Files
// are created with O_EXCL and mode 0600, folders with mode 0700, so a name
// someone else planted (a symbolic link, a file) is never opened.

#include "peru/win32/CSystem.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <win32/winerror.h>

#include "localFileOperations.h"
#include "localPaths.h"
#include "pathText.h"
#include "peru/CArray.h"
#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMersenneTwisterRandomNumberGenerator.h"
#include "peru/CMutexLock.h"
#include "peru/CStringFormat.h"
#include "peru/CURI.h"
#include "peru/ICopyLocalProgessListener.h"
#include "peru/IStreamManager.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/win32/win32Errors.h"
#include "systemFileTexts.h"
#include "validFileNames.h"

namespace peru::win32 {

namespace {

// The number of random names createUniqueFile and createUniqueFolder try before they give up with
// an error.
constexpr int UNIQUE_NAME_ATTEMPTS = 10000;
// Bytes asked of readSome per step of makeLocalCopy; the same count sizes the buffer.
constexpr int32_t LOCAL_COPY_BUFFER = 65535;

// The process-wide generator is not thread-safe; every unique name takes
// its value under this lock.
uint32_t nextSharedRandom() {
    // A function-local static is initialised once, even when several threads make their first call
    // at the same time.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    return getGlobalObject<CMersenneTwisterRandomNumberGenerator>()->nextUInt32();
}

// The pattern's placeholders are filled in order: prefix, then the number, then suffix.
String formatName(const char* pattern, const String& prefix, uint32_t value, const String& suffix) {
    CStringFormat format{String(pattern)};
    format.doString(prefix);
    format.doInt(value, false);
    format.doString(suffix);
    return format.getText();
}

// Names become one path segment: "/" and NUL would reach other folders.
void checkNamePart(const String& part, const char* argumentName) {
    // The check runs on the UTF-16 text, so a NUL anywhere in the part rejects it. The error names
    // "createUnique" and the argument, for both files and folders.
    const std::u16string text = toWide(part);
    if (text.find(u'/') != std::u16string::npos || text.find(u'\0') != std::u16string::npos) {
        throw CInvalidArgError(String("createUnique"), String(argumentName));
    }
}

// The folder as a folder URI, so a name resolves below it and not beside it.
P<IURI> asFolder(const P<IURI>& folder) {
    // A null URI, a folder URI or an empty path comes back unchanged. Otherwise "/" is appended,
    // so "/tmp/work" becomes "/tmp/work/" and a name such as "a.txt" then resolves to
    // /tmp/work/a.txt instead of /tmp/a.txt.
    if (!folder || folder->isFolder() || folder->getPath()->isEmpty()) return folder;
    return createObject<CURI>(__FILE__, __LINE__, folder->getScheme(), folder->getPath() + "/", folder->getHost(),
                              folder->getPortText(), folder->getUserInfo(), String(null), String(null));
}

P<IURI> childOf(const P<IURI>& folder, const String& name) {
    // The reference carries only a path, so the result is that name resolved against the folder.
    const CURI reference(String(null), name, String(null), String(null), String(null), String(null), String(null));
    return createObject<CURI>(__FILE__, __LINE__, *folder, reference);
}

// Cuts at the first dot: "report.pdf" gives "report", a name without a dot comes back whole, and
// ".profile" gives "".
String baseOfName(const String& name) {
    const std::u16string text = toWide(name);
    const size_t dot = text.find(u'.');
    return dot == std::u16string::npos ? name : fromWide(text.substr(0, dot));
}

// Cuts at the last dot and keeps it: "report.pdf" gives ".pdf", and a name without a dot gives "".
String extensionOfName(const String& name) {
    const std::u16string text = toWide(name);
    const size_t dot = text.rfind(u'.');
    return dot == std::u16string::npos ? String("") : fromWide(text.substr(dot));
}

// Unlinks its path when it leaves scope, whether by a throw or an early return, unless keep()
// cleared it first; an empty path unlinks nothing.
class TempFileRemover {
public:
    explicit TempFileRemover(std::string path) : m_path(std::move(path)) {}
    ~TempFileRemover() {
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    void keep() { m_path.clear(); }

private:
    std::string m_path;
};

} // namespace

// The list is locked only to register the new file, not while it is created; deleteTempFiles later
// removes every file registered here.
P<IURI> CSystem::createTempFile(const String& prefix, const String& suffix) {
    P<IURI> uri = createUniqueFile(getTempFolder(), prefix, suffix);
    CMutexLock lock(m_mutex);
    m_tempFiles->add(uri);
    return uri;
}

// The list is copied and cleared under the mutex, and the files are deleted after it is released.
// Entries that no longer exist are skipped.
void CSystem::deleteTempFiles() {
    std::vector<P<IURI>> files;
    {
        CMutexLock lock(m_mutex);
        for (int i = 0; i < m_tempFiles->getSize(); ++i) {
            files.emplace_back(dynamic_cast<IURI*>(m_tempFiles->get(i)));
        }
        m_tempFiles->clear();
    }
    for (const P<IURI>& uri : files) {
        if (uri && exists(uri)) deleteFile(uri);
    }
}

// O_EXCL makes the create fail when the name already exists, so a taken name is never reused. The
// descriptor is closed at once and the caller gets an empty file of mode 0600. An EEXIST moves on
// to a fresh random name; any other errno is thrown at once.
P<IURI> CSystem::createUniqueFile(const P<IURI>& folderURI, const String& prefix, const String& suffix) {
    checkNamePart(prefix, "prefix");
    checkNamePart(suffix, "suffix");
    const P<IURI> folder = asFolder(folderURI);
    if (!isFolder(folder)) createFolder(folder, false);
    const String message("Error creating unique file name. %ERRORDESC%");
    for (int attempt = 0; attempt < UNIQUE_NAME_ATTEMPTS; ++attempt) {
        const P<IURI> uri = childOf(folder, formatName("%s%08X%s", prefix, nextSharedRandom(), suffix));
        const std::string path = localPathOf(uri);
        // An empty local path means the URI does not map to a local file; that is reported as
        // ERROR_PATH_NOT_FOUND.
        if (path.empty()) throwWin32Error(ERROR_PATH_NOT_FOUND, message, folder);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            ::close(fd);
            return uri;
        }
        // Only a taken name is worth another try; any other failure repeats.
        if (errno != EEXIST) throwWin32Error(win32FileCreateErrorFromErrno(errno), message, folder);
    }
    // Reached only after UNIQUE_NAME_ATTEMPTS names were all taken.
    throwWin32Error(ERROR_FILE_EXISTS, message, folder);
}

// Unlike createTempFile, the folder is not put on the temp-file list, so deleteTempFiles leaves it
// in place.
P<IURI> CSystem::createTempFolder(const String& prefix, const String& suffix) {
    return createUniqueFolder(getTempFolder(), prefix, suffix);
}

P<IURI> CSystem::createUniqueFolder(const P<IURI>& folderURI, const String& prefix, const String& suffix) {
    checkNamePart(prefix, "prefix");
    checkNamePart(suffix, "suffix");
    const P<IURI> folder = asFolder(folderURI);
    const String message("Error creating unique folder name. %ERRORDESC%");
    try {
        // Any CException from creating the parent folders is replaced by this function's own
        // message.
        if (!isFolder(folder)) createFolders(folder, false);
    } catch (const CException&) {
        throwWin32Error(ERROR_SUCCESS, message);
    }
    for (int attempt = 0; attempt < UNIQUE_NAME_ATTEMPTS; ++attempt) {
        // The trailing "/" makes the returned URI a folder URI.
        const P<IURI> uri = childOf(folder, formatName("%s%08X%s/", prefix, nextSharedRandom(), suffix));
        const std::string path = localPathOf(uri);
        if (!path.empty() && ::mkdir(path.c_str(), 0700) == 0) return uri;
        // An EEXIST tries the next name; an empty path or any other mkdir failure ends the loop
        // and throws.
        if (path.empty() || errno != EEXIST) break;
    }
    throwWin32Error(ERROR_SUCCESS, message);
}

// A file URI is returned as a clone and nothing is copied. Other sources are read into a temporary
// file in the target folder, which is renamed to a free name once it is complete.
P<IURI> CSystem::makeLocalCopy(const P<IURI>& targetFolderURI, const P<IURI>& source,
                               ICopyLocalProgessListener* listener) {
    if (!source) return nullptr;
    if (isFileURI(source)) return source->clone();
    // This is a local generator, not the shared one, so candidates need no lock.
    CMersenneTwisterRandomNumberGenerator random;
    const P<IURI> targetFolder = asFolder(targetFolderURI);
    createFolder(targetFolder, false);

    const String itemName = source->getFileName();
    // A source without a file name gives nullptr, after the target folder was already created.
    if (itemName->isEmpty()) return nullptr;
    String name = makeValidFileNameText(itemName, String("_"));
    // "." and ".." name the folder itself or its parent, not a new file.
    if (name->isEmpty() || name == String(".") || name == String("..")) name = String("_");

    // Candidates are always built from the first name, never from an
    // earlier candidate.
    const auto nextCandidate = [&] {
        CStringFormat candidate{String("%s-%d%s")};
        candidate.doString(baseOfName(name));
        // Shifting right and taking the remainder gives a number from 0 to 99999, so "report.pdf"
        // becomes "report-<n>.pdf".
        candidate.doInt((random.nextUInt32() >> 1) % 100000, true);
        candidate.doString(extensionOfName(name));
        return childOf(targetFolder, candidate.getText());
    };
    // The existence test only picks a starting name; the final rename still handles a name taken
    // meanwhile.
    P<IURI> target = childOf(targetFolder, name);
    while (localfs::existsAnyKind(localPathOf(target))) target = nextCandidate();

    // An exception and a null result are both turned into the same CError below.
    P<IInStream> in;
    try {
        in = getStreamManager()->tryCreateInStream(source, 1);
    } catch (const CException&) {
        in = nullptr;
    }
    if (!in) {
        CStringFormat text{String("could not open in stream for local filecopy: uri: %s")};
        text.doString(source->toASCIIString());
        throw CError(text.getText());
    }
    // The bytes go to a private name first; only a complete copy takes the
    // target's name.
    const P<IURI> temp = createUniqueFile(targetFolder, String(".peru-local-"), String(""));
    // Unlinks the partial copy on a throw or a cancel.
    TempFileRemover remover(localPathOf(temp));
    P<IOutStream> out;
    try {
        out = getStreamManager()->tryCreateOutStream(temp, 0, 2, false);
    } catch (const CException&) {
        out = nullptr;
    }
    if (!out) {
        CStringFormat text{String("could not open target out stream for local filecopy: uri: %s")};
        text.doString(target->toASCIIString());
        throw CError(text.getText());
    }

    std::vector<char> buffer(LOCAL_COPY_BUFFER);
    while (!in->isEndOfStream()) {
        // A read of zero or fewer bytes before the end of the stream waits 250 ms and tries again;
        // the loop ends only when isEndOfStream is true.
        const int32_t count = in->readSome(buffer.data(), LOCAL_COPY_BUFFER);
        if (count <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            continue;
        }
        // Progress is reported before the chunk is written. A false answer cancels: nullptr is
        // returned and the remover unlinks the partial copy.
        if (listener && !listener->onCopyProgress(name, in->getPosition(), in->getSize())) return nullptr;
        out->write(buffer.data(), count);
    }
    out->close();
    in->close();
    // Someone may have taken the name meanwhile; the copy then takes another.
    while (localfs::renameNoReplace(localPathOf(temp).c_str(), localPathOf(target).c_str()) != 0) {
        // Any error other than EEXIST is thrown, and the remover then unlinks the temporary file.
        if (errno != EEXIST) throwErrnoError(errno, null, target);
        target = nextCandidate();
    }
    // After the rename the temporary name no longer holds the copy; keep stops the remover from
    // unlinking that path.
    remover.keep();
    return target;
}

} // namespace peru::win32
