/*
 * Each entry is described by an IArchiveFileObject and gets its data from an open stream, from a
 * URI, or from nowhere; writeTo, to a stream or a URI, produces the archive.
 */
#pragma once
// Collects entries with their data and writes them as one archive.
#include "peru/CMimeType.h"
#include "peru/IInStream.h"
#include "peru/ISeekableOutStream.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/archive/IArchiveFileObject.h"

namespace peru::archive {

class IArchiveWriter : public virtual IBase {
public:
    virtual void writeTo(const P<ISeekableOutStream>& target) = 0;
    virtual void writeTo(const P<IURI>& uri) = 0;
    virtual CMimeType getMimeType() = 0;
    virtual void addEntry(const P<IArchiveFileObject>& entry, const P<IInStream>& data) = 0;
    virtual void addFile(const P<IArchiveFileObject>& entry, const P<IURI>& uri) = 0;
    virtual void addEmptyEntry(const P<IArchiveFileObject>& entry) = 0;
};

} // namespace peru::archive
