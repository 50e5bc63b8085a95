#pragma once
// One entry of a framework file system: a file, a folder or another listable
// item. Times are microseconds since 1900-01-01 00:00 UTC; attributes are the
// bits HIDDEN and READ_ONLY (the others are reserved).

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IFileObject : public virtual IBase {
public:
    static constexpr uint32_t ATTRIBUTE_HIDDEN = 1;
    static constexpr uint32_t ATTRIBUTE_READ_ONLY = 2;

    // The entry can be listed (a folder or another listable item).
    virtual bool isFolder() = 0;
    virtual bool isFile() = 0;
    // A folder proper; the manager's folderExists and getFileSize test this one.
    virtual bool isContainer() = 0;
    virtual bool canContainFolders() = 0;
    virtual bool canContainFiles() = 0;
    // The name without path.
    virtual String getName() = 0;
    virtual int64_t getSize() = 0;
    virtual int64_t getLastAccessTimeMicros() = 0;
    virtual int64_t getModifiedTimeMicros() = 0;
    virtual int64_t getCreatedTimeMicros() = 0;
    // Entries that cannot change it throw an error naming the class and the
    // operation.
    virtual void setCreatedTimeMicros(int64_t micros) = 0;
    virtual uint32_t getAttributes() = 0;
    virtual void setAttributes(uint32_t attributes) = 0;
    // A folder's URI ends with "/".
    virtual P<IURI> getURI() = 0;
    // An icon URI; open asks for the icon of the opened state (an expanded folder).
    virtual P<IURI> getIcon(bool open) = 0;
    // Empty when the file type is unknown.
    virtual String getTypeDescription() = 0;
};

} // namespace peru
