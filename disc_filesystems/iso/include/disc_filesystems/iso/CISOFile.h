#pragma once
#include <cstdint>

#include "disc_filesystems/iso/CISONode.h"
#include "vlmx/IFile.h"

// A file of an ISO volume's tree: the stream it was created with (handed out
// by openReadStream), the data stream the image reads, and where it lies in
// an earlier session.
class CISOFile : public CISONode, public vlmx::IFile {
public:
    static constexpr int32_t kNoLocation = -1;

    // A file over source; data is the stream the image reads (null: source).
    // Takes a reference on each.
    CISOFile(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* source,
             vlmx::IReadStream* data, int32_t sourceLocation, bool keepLocation, bool copy);
    // A file of an opened session made from its directory record.
    CISOFile(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
             const uint8_t* record, vlmx::IReadStream* extent);

    ISO_NODE_FORWARDS(CISONode)

    // vlmx::IFile
    vlmx::IReadStream* openReadStream() override;
    bool getCopyFlag() override;

    ~CISOFile() override;

    int64_t estimateBytes() override;
    void detach() override;
    // The stream the image reads, with a reference.
    virtual vlmx::IReadStream* getDataStream();
    virtual int32_t getSourceLocation();
    virtual bool getKeepLocation();
    virtual void setSourceLocation(int32_t location, bool keep);
    // Replaces both streams by one zero stream of size bytes.
    virtual void replaceWithZeros(int64_t size);
    virtual int32_t reserved();

    vlmx::IFile* asFile() { return static_cast<vlmx::IFile*>(this); }
    static CISOFile* fromInterface(vlmx::IInterface* object);

protected:
    void setDataStream(vlmx::IReadStream* data);
    vlmx::IReadStream* peekSourceStream() const { return m_source; }
    vlmx::IReadStream* peekDataStream() const { return m_data; }

private:
    vlmx::IReadStream* m_data = nullptr;
    vlmx::IReadStream* m_source = nullptr;
    int32_t m_sourceLocation = kNoLocation;
    uint8_t m_keepLocation = 0;
    uint8_t m_copy = 0;
};
