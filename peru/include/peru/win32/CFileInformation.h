#pragma once
// What a local file says about itself, read once when the object is built:
// the texts and fixed version of a Windows executable's version resource
// (empty and null for every other file), its size and its times.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IFileInformation.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/win32/CFileVersion.h"

namespace peru::win32 {

class CFileInformation : public CObject, public virtual IFileInformation {
public:
    // CFileNotFoundError when the file does not exist.
    explicit CFileInformation(const P<IURI> &uri);

    String getCompanyName() const override;
    String getLegalCopyright() const override;
    String getLegalTrademarks() const override;
    String getOriginalFilename() const override;
    String getProductName() const override;
    String getProductVersion() const override;
    String getFileDescription() const override;
    String getInternalName() const override;
    bool hasFileVersion() const override;
    P<CVersion> getFileVersion() const override;
    int64_t getFileSize() const override;
    P<IFileTimes> getFileTimes() const override;

private:
    static constexpr int TEXT_COUNT = 8;

    void readVersionResource(const P<IURI> &uri);

    String m_texts[TEXT_COUNT];
    P<CFileVersion> m_version;
    int64_t m_size = 0;
    P<IFileTimes> m_times;
};

} // namespace peru::win32
