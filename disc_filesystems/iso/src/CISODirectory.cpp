/*
 * Implements a directory node of an ISO image tree. It holds its children with one reference each,
 * keeps counts per kind, and keeps the volume's file, directory and byte totals in step as
 * children are added, removed or detached. A directory imported from an earlier session fills
 * itself from that session's directory records in beginUpdate and drops those children again in
 * endUpdate. It records what it loaded in m_loaded* so that forgetLoaded and detachChild can take
 * exactly that back off the volume. Directory size is kept in bytes, and only its sector-rounded
 * change is passed up to the parent.
 */
#include "disc_filesystems/iso/CISODirectory.h"

#include <algorithm>
#include <new>

#include "disc_filesystems/iso/CDirEnum.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/IISOVolumeServices.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"

namespace {

constexpr int64_t kSectorSize = 2048;

// Rounds up to whole 2048-byte sectors, in bytes: 1 gives 2048, 2048 gives 2048 and 2049 gives
// 4096. Zero and negative values give 0.
int64_t roundedToSectors(int64_t bytes) { return bytes <= 0 ? 0 : (bytes + kSectorSize - 1) / kSectorSize * kSectorSize; }

// Reads a directory record's extent location as a little-endian 32-bit value.
uint32_t extentOf(const uint8_t* record)
{
    const uint8_t* at = record + isoRecord::kExtentLocation;
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The volume's manager, released when the holder goes.
class ManagerOf {
public:
    // The holder owns the reference that getManager returns, so every exit path releases it.
    // Copying is deleted so that the reference is released only once.
    explicit ManagerOf(IISOVolumeServices* volume) : m_manager(volume ? volume->getManager() : nullptr) {}
    ~ManagerOf()
    {
        if (m_manager)
            m_manager->Release();
    }
    ManagerOf(const ManagerOf&) = delete;
    ManagerOf& operator=(const ManagerOf&) = delete;
    vlmx::IManager* get() const { return m_manager; }
    vlmx::IManager* operator->() const { return m_manager; }
    explicit operator bool() const { return m_manager != nullptr; }

private:
    vlmx::IManager* m_manager;
};

}  // namespace

CISODirectory::CISODirectory(IISOVolumeServices* volume, CISODirectory* parent) : CISONode(volume, parent)
{
    initEstimate();
}

CISODirectory::CISODirectory(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
                             const uint8_t* record, uint8_t flag)
    : CISONode(volume, parent, sessionStream, record, flag)
{
    initEstimate();
}

CISODirectory::~CISODirectory() { releaseChildren(); }

// The generic interfaces get the asDirectory pointer, while kISODirectoryId yields the object
// itself; fromInterface depends on that to cast the result. Each successful query adds a
// reference.
bool CISODirectory::QueryInterface(int32_t id, void** out)
{
    if (!out)
        return false;
    switch (id) {
    case vlmx::IInterface::kId:
    case vlmx::IDirectory::kId:
    case vlmx::INode::kId:
        AddRef();
        *out = asDirectory();
        return true;
    case kISODirectoryId:
        AddRef();
        *out = this;
        return true;
    default:
        return CISONode::QueryInterface(id, out);
    }
}

// Returns a borrowed pointer: the reference the query added is dropped at once. The result stays
// valid only while the caller holds the object some other way. Files and other nodes give null.
CISODirectory* CISODirectory::fromInterface(vlmx::IInterface* object)
{
    void* directory = nullptr;
    if (!object || !object->QueryInterface(kISODirectoryId, &directory))
        return nullptr;
    static_cast<CISODirectory*>(directory)->Release();
    return static_cast<CISODirectory*>(directory);
}

// A directory reports no data bytes of its own. Its record size is kept in m_size and read through
// getRoundedSize.
int64_t CISODirectory::getDataSize() { return 0; }

int64_t CISODirectory::getTotalSize() { return 0; }

// Only imported directories load anything. As loadFromSession reads mode, bit 1 loads
// subdirectories and bit 2 loads files.
bool CISODirectory::beginUpdate(int32_t mode)
{
    if (!isImported())
        return true;
    return loadFromSession(mode);
}

void CISODirectory::endUpdate()
{
    // The loaded children are dropped again. Child directories first take their loaded totals off
    // the volume. This directory's own totals stay counted until it is reloaded or detached.
    if (isImported()) {
        for (CISONode* child : m_children) {
            if (auto* directory = child ? fromInterface(child) : nullptr)
                directory->forgetLoaded();
        }
        releaseChildren();
        return;
    }
    // More slots than m_childCount means remove left null slots behind, and this compacts them
    // away.
    if (static_cast<int32_t>(m_children.size()) > m_childCount)
        m_children.erase(std::remove(m_children.begin(), m_children.end(), nullptr), m_children.end());
}

// Kind 1 enumerates directories, 2 files and 3 every child. Any other kind, or a failed
// allocation, gives null.
vlmx::IEnum* CISODirectory::enumerate(int32_t kind)
{
    try {
        switch (kind) {
        case 1:
            return new CDirEnum<vlmx::IDirectory::kId, kDirectories>(this);
        case 2:
            return new CDirEnum<vlmx::IFile::kId, kFiles>(this);
        case 3:
            return new CDirEnum<vlmx::INode::kId, kAllNodes>(this);
        default:
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Only files can be copied, since makeCopy returns null for anything else. The copy takes the
// original's three times and its name. It is adopted without adding file bytes to the volume.
// m_children keeps one reference and the caller gets another.
vlmx::IFile* CISODirectory::addCopy(vlmx::INode* node)
{
    CISONode* original = CISONode::fromInterface(node);
    if (!original)
        return nullptr;
    try {
        CISOFile* copy = makeCopy(original);
        if (!copy)
            return nullptr;
        for (int32_t kind : {1, 0, 2})
            copy->setTime(kind, &original->timeOf(kind));
        adopt(copy, original->peekName());
        copy->AddRef();
        return copy->asFile();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Wraps the stream in a new file. addNewFile then adds the file's bytes, rounded to sectors, to
// the volume.
vlmx::IFile* CISODirectory::createFile(vlmx::IString* name, vlmx::IReadStream* stream)
{
    if (!stream)
        return nullptr;
    try {
        return addNewFile(makeFile(stream), name);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

vlmx::IDirectory* CISODirectory::createDirectory(vlmx::IString* name)
{
    try {
        CISODirectory* directory = makeDirectory();
        adopt(directory, name);
        directory->AddRef();
        return directory->asDirectory();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CISODirectory::remove(vlmx::INode* node)
{
    // While the flag is set, the directory refuses every removal.
    if (getFlag())
        return false;
    CISONode* child = CISONode::fromInterface(node);
    if (!child)
        return false;
    // The search runs from the back, so when a child appears more than once, the last entry is the
    // one cleared.
    auto slot = std::find(m_children.rbegin(), m_children.rend(), child);
    if (slot == m_children.rend())
        return false;
    // Detaching takes the node off the volume's counters; the directory only
    // keeps its own.
    detachChild(child);
    --m_childCount;
    if (fromInterface(child))
        --m_directoryCount;
    else if (CISOFile::fromInterface(child))
        --m_fileCount;
    *slot = nullptr;
    // The slot is nulled rather than erased, and endUpdate compacts it later. The child is cut
    // from its parent before the directory's reference is released.
    child->leaveParent();
    child->Release();
    return true;
}

// A removed directory adds nothing to the estimate.
int64_t CISODirectory::estimateBytes()
{
    return isRemoved() ? 0 : estimateDirectoryBytes(nameLength(), volumeOptions());
}

// Runs only once, since a removed directory returns at once. It takes itself off the volume's
// directory total and detaches every remaining child, and each detachChild lowers the loaded
// totals for that child.
void CISODirectory::detach()
{
    if (isRemoved())
        return;
    if (volume())
        volume()->addDirectories(-1);
    CISONode::detach();
    for (CISONode* child : m_children) {
        if (child)
            detachChild(child);
    }
    // What children released by endUpdate still count.
    forgetLoaded();
}

// Creates a file that stands for one from an earlier session. Its source and data are both a zero
// stream of size bytes, and a non-negative sourceLocation marks its location as one to keep. A set
// manager implies that volume() is set, because the holder is null when there is no volume.
vlmx::IFile* CISODirectory::createFileForSession(vlmx::IString* name, int32_t sourceLocation, int64_t size)
{
    ManagerOf manager(volume());
    if (!manager || size < 0)
        return nullptr;
    vlmx::IReadStream* zeros = manager->createZeroStream(size, volume()->getContext());
    if (!zeros)
        return nullptr;
    try {
        auto* file = new CISOFile(volume(), this, zeros, zeros, sourceLocation, sourceLocation >= 0, true);
        zeros->Release();
        adopt(file, name);
        file->AddRef();
        return file->asFile();
    } catch (const std::bad_alloc&) {
        zeros->Release();
        return nullptr;
    }
}

int64_t CISODirectory::getRoundedSize() { return roundedToSectors(m_size); }

int32_t CISODirectory::getCount(ChildKind kind) const
{
    switch (kind) {
    case kFiles:
        return m_fileCount;
    case kDirectories:
        return m_directoryCount;
    default:
        return m_childCount;
    }
}

// Only the change in the rounded size travels up. Growing 2000 bytes by 100 moves from 2048 to
// 4096 and adds 2048 to the parent. Growing 2100 by 100 stays at 4096 and stops here.
void CISODirectory::addToSize(int64_t delta)
{
    const int64_t before = roundedToSectors(m_size);
    m_size += delta;
    const int64_t change = roundedToSectors(m_size) - before;
    if (change != 0 && getParentDirectory())
        getParentDirectory()->addToSize(change);
}

CISODirectory* CISODirectory::makeDirectory() { return new CISODirectory(volume(), this); }

CISODirectory* CISODirectory::makeSessionDirectory(const uint8_t* record)
{
    return new CISODirectory(volume(), this, getSessionStream(), record, 0);
}

// The data stream combines the source with a zero stream of the same length, in mode 3 when the
// volume uses combined file streams and mode 2 otherwise. The local reference on data is released
// once the file exists, or before a failed allocation's exception is rethrown.
CISOFile* CISODirectory::makeFile(vlmx::IReadStream* source)
{
    ManagerOf manager(volume());
    if (!manager)
        return nullptr;
    vlmx::IReadStream* zeros = manager->createZeroStream(source->GetLength(), volume()->getContext());
    if (!zeros)
        return nullptr;
    const int32_t mode = (volumeOptions() & IISOVolumeServices::kCombinedFileStreams) ? 3 : 2;
    vlmx::IReadStream* data = manager->createCombinedStream(source, zeros, mode);
    zeros->Release();
    if (!data)
        return nullptr;
    CISOFile* file = nullptr;
    try {
        file = new CISOFile(volume(), this, source, data, CISOFile::kNoLocation, false, false);
    } catch (const std::bad_alloc&) {
        data->Release();
        throw;
    }
    data->Release();
    return file;
}

CISOFile* CISODirectory::makeSessionFile(vlmx::IReadStream* extent, const uint8_t* record)
{
    return new CISOFile(volume(), this, getSessionStream(), record, extent);
}

CISOFile* CISODirectory::makeCopy(CISONode* original)
{
    CISOFile* file = CISOFile::fromInterface(original);
    if (!file)
        return nullptr;
    // Both accessors return references, which are released after the copy is built. The copy keeps
    // the original's source location and keep-location setting.
    vlmx::IReadStream* source = file->openReadStream();
    vlmx::IReadStream* data = file->getDataStream();
    auto* copy = new CISOFile(volume(), this, source, data, file->getSourceLocation(), file->getKeepLocation(), true);
    if (source)
        source->Release();
    if (data)
        data->Release();
    return copy;
}

// append runs first. If it throws, the child has already been released, so the caller must not
// touch it.
void CISODirectory::adopt(CISONode* child, vlmx::IString* name)
{
    append(child);
    child->rename(name);
}

// From here on the directory owns the child's reference: a failed push_back releases it and
// rethrows. The counts, on both the directory and the volume, change only after the child is
// stored.
void CISODirectory::append(CISONode* child)
{
    try {
        m_children.push_back(child);
    } catch (const std::bad_alloc&) {
        child->leaveParent();
        child->Release();
        throw;
    }
    if (fromInterface(child)) {
        ++m_directoryCount;
        if (volume())
            volume()->addDirectories(1);
    } else {
        ++m_fileCount;
        if (volume())
            volume()->addFiles(1);
    }
    ++m_childCount;
}

// The file's bytes go to the volume before adoption and are taken back if adoption throws. Files
// with the copy flag set add no bytes. The caller gets its own reference.
vlmx::IFile* CISODirectory::addNewFile(CISOFile* file, vlmx::IString* name)
{
    if (!file)
        return nullptr;
    if (volume() && !file->getCopyFlag())
        volume()->addFileBytes(roundedToSectors(file->getDataSize()));
    try {
        adopt(file, name);
    } catch (const std::bad_alloc&) {
        if (volume() && !file->getCopyFlag())
            volume()->addFileBytes(-roundedToSectors(file->getDataSize()));
        throw;
    }
    file->AddRef();
    return file->asFile();
}

// Null slots left by remove are skipped.
void CISODirectory::releaseChildren()
{
    for (CISONode* child : m_children) {
        if (!child)
            continue;
        child->leaveParent();
        child->Release();
    }
    m_children.clear();
}

// Everything is read before child->detach, so the child's state is taken as it was before
// detaching. Only a child that is still counted, sits under an imported directory and has a
// session record lowers the loaded totals. A file also gives back its rounded bytes.
void CISODirectory::detachChild(CISONode* child)
{
    const bool counted = !child->isRemoved();
    const bool loaded = counted && isImported() && child->getSessionRecord();
    const int64_t bytes = roundedToSectors(child->getDataSize());
    const bool isDirectory = fromInterface(child) != nullptr;
    child->detach();
    if (!loaded)
        return;
    if (isDirectory) {
        --m_loadedDirectories;
    } else {
        --m_loadedFiles;
        m_loadedBytes -= bytes;
    }
}

// Recurses into child directories first. It then subtracts this directory's loaded files,
// directories and bytes from the volume and zeroes them, so a second call subtracts nothing.
void CISODirectory::forgetLoaded()
{
    for (CISONode* child : m_children) {
        if (auto* directory = child ? fromInterface(child) : nullptr)
            directory->forgetLoaded();
    }
    if (volume()) {
        volume()->addFiles(-m_loadedFiles);
        volume()->addDirectories(-m_loadedDirectories);
        volume()->addFileBytes(-m_loadedBytes);
    }
    m_loadedFiles = 0;
    m_loadedDirectories = 0;
    m_loadedBytes = 0;
}

// True when the record's extent equals that of this directory or of any ancestor with a session
// record. Loading such a directory would lead back up the tree and never end.
bool CISODirectory::leadsBackUp(const uint8_t* record) const
{
    const uint32_t extent = extentOf(record);
    for (const CISODirectory* directory = this; directory; directory = directory->getParentDirectory()) {
        const uint8_t* own = directory->getSessionRecord();
        if (own && extentOf(own) == extent)
            return true;
    }
    return false;
}

// Reloads from scratch. The directory's size is taken out of its parents, the loaded totals come
// off the volume and all children are released before the records are read. The manager holder
// lives only for the read.
bool CISODirectory::loadFromSession(int32_t mode)
{
    addToSize(-m_size);
    forgetLoaded();
    releaseChildren();
    m_fileCount = 0;
    m_directoryCount = 0;
    m_childCount = 0;
    if (!volume())
        return false;
    const int32_t startSector = volume()->getSessionStart();
    IsoRecordList records;
    {
        ManagerOf manager(volume());
        if (!manager || !readDirectoryRecords(manager.get(), getSessionStream(), getSessionRecord(), startSector,
                                              records))
            return false;
    }
    try {
        for (const auto& entry : records) {
            const uint8_t* record = entry.data();
            if (isDotRecord(record) || isDotDotRecord(record))
                continue;
            // Dot and dot-dot records are skipped. Directories need mode bit 1 and files need bit
            // 2. A file whose extent stream cannot be created is left out without failing the
            // load.
            if (record[isoRecord::kFileFlags] & isoRecord::kDirectoryFlag) {
                if (!(mode & 1) || leadsBackUp(record))
                    continue;
                append(makeSessionDirectory(record));
                ++m_loadedDirectories;
                continue;
            }
            if (!(mode & 2))
                continue;
            vlmx::IReadStream* extent = createExtentStream(volume(), getSessionStream(), startSector, record, false);
            if (!extent)
                continue;
            CISOFile* file = nullptr;
            try {
                file = makeSessionFile(extent, record);
            } catch (const std::bad_alloc&) {
                extent->Release();
                throw;
            }
            extent->Release();
            // Each loaded file adds its rounded bytes both to the volume and to m_loadedBytes, so
            // forgetLoaded can take back the same amount.
            const int64_t bytes = roundedToSectors(file->getDataSize());
            volume()->addFileBytes(bytes);
            m_loadedBytes += bytes;
            append(file);
            ++m_loadedFiles;
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation stops the load but keeps the children appended so far, and they stay
        // counted.
        return false;
    }
    return true;
}
