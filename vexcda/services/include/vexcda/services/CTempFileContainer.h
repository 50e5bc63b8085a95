#pragma once
// The temporary files of the run: each file the program hands over is
// recorded in the registry (section "TempFiles" of the product key, the
// path as value name) until it is removed again, so a run that ended early
// leaves a record the next run cleans up. The files still held when the
// container ends are deleted.

#include <mutex>
#include <set>

#include <mfc/CString.h>

#include "vexcda/services/CReferenceCounted.h"

class CTempFileContainer : public CReferenceCounted {
public:
    // One reference for the creator; keyPath is below HKEY_CURRENT_USER.
    explicit CTempFileContainer(const CString& keyPath = CString(u"Software\\Corvane\\Corvane Olvera 23\\TempFiles"));

    // Deletes the files earlier runs recorded (regular files only; a link
    // or folder under that name is left alone) and forgets their records.
    void ProcessRecordedFiles();
    // The temporary folder, kept with exactly one trailing "/" (empty stays
    // empty).
    void SetFolder(const CString& path);
    const CString& GetFolder() const { return m_folder; }

    // Holds and records the file; the container deletes it when it ends.
    void AddFile(const CString& path);
    // Forgets the file and its record; the file stays.
    void RemoveFile(const CString& path);
    bool HasFile(const CString& path) const;

protected:
    ~CTempFileContainer() override;

private:
    void record(const CString& path, bool add) const;

    mutable std::mutex m_lock;  // guards m_files
    std::set<std::u16string> m_files;
    CString m_keyPath;
    CString m_folder;
};
