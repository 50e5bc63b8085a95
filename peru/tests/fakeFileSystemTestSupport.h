/*
 * CFakeFileSystem answers for one URI scheme and takes each URI path directly as a disk path, so a
 * test builds real files in a folder and drives the file-system interface over them. createCursor
 * lists a folder's entries sorted by path, and getFileObject wraps one existing path. Both hand
 * out a CFakeCursor, which reads type, size and modification time from the disk and returns fixed
 * values for the rest. Most operations append to a log the test owns, but supportsURI, the
 * volume-ID and root queries, the listener calls, getIcon and getStreamFactory do not. Registered
 * volume listeners can be fired by the test.
 */
#pragma once
// A small file system for tests over a folder on disk: it claims the URIs of
// one scheme, lists real entries, logs every call as "<name>:<operation>" and
// copies files itself only when told to.

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "peru/CConstArray.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidVolumeIDError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CObject.h"
#include "peru/CString.h"
#include "peru/CURI.h"
#include "peru/IFileSystem.h"
#include "peru/TFrailArray.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"

namespace peru::test {

// Shifts Unix-epoch microseconds to the base the cursor's times use: 25,567 days of 86,400 s each,
// times one million.
constexpr int64_t MICROS_1900_TO_1970 = 2208988800LL * 1000000LL;

// The result copies the UTF-8 data while the converted string still lives. The text is read as a C
// string, so it ends at the first zero byte.
inline std::string utf8Text(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// Drops one trailing slash so that folder and file URIs both give disk paths; a lone "/" is kept.
inline std::string pathOf(const P<IURI>& uri) {
    std::string path = utf8Text(uri->getPath());
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Listed entries; a single entry stands for getFileObject's answer.
class CFakeCursor : public CObject, public virtual IFileObjectCursor {
public:
    // path is where every disk answer comes from; uri is what getURI returns.
    struct Entry {
        std::string path;
        P<IURI> uri;
    };

    // A positioned cursor starts on its single entry, for getFileObject. A listing starts before
    // the first entry, so next() must come first.
    CFakeCursor(std::vector<Entry> entries, bool positioned)
        : m_entries(std::move(entries)), m_index(positioned ? 0 : -1) {}

    // Returns false once past the last entry. current() then throws.
    bool next() override { return ++m_index < static_cast<int>(m_entries.size()); }
    P<IFileObjectCursor> createSubCursor() override { return nullptr; }

    bool isFolder() override { return isContainer(); }
    // Asks the disk on every call, so the answers follow changes made after the listing.
    bool isFile() override { return std::filesystem::is_regular_file(current().path); }
    bool isContainer() override { return std::filesystem::is_directory(current().path); }
    bool canContainFolders() override { return isContainer(); }
    bool canContainFiles() override { return isContainer(); }
    // The path has no trailing slash, so a folder gets its plain name.
    String getName() override { return stringFromUTF8(std::filesystem::path(current().path).filename().c_str()); }
    int64_t getSize() override {
        return isFile() ? static_cast<int64_t>(std::filesystem::file_size(current().path)) : 0;
    }
    // These times are fixed values, unlike the modification time, which comes from the disk.
    int64_t getLastAccessTimeMicros() override { return 2'000'999; }
    // The file's own modification time, so that copies can be checked against it.
    int64_t getModifiedTimeMicros() override {
        // file_clock::to_sys turns the file time into system_clock time, which counts from the
        // Unix epoch in C++20; the constant then moves it to the cursor's base.
        const auto modified = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(current().path));
        return std::chrono::duration_cast<std::chrono::microseconds>(modified.time_since_epoch()).count() +
               MICROS_1900_TO_1970;
    }
    int64_t getCreatedTimeMicros() override { return 1'000'999; }
    void setCreatedTimeMicros(int64_t) override {}
    uint32_t getAttributes() override { return 0; }
    void setAttributes(uint32_t) override {}
    P<IURI> getURI() override { return current().uri; }
    P<IURI> getIcon(bool) override { return nullptr; }
    String getTypeDescription() override { return String(""); }

private:
    // at() throws std::out_of_range before the first next() on a listing and after the last entry.
    const Entry& current() const { return m_entries.at(static_cast<size_t>(m_index)); }

    std::vector<Entry> m_entries;
    int m_index;
};

class CFakeFileSystem : public CObject, public virtual IFileSystem {
public:
    // log is not owned and may be null; when it is set, it must outlive this object.
    CFakeFileSystem(std::string name, std::string scheme, std::vector<std::string>* log)
        : m_name(std::move(name)), m_scheme(std::move(scheme)), m_log(log) {}

    // When false, copyFile is still logged but the copy is left to IFileSystem's own copyFile.
    bool copies = false;

    int listenerCount() const { return m_listeners.getCount(); }
    void fireAdded(const P<IURI>& volume) {
        // The lambda runs for each registered listener and names this file system as the source.
        m_listeners.notify([&](IFileSystemVolumeListener* l) { l->onVolumeAdded(this, volume); });
    }
    void fireRemoved(const P<IURI>& volume) {
        m_listeners.notify([&](IFileSystemVolumeListener* l) { l->onVolumeRemoved(this, volume); });
    }

    // Only the scheme is checked; any path under it is claimed.
    bool supportsURI(const P<IURI>& uri) override { return uri->isScheme(stringFromUTF8(m_scheme.c_str())); }
    bool ownsVolumeID(const String& id) override { return utf8Text(id) == volumeID(); }
    // The comma operator logs the call, then returns null.
    P<IFileSystemVolume> getVolume(const P<IURI>&) override { return record("getVolume"), nullptr; }
    P<IFileSystemVolume> getVolumeByID(const String& id) override {
        record("getVolumeByID");
        // Only "<name>:volume" passes; even then the answer is null.
        if (!ownsVolumeID(id)) throw CInvalidVolumeIDError(id);
        return nullptr;
    }
    P<IConstArray> getVolumeIDs(const String&) override {
        // Holds the one ID that ownsVolumeID accepts.
        P<CConstArray> ids = CConstArray::create(__FILE__, __LINE__);
        String id = stringFromUTF8(volumeID().c_str());
        ids->add(id.get());
        return ids;
    }
    void addVolumeListener(IFileSystemVolumeListener* listener) override { m_listeners.add(listener); }
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override {
        // The P overload passes true to add, unlike the raw-pointer one; removal goes by pointer
        // either way.
        m_listeners.add(listener.get(), true);
    }
    void removeVolumeListener(IFileSystemVolumeListener* listener) override { m_listeners.remove(listener); }
    int64_t getAvailableSpace(const P<IURI>&) override { return record("getAvailableSpace"), 0; }
    P<IConstArray> getRootURIs() override {
        P<CConstArray> roots = CConstArray::create(__FILE__, __LINE__);
        // For name "a" and scheme "fake" this gives fake:/a/.
        P<IURI> root = createObject<CURI>(__FILE__, __LINE__, stringFromUTF8((m_scheme + ":/" + m_name + "/").c_str()));
        roots->add(root.get());
        return roots;
    }
    P<IConstArray> getPathURIs(const P<IURI>&) override { return record("getPathURIs"), nullptr; }
    P<IFileObjectCursor> createCursor(const P<IURI>& folder, const String&) override {
        record("createCursor");
        std::vector<CFakeCursor::Entry> entries;
        std::vector<std::filesystem::path> paths;
        // Lists the disk folder named by the URI path; a missing folder makes directory_iterator
        // throw std::filesystem::filesystem_error.
        for (const auto& item : std::filesystem::directory_iterator(pathOf(folder))) paths.push_back(item.path());
        // directory_iterator gives no fixed order, so the sort makes listings repeatable.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            std::string name = path.filename().string();
            // The trailing slash makes each folder entry's URI a folder URI; pathOf strips it
            // again.
            if (std::filesystem::is_directory(path)) name += "/";
            // The name is escaped before being resolved against folder as a relative reference.
            CURI reference(CURI::escape(stringFromUTF8(name.c_str()), CURI::PATH_CHARS));
            entries.push_back({path.string(), createObject<CURI>(__FILE__, __LINE__, *folder, reference)});
        }
        // Not positioned: the caller calls next() before reading the first entry.
        return createObject<CFakeCursor>(__FILE__, __LINE__, std::move(entries), false);
    }
    P<IFileObjectCursor> createShellCursor(const P<IURI>&) override { return record("createShellCursor"), nullptr; }
    bool isVirtualURI(const P<IURI>&) override { return record("isVirtualURI"), false; }
    P<IFileObject> getFileObject(const P<IURI>& uri) override {
        record("getFileObject");
        const std::string path = pathOf(uri);
        // Only existence is checked, so files and folders alike get a cursor.
        if (!std::filesystem::exists(path)) throw CFileNotFoundError(uri);
        return createObject<CFakeCursor>(__FILE__, __LINE__, std::vector<CFakeCursor::Entry>{{path, uri}}, true);
    }
    P<IURI> getIcon() override { return nullptr; }
    P<IStreamFactory> getStreamFactory(const P<IURI>&) override { return nullptr; }
    P<IFileInformation> getFileInformation(const P<IURI>&) override {
        record("getFileInformation");
        // Logged before throwing, so the log shows the attempt.
        throw CMethodNotImplementedError(String("CFakeFileSystem::getFileInformation"));
    }
    void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                  const P<ICopyFileProgessListener>& listener) override {
        record("copyFile");
        if (!copies) return IFileSystem::copyFile(source, target, overwrite, listener);
        // copy_file throws filesystem_error when the source is missing, or when the target exists
        // and overwrite is false.
        std::filesystem::copy_file(pathOf(source), pathOf(target),
                                   overwrite ? std::filesystem::copy_options::overwrite_existing
                                             : std::filesystem::copy_options::none);
    }
    bool deleteFile(const P<IURI>& uri, bool) override {
        record("deleteFile");
        std::error_code error;
        // The error_code overload does not throw; a missing entry or a failure gives false. remove
        // deletes only a file or an empty folder, so this and deleteFolder act the same, and the
        // bool argument is ignored.
        return std::filesystem::remove(pathOf(uri), error);
    }
    bool deleteFolder(const P<IURI>& uri, bool) override {
        record("deleteFolder");
        std::error_code error;
        return std::filesystem::remove(pathOf(uri), error);
    }
    bool deleteNonEmptyFolder(const P<IURI>& uri, bool) override {
        record("deleteNonEmptyFolder");
        std::error_code error;
        // True when at least one entry was removed; a missing path gives false.
        return std::filesystem::remove_all(pathOf(uri), error) > 0;
    }
    bool createFolder(const P<IURI>& uri, bool) override {
        record("createFolder");
        std::error_code error;
        // Creates every missing parent. A folder that already exists gives no error, so the result
        // is true.
        std::filesystem::create_directories(pathOf(uri), error);
        return !error;
    }

private:
    std::string volumeID() const { return m_name + ":volume"; }
    void record(const char* operation) {
        // Entries read "<name>:<operation>"; with a null log nothing is recorded.
        if (m_log) m_log->push_back(m_name + ":" + operation);
    }

    std::string m_name;
    std::string m_scheme;
    std::vector<std::string>* m_log;
    // The listeners that fireAdded and fireRemoved notify.
    TFrailArray<IFileSystemVolumeListener> m_listeners;
};

} // namespace peru::test
