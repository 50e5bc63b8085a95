#pragma once
// Lists the entries of an archive (as an enumeration of IArchiveFileObject)
// and opens one entry at a time as a stream.
#include <cstdint>
#include "peru/CMimeType.h"
#include "peru/IEnum.h"
#include "peru/ISeekableInStream.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/archive/IArchiveFileSystem.h"
#include "peru/archive/IArchiveInStream.h"

namespace peru::archive {

class IArchiveReader : public virtual IEnum {
public:
    // Returns the entry count the archive declares.
    virtual int32_t open(const P<ISeekableInStream>& stream) = 0;
    virtual void open(const P<IURI>& uri) = 0;
    virtual CMimeType getMimeType() = 0;
    virtual P<IURI> getURI() = 0;
    virtual P<IArchiveFileSystem> createFileSystem() = 0;
    // Null for folders and for paths no entry has.
    virtual P<IArchiveInStream> openEntry(const P<IURI>& uri) = 0;
};

} // namespace peru::archive
