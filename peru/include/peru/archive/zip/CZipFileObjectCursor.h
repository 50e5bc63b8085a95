#pragma once
// Lists the children of one folder entry of a zip archive, read afresh from
// the archive named by the folder URI's fragment; an unreadable archive
// gives an empty cursor.
#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IFileObjectCursor.h"

namespace peru::archive::zip {

class CZipFileObjectCursor : public CObject, public virtual IFileObjectCursor {
public:
    explicit CZipFileObjectCursor(const P<IFileObject>& folder);

    bool next() override;
    P<IFileObjectCursor> createSubCursor() override;

    bool isFolder() override { return current()->isFolder(); }
    bool isFile() override { return current()->isFile(); }
    bool isContainer() override { return current()->isContainer(); }
    bool canContainFolders() override { return current()->canContainFolders(); }
    bool canContainFiles() override { return current()->canContainFiles(); }
    String getName() override { return current()->getName(); }
    int64_t getSize() override { return current()->getSize(); }
    int64_t getLastAccessTimeMicros() override { return current()->getLastAccessTimeMicros(); }
    int64_t getModifiedTimeMicros() override { return current()->getModifiedTimeMicros(); }
    int64_t getCreatedTimeMicros() override { return current()->getCreatedTimeMicros(); }
    void setCreatedTimeMicros(int64_t micros) override { current()->setCreatedTimeMicros(micros); }
    uint32_t getAttributes() override { return current()->getAttributes(); }
    void setAttributes(uint32_t attributes) override { current()->setAttributes(attributes); }
    P<IURI> getURI() override { return current()->getURI(); }
    P<IURI> getIcon(bool open) override { return current()->getIcon(open); }
    String getTypeDescription() override { return current()->getTypeDescription(); }

private:
    // Raises CInvalidObjectStateError unless next() has placed the cursor.
    IFileObject* current() const;

    P<CArray> m_children;
    int m_index = -1;
};

} // namespace peru::archive::zip
