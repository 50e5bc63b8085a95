#pragma once
// File types from the desktop's shared MIME-info database: the type's
// comment as description, its icon as a system image list entry, the default
// application that opens it and the perceived type of its MIME type. Answers
// are cached by extension text or path; the full list is loaded once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "peru/CObject.h"
#include "peru/IFileTypesManager.h"

namespace peru::win32 {

class CMimeDatabase;
class CFileType;

class CFileTypesManager : public CObject, public virtual IFileTypesManager {
public:
    CFileTypesManager();
    ~CFileTypesManager() override;

    bool enumerateFileTypes(const P<IFileTypeCallback>& callback, int32_t argument) override;
    P<IFileType> getFileType(const String& extension) override;
    P<IFileType> getFileTypeOf(const P<IURI>& uri) override;

    // The perceived type of a MIME type, 0 when it has none.
    static int32_t perceivedTypeOf(const CMimeDatabase& database, const std::string& mimeType);

private:
    const CMimeDatabase& database();
    bool load(const P<IFileTypeCallback>& callback, int32_t argument);
    P<CFileType> describe(const std::string& mimeType, const String& extension);

    std::unique_ptr<CMimeDatabase> m_database;
    bool m_loaded = false;
    std::vector<P<IFileType>> m_fileTypes;
    std::map<int32_t, std::vector<std::size_t>> m_groups;
    std::map<std::u16string, P<IFileType>> m_cache;
};

} // namespace peru::win32
