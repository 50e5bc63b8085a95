#pragma once
// Describes an entry that is still to be written: its URI (the path becomes
// the stored name), comment and time.
#include <cstdint>
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileObject.h"

namespace peru::archive {

class CArchiveFileObject : public CObject, public virtual IArchiveFileObject {
public:
    // A time of -1 stands for now.
    CArchiveFileObject(const IURI& uri, const String& comment, int64_t timeMicros = -1);

    bool isFolder() override;
    bool isFile() override;
    bool isContainer() override;
    bool canContainFolders() override { return true; }
    bool canContainFiles() override { return true; }
    String getName() override { return m_name; }
    int64_t getSize() override { return -1; }
    int64_t getLastAccessTimeMicros() override { return m_time; }
    int64_t getModifiedTimeMicros() override { return m_time; }
    int64_t getCreatedTimeMicros() override { return m_time; }
    void setCreatedTimeMicros(int64_t) override {}
    uint32_t getAttributes() override { return 0; }
    void setAttributes(uint32_t) override {}
    P<IURI> getURI() override { return m_uri; }
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;
    int64_t getCompressedSize() override { return -1; }
    String getComment() override { return m_comment; }

private:
    P<IURI> m_uri;
    String m_name;
    String m_comment;
    int64_t m_time;
};

} // namespace peru::archive
