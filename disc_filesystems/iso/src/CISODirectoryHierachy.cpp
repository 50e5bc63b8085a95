/*
 * Builds one directory hierarchy of an ISO 9660 image together with its volume descriptor.
 * allocateTables or setTables makes one record table per directory, numbered from 1. layOutTables
 * then builds those tables breadth-first from the root and places each one in the volume's extent
 * space map. After that it builds and places the little- and big-endian path tables.
 * fillDescriptor reads the locations and lengths that layout recorded, and writeDescriptor places
 * the 2048-byte descriptor at a given sector, wrapped as XA sectors when the volume uses XA.
 */
#include "disc_filesystems/iso/CISODirectoryHierachy.h"

#include <cstdio>
#include <cstring>

#include "disc_filesystems/iso/CExtentSpaceMap.h"
#include "disc_filesystems/iso/CXAReadStream.h"
#include "disc_filesystems/iso/IISOLayoutVolume.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "isoFieldWriters.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CTagTextBuilder.h"
#include "vlmx/IManager.h"
#include "vlmx/INameConverter.h"
#include "vlmx/INameConverterFactory.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"

namespace {

constexpr int32_t kXaFlag = 0x20;
constexpr int32_t kUdfFlags = 0x1F80;
constexpr int32_t kXaDescriptorMode = 0x10C;
constexpr int32_t kSector = 2048;
// Bytes per block in XA mode. It is used only to count the image's blocks.
constexpr int32_t kXaSector = 2336;
constexpr char kApplication[] = "CORVANE";
constexpr char kXaSystem[] = "CD-RTOS CD-BRIDGE";

}  // namespace

// Only the factory gets a new reference here. The destructor releases the manager and file system
// taken from the volume, so those getters hand references over to this object.
CISODirectoryHierachy::CISODirectoryHierachy(IISOLayoutVolume* volume, int32_t hierarchyIndex, int32_t timeKind,
                                             vlmx::INameConverterFactory* factory, uint8_t* descriptor)
    : m_xa((volume->getOptions() & kXaFlag) != 0),
      m_hierarchyIndex(hierarchyIndex),
      m_manager(volume->getManager()),
      m_fileSystem(volume->getFileSystem()),
      m_volume(volume),
      m_factory(factory),
      m_descriptor(descriptor),
      m_timeKind(timeKind) {
    if (m_factory)
        m_factory->AddRef();
    m_pathTableM = std::make_unique<CISOPathTable>(m_manager, m_fileSystem, this, CISOPathTable::kTypeM);
    m_pathTableL = std::make_unique<CISOPathTable>(m_manager, m_fileSystem, this, CISOPathTable::kTypeL);
}

// The tables and path tables are destroyed before the manager and file system they were made with
// are released.
CISODirectoryHierachy::~CISODirectoryHierachy() {
    m_tables.clear();
    m_pathTableM.reset();
    m_pathTableL.reset();
    if (m_factory)
        m_factory->Release();
    if (m_fileSystem)
        m_fileSystem->Release();
    if (m_manager)
        m_manager->Release();
}

// The table at index i gets number i + 1, so a 0 from getTableNumber means the table is unknown.
// The directory map and the takeNextTable cursor start over.
void CISODirectoryHierachy::setTables(std::vector<std::unique_ptr<CISODirectoryRecordTable>> tables) {
    m_tables = std::move(tables);
    m_tableNumbers.clear();
    m_tableByDirectory.clear();
    for (size_t i = 0; i < m_tables.size(); ++i)
        m_tableNumbers[m_tables[i].get()] = static_cast<int32_t>(i + 1);
    m_nextTable = 0;
}

void CISODirectoryHierachy::allocateTables() {
    std::vector<std::unique_ptr<CISODirectoryRecordTable>> tables;
    const int32_t count = getDirectoryCount();
    for (int32_t i = 0; i < count; ++i)
        tables.push_back(std::make_unique<CISODirectoryRecordTable>());
    setTables(std::move(tables));
}

CISODirectoryRecordTable* CISODirectoryHierachy::getTableAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_tables.size()))
        return nullptr;
    return m_tables[static_cast<size_t>(index)].get();
}

// Hands out the tables in their order. The first call, made for the root, therefore gets index 0,
// which fillDescriptor later reads with getTableAt(0). The result is null once all tables are
// taken.
CISODirectoryRecordTable* CISODirectoryHierachy::takeNextTable() {
    if (m_nextTable >= static_cast<int32_t>(m_tables.size()))
        return nullptr;
    return m_tables[static_cast<size_t>(m_nextTable++)].get();
}

int32_t CISODirectoryHierachy::getTableNumber(const CISODirectoryRecordTable* table) {
    auto found = m_tableNumbers.find(table);
    return found == m_tableNumbers.end() ? 0 : found->second;
}

int32_t CISODirectoryHierachy::getDirectoryCount() {
    return m_volume->getDirectoryCount(m_hierarchyIndex);
}

CISODirectory* CISODirectoryHierachy::getDirectoryAt(int32_t index) {
    return m_volume->getDirectoryAt(m_hierarchyIndex, index);
}

CISODirectoryRecordTable* CISODirectoryHierachy::getTableFor(const CISONode* directory) {
    auto found = m_tableByDirectory.find(directory);
    return found == m_tableByDirectory.end() ? nullptr : found->second;
}

void CISODirectoryHierachy::setTableFor(const CISONode* directory, CISODirectoryRecordTable* table) {
    m_tableByDirectory[directory] = table;
}

// Fails when the node has no parent or the parent's table is not yet assigned.
bool CISODirectoryHierachy::addEntryToParentTable(CISONode* node, int32_t value) {
    CISODirectory* parent = node ? node->getParentDirectory() : nullptr;
    CISODirectoryRecordTable* table = parent ? getTableFor(parent) : nullptr;
    return table && table->setChildLocation(node, value);
}

// The reference from getStream is released either way, and the location is set only on success.
// With UDF options the table is placed at or after the session's first UDF data block; otherwise
// any free run will do.
bool CISODirectoryHierachy::placeTable(CISODirectoryRecordTable* table) {
    vlmx::IReadStream* stream = table->getStream();
    if (!stream)
        return false;
    CExtentSpaceMap& map = m_volume->getExtentSpaceMap();
    int32_t start = -1;
    bool placed = false;
    if (m_volume->getOptions() & kUdfFlags) {
        start = m_volume->getSessionStart() + m_volume->getFirstUdfDataBlock();
        placed = map.placeStreamAfter(stream, start, 0);
    } else {
        placed = map.placeStream(stream, start, 0);
    }
    stream->Release();
    if (placed)
        table->setLocation(start);
    return placed;
}

// The root is named by a single zero byte, as ISO 9660 names it. The work list is a queue, so
// directories are built level by level, and each build appends the subdirectories still to visit.
// Every entry carries a reference, released when the entry is taken or, after a failure, in the
// cleanup loop; the root's AddRef matches that release.
bool CISODirectoryHierachy::layOutTables() {
    CISODirectory* root = getDirectoryAt(0);
    CISODirectoryRecordTable* rootTable = root ? takeNextTable() : nullptr;
    if (!rootTable || !m_manager)
        return false;
    const uint8_t rootIdentifier = 0;
    rootTable->setName(&rootIdentifier, 1);
    setTableFor(root, rootTable);
    root->AddRef();
    std::deque<CISODirectoryRecordTable::PendingDirectory> workList;
    workList.push_back({root, rootTable, rootTable});

    bool laidOut = true;
    while (laidOut && !workList.empty()) {
        CISODirectoryRecordTable::PendingDirectory next = workList.front();
        workList.pop_front();
        laidOut = next.table->build(m_manager, m_fileSystem, this, next.parentTable, next.directory, m_factory,
                                    m_timeKind, getTableNumber(next.table), workList) &&
                  placeTable(next.table);
        next.directory->Release();
    }
    for (CISODirectoryRecordTable::PendingDirectory& left : workList)
        left.directory->Release();
    if (!laidOut)
        return false;

    // The path tables are built only after every directory table is placed. The big-endian table
    // is placed only if the little-endian one was, and fill runs only after both are placed.
    if (!m_pathTableL->build() || !m_pathTableM->build())
        return false;
    vlmx::IReadStream* streamL = m_pathTableL->getStream();
    vlmx::IReadStream* streamM = m_pathTableM->getStream();
    CExtentSpaceMap& map = m_volume->getExtentSpaceMap();
    const bool placedL = map.placeStream(streamL, m_pathTableLocationL, 0);
    const bool placedM = placedL && map.placeStream(streamM, m_pathTableLocationM, 0);
    streamL->Release();
    streamM->Release();
    if (!placedM)
        return false;
    m_pathTableL->fill();
    m_pathTableM->fill();
    return true;
}

// The descriptor buffer becomes one 2048-byte stream, wrapped in XA sectors when the volume uses
// XA. It is placed at the given sector with item flags 1, and a negative sector lets the map
// choose the place.
bool CISODirectoryHierachy::writeDescriptor(int32_t sector) {
    if (!m_manager || !m_descriptor)
        return false;
    vlmx::IReadStream* stream = m_manager->createMemoryStream(m_descriptor, kSector, nullptr, nullptr);
    if (!stream)
        return false;
    if (m_xa) {
        vlmx::IReadStream* sectors = new CXAReadStream(stream, kXaDescriptorMode, 0);
        stream->Release();
        stream = sectors;
    }
    const bool placed = m_volume->getExtentSpaceMap().placeStreamAt(stream, sector, 1);
    stream->Release();
    return placed;
}

// Returns an empty vector when there is no converter, when the converted length is zero, negative
// or above maxBytes, or when conversion fails. The caller then keeps the field as spaces.
std::vector<uint8_t> CISODirectoryHierachy::convertLabel(int32_t maxBytes) {
    std::vector<uint8_t> converted;
    vlmx::INameConverter* converter = m_factory ? m_factory->createNameConverter() : nullptr;
    if (!converter)
        return converted;
    vlmx::IString* label = m_volume->getLabel();
    const int32_t length = converter->getConvertedNameLength(this, label, 2);
    if (length > 0 && length <= maxBytes) {
        converted.assign(static_cast<size_t>(length), 0);
        if (!converter->convertName(this, converted.data(), label, 2))
            converted.clear();
    }
    if (label)
        label->Release();
    converter->Release();
    return converted;
}

// Fills fields of the ISO 9660 primary volume descriptor layout. The system identifier is at 8,
// the volume identifier at 40, the volume space size at 80, the path table sizes and locations
// from 132, and the root directory record at 156. The identifier fields from 190 to 812 are all
// set to spaces first.
void CISODirectoryHierachy::fillDescriptor() {
    uint8_t* const d = m_descriptor;
    if (!d)
        return;
    auto spaces = [d](int offset, int count) { std::memset(d + offset, ' ', static_cast<size_t>(count)); };

    spaces(40, 32);
    const std::vector<uint8_t> label = convertLabel(32);
    if (!label.empty())
        std::memcpy(d + 40, label.data(), label.size());

    spaces(8, 32);
    if (m_xa)
        std::memcpy(d + 8, kXaSystem, sizeof kXaSystem - 1);

    spaces(190, 128);
    spaces(318, 128);
    spaces(446, 128);
    spaces(574, 128);
    spaces(702, 37);
    spaces(739, 37);
    spaces(776, 37);
    std::memcpy(d + 574, kApplication, sizeof kApplication - 1);

    // A positive disc info block is written in hexadecimal as a DIF tag into the data preparer
    // field; block 300, for example, becomes 12C. Tag text longer than 64 bytes is left out.
    const int64_t discInfoBlock = m_volume->getDiscInfoBlock();
    if (discInfoBlock > 0) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(discInfoBlock));
        CTagTextBuilder tag;
        tag.setValue("DIF", hex);
        const std::string text = tag.getText();
        if (text.size() <= 64)
            std::memcpy(d + 446, text.data(), text.size());
    }

    // Image size in blocks, rounded up: 5000 bytes at 2048 bytes per block give 3.
    const int64_t blockBytes = m_xa ? kXaSector : kSector;
    const auto blocks = static_cast<uint32_t>((m_volume->getImageBytes() + blockBytes - 1) / blockBytes);
    isoFields::writeBoth32(d + 80, blocks);

    // Each half of the path table size field comes from its own table: the little-endian half from
    // L and the big-endian half from M.
    isoFields::writeLE32(d + 132, static_cast<uint32_t>(m_pathTableL->getLength()));
    isoFields::writeBE32(d + 136, static_cast<uint32_t>(m_pathTableM->getLength()));
    isoFields::writeLE32(d + 140, static_cast<uint32_t>(m_pathTableLocationL));
    isoFields::writeBE32(d + 148, static_cast<uint32_t>(m_pathTableLocationM));

    CISODirectoryRecordTable* rootTable = getTableAt(0);
    CISODirectory* root = getDirectoryAt(0);
    if (!rootTable || !root)
        return;
    // The root record's extent at 158 and data length at 166 are written after fillDotRecord, so
    // they carry the root table's placement and size.
    fillDotRecord(d + 156, root, 0, 1, 0);
    isoFields::writeBoth32(d + 158, static_cast<uint32_t>(rootTable->getLocation()));
    isoFields::writeBoth32(d + 166, static_cast<uint32_t>(rootTable->getSize()));
}
