#pragma once
#include <cstdint>
#include <memory>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IUDFNode.h"

namespace vlmx {
class IReadStream;
class IString;
}  // namespace vlmx

class CISODirectory;
class IISOVolumeServices;

// The node of every directory and file of an ISO volume's tree: name, times,
// flag, parent, owning volume, the block of its UDF entry, the removal mark and
// the running estimate of the bytes its entries cost in all name spaces.
//
// Ids only the builder's own nodes answer, each with the object itself and
// one reference: -1 a CISOFile, -2 any CISONode, -3 a CISODirectory,
// -6 a CXAFile.
class CISONode : public vlmx::CInterface_Impl<vlmx::IUDFNode, 143, vlmx::IInterface> {
public:
    static constexpr int32_t kISOFileId = -1;
    static constexpr int32_t kISONodeId = -2;
    static constexpr int32_t kISODirectoryId = -3;
    static constexpr int32_t kXAFileId = -6;
    static constexpr int32_t kNoBlock = -1;

    bool QueryInterface(int32_t id, void** out) override;

    // vlmx::INode
    vlmx::IDirectory* getParent() override;
    uint8_t getFlag() override;
    void setFlag(uint8_t flag) override;
    vlmx::IString* getName() override;
    int64_t getDataSize() override;
    int64_t getTotalSize() override;
    vlmx::EngineTime* getTime(vlmx::EngineTime* out, int32_t kind) override;
    int32_t reserved8() override;
    bool rename(vlmx::IString* name) override;
    bool setTime(int32_t kind, const vlmx::EngineTime* time) override;

    // vlmx::IUDFNode
    int32_t getNameCompression() override;
    void setNameCompression(int32_t compression) override;

    ~CISONode() override;

    virtual void setUdfEntryBlock(int32_t block);
    virtual int32_t getUdfEntryBlock();
    // The owning volume with one reference, or null.
    virtual IISOVolumeServices* getVolume();
    // Bytes the node's own entries take in all name spaces; 0 once removed.
    virtual int64_t estimateBytes();
    // Marks the node removed and takes its estimate off its ancestors; once.
    virtual void detach();

    // The ISO node behind an engine interface (no reference added), or null.
    static CISONode* fromInterface(vlmx::IInterface* object);

    // The parent without a reference; null for the root and for nodes that
    // left the tree.
    CISODirectory* getParentDirectory() const { return m_parent; }
    // The node's name without a reference; null while it has none.
    vlmx::IString* peekName() const { return m_name; }
    bool isRemoved() const { return m_removed != 0; }
    // The directory record of an opened session the node was made from, or
    // null; sized by its byte 0.
    const uint8_t* getSessionRecord() const { return m_sessionRecord.get(); }
    vlmx::IReadStream* getSessionStream() const { return m_sessionStream; }
    int64_t getEstimate() const { return m_estimate; }
    const vlmx::EngineTime& timeOf(int32_t kind) const { return m_times[kind]; }

    // Called by a directory when it lets go of the node.
    void leaveParent() { m_parent = nullptr; }

protected:
    CISONode(IISOVolumeServices* volume, CISODirectory* parent);
    // A node of an opened session made from its directory record.
    CISONode(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
             const uint8_t* record, uint8_t flag);

    // Sets the first estimate and adds it to the ancestors; called by the
    // most derived constructor, when estimateBytes answers for the real kind.
    void initEstimate();
    // Recomputes the estimate and passes the difference to the ancestors.
    void updateEstimate();
    void markRemoved();
    IISOVolumeServices* volume() const { return m_volume; }
    int32_t volumeOptions() const;
    int32_t nameLength() const;

private:
    // An image holds a node per file: the small fields share the padding.
    std::unique_ptr<uint8_t[]> m_sessionRecord;
    vlmx::IReadStream* m_sessionStream = nullptr;
    IISOVolumeServices* m_volume = nullptr;
    CISODirectory* m_parent = nullptr;
    vlmx::IString* m_name = nullptr;
    vlmx::EngineTime m_times[3] = {};
    int64_t m_estimate = 0;
    int32_t m_udfEntryBlock = kNoBlock;
    uint8_t m_nameCompression = 16;
    uint8_t m_flag = 0;
    uint8_t m_removed = 0;
};

// The node operations of a class that adds a further engine face to
// CISONode: every inherited copy of them must lead to the node's own.
#define ISO_NODE_FORWARDS(Base)                                                                               \
    int32_t AddRef() override { return Base::AddRef(); }                                                      \
    int32_t Release() override { return Base::Release(); }                                                    \
    bool QueryInterface(int32_t id, void** out) override;                                                     \
    vlmx::IDirectory* getParent() override { return Base::getParent(); }                                      \
    uint8_t getFlag() override { return Base::getFlag(); }                                                    \
    void setFlag(uint8_t flag) override { Base::setFlag(flag); }                                              \
    vlmx::IString* getName() override { return Base::getName(); }                                             \
    int64_t getDataSize() override;                                                                           \
    int64_t getTotalSize() override;                                                                          \
    vlmx::EngineTime* getTime(vlmx::EngineTime* out, int32_t kind) override { return Base::getTime(out, kind); } \
    int32_t reserved8() override { return Base::reserved8(); }                                                \
    bool rename(vlmx::IString* name) override { return Base::rename(name); }                                  \
    bool setTime(int32_t kind, const vlmx::EngineTime* time) override { return Base::setTime(kind, time); }
