#pragma once
// Collects entries with their data streams and writes them as one zip
// archive (deflate, level 9), assembled in memory first. Entries are
// written in the order they were first added.
#include <memory>
#include <vector>
#include "peru/CObject.h"
#include "peru/archive/IArchiveWriter.h"

namespace peru::archive::zip {

class CZipWriter : public CObject, public virtual IArchiveWriter {
public:
    CZipWriter() = default;
    ~CZipWriter() override;

    void writeTo(const P<ISeekableOutStream>& target) override;
    // The file appears under its name only once it is complete.
    void writeTo(const P<IURI>& uri) override;
    CMimeType getMimeType() override;
    void addEntry(const P<IArchiveFileObject>& entry, const P<IInStream>& data) override;
    void addFile(const P<IArchiveFileObject>& entry, const P<IURI>& uri) override;
    void addEmptyEntry(const P<IArchiveFileObject>& entry) override;

private:
    struct Entry {
        P<IArchiveFileObject> object;
        P<IInStream> data;
    };
    std::vector<Entry> m_entries;
};

} // namespace peru::archive::zip
