#pragma once
#include <cstdint>
#include <vector>

#include "disc_filesystems/iso/CISONode.h"
#include "vlmx/IDirectory.h"

class CISOFile;

// A directory of an ISO volume's tree. It owns its children (one reference
// each), keeps its own and the volume's counters current and the running
// size of its records; a directory made from a record of an opened session
// loads its children from the session on beginUpdate.
class CISODirectory : public CISONode, public vlmx::IDirectory {
public:
    // Child kinds of the counters and the enumerators.
    enum ChildKind : int32_t { kFiles = 0, kDirectories = 1, kAllNodes = 2 };

    // A new directory; the volume counts it when its parent adds it.
    CISODirectory(IISOVolumeServices* volume, CISODirectory* parent);
    // A directory of an opened session made from its directory record.
    CISODirectory(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
                  const uint8_t* record, uint8_t flag);

    ISO_NODE_FORWARDS(CISONode)

    // vlmx::IDirectory
    bool beginUpdate(int32_t mode) override;
    void endUpdate() override;
    vlmx::IEnum* enumerate(int32_t kind) override;
    vlmx::IFile* addCopy(vlmx::INode* node) override;
    vlmx::IFile* createFile(vlmx::IString* name, vlmx::IReadStream* stream) override;
    vlmx::IDirectory* createDirectory(vlmx::IString* name) override;
    bool remove(vlmx::INode* node) override;

    ~CISODirectory() override;

    int64_t estimateBytes() override;
    void detach() override;
    // A file kept at sourceLocation of an earlier session, over zeros of size
    // bytes; its IFile face with a reference, or null.
    virtual vlmx::IFile* createFileForSession(vlmx::IString* name, int32_t sourceLocation, int64_t size);
    // The size of the directory's records rounded up to whole sectors.
    virtual int64_t getRoundedSize();

    vlmx::IDirectory* asDirectory() { return static_cast<vlmx::IDirectory*>(this); }
    static CISODirectory* fromInterface(vlmx::IInterface* object);

    // Child slots; a removed child leaves a null slot until endUpdate.
    int32_t getSlotCount() const { return static_cast<int32_t>(m_children.size()); }
    CISONode* getChildAt(int32_t index) const { return m_children[static_cast<size_t>(index)]; }
    int32_t getCount(ChildKind kind) const;
    int64_t getSize() const { return m_size; }
    bool isImported() const { return getSessionRecord() != nullptr; }

    // Grows the directory's size by delta and passes the change of its
    // rounded size on to its ancestors.
    void addToSize(int64_t delta);

protected:
    // The kinds an XA directory makes instead.
    virtual CISODirectory* makeDirectory();
    virtual CISODirectory* makeSessionDirectory(const uint8_t* record);
    virtual CISOFile* makeFile(vlmx::IReadStream* source);
    virtual CISOFile* makeSessionFile(vlmx::IReadStream* extent, const uint8_t* record);
    // A copy of original sharing its streams, or null when this directory
    // cannot hold such a copy.
    virtual CISOFile* makeCopy(CISONode* original);

    // Appends a new child (the reference passes to the directory), counts it
    // and names it.
    void adopt(CISONode* child, vlmx::IString* name);
    // Counts the new file's bytes, adopts it and answers its face (one
    // reference); null for a null file.
    vlmx::IFile* addNewFile(CISOFile* file, vlmx::IString* name);

private:
    // Appends and counts a child; the reference passes to the directory
    // (also when appending fails).
    void append(CISONode* child);
    void releaseChildren();
    void detachChild(CISONode* child);
    // A subdirectory record of a damaged session that names this directory
    // or one above it again; loading it would never end.
    bool leadsBackUp(const uint8_t* record) const;
    // Takes off the volume what the last load from the session added, for
    // this directory and the loaded directories below it.
    void forgetLoaded();
    bool loadFromSession(int32_t mode);

    std::vector<CISONode*> m_children;
    int32_t m_fileCount = 0;
    int32_t m_directoryCount = 0;
    int32_t m_childCount = 0;
    int64_t m_size = 0;
    // What loading from the session added to the volume's counters.
    int32_t m_loadedFiles = 0;
    int32_t m_loadedDirectories = 0;
    int64_t m_loadedBytes = 0;
};
