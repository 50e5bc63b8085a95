/*
 * Builds one ISO 9660 path table for a directory hierarchy, in either byte order. build sizes the
 * table from the hierarchy's laid-out directory tables, allocates a zeroed buffer rounded up to
 * whole sectors, and opens a memory stream over it, wrapped in an XA sector stream on XA discs.
 * fill later writes the records into that same buffer once the tables have locations. build must
 * therefore run first; fill does nothing on an empty buffer.
 */
#include "disc_filesystems/iso/CISOPathTable.h"

#include <cstring>

#include "disc_filesystems/iso/CISODirectoryHierachy.h"
#include "disc_filesystems/iso/CISODirectoryRecordTable.h"
#include "disc_filesystems/iso/CXAReadStream.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "isoFieldWriters.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"

namespace {
constexpr int32_t kXaTableMode = 0x104;
}

CISOPathTable::CISOPathTable(vlmx::IManager* manager, vlmx::IInterface* fileSystem,
                             CISODirectoryHierachy* hierarchy, int32_t typeFlag)
    : m_manager(manager), m_fileSystem(fileSystem), m_hierarchy(hierarchy), m_typeFlag(typeFlag) {
    if (m_manager)
        m_manager->AddRef();
    if (m_fileSystem)
        m_fileSystem->AddRef();
}

CISOPathTable::~CISOPathTable() {
    if (m_stream)
        m_stream->Release();
    if (m_fileSystem)
        m_fileSystem->Release();
    if (m_manager)
        m_manager->Release();
}

bool CISOPathTable::build() {
    // A second build is refused while a stream exists, so the buffer under that stream is never
    // reallocated.
    if (m_stream || !m_manager)
        return false;
    int64_t length = 0;
    const int32_t count = m_hierarchy->getLaidOutTableCount();
    for (int32_t i = 0; i < count; ++i) {
        CISODirectoryRecordTable* table = m_hierarchy->getTableAt(i);
        // Parent numbers are 16-bit: a tree with more directories cannot be
        // described, and a wrapped number would point at the wrong parent.
        if (m_hierarchy->getTableNumber(table->getParentTable()) > 0xFFFF)
            return false;
        // Each record's size comes from its name length, and the sum is kept in m_length as the
        // table length.
        length += getPathTableRecordLength(table->getNameLength());
    }
    m_length = static_cast<int32_t>(length);
    // The buffer is rounded up to whole sectors, and the padding stays zero.
    m_block.assign(static_cast<size_t>(isoFields::roundUpToSector(length)), 0);
    m_cursor = 0;
    m_nextDirectoryNumber = 1;
    vlmx::IReadStream* memory =
        m_manager->createMemoryStream(m_block.data(), static_cast<int64_t>(m_block.size()), nullptr, nullptr);
    if (!memory)
        return false;
    if (m_hierarchy->isXa()) {
        m_stream = new CXAReadStream(memory, kXaTableMode, 0);
        memory->Release();
    } else {
        m_stream = memory;
    }
    return true;
}

void CISOPathTable::fill() {
    if (m_block.empty())
        return;
    std::memset(m_block.data(), 0, m_block.size());
    m_cursor = 0;
    m_nextDirectoryNumber = 1;
    const int32_t count = m_hierarchy->getLaidOutTableCount();
    for (int32_t i = 0; i < count; ++i) {
        CISODirectoryRecordTable* table = m_hierarchy->getTableAt(i);
        const int32_t nameLength = table->getNameLength();
        const size_t recordLength = static_cast<size_t>(getPathTableRecordLength(nameLength));
        // Stops before writing past m_length if the tables now need more room than build measured.
        if (m_cursor + recordLength > static_cast<size_t>(m_length))
            return;
        uint8_t* record = m_block.data() + m_cursor;
        // Record layout: byte 0 is the name length, byte 1 the extended attribute length (0),
        // bytes 2 to 5 the directory's location, bytes 6 and 7 the parent's number, and the name
        // from byte 8.
        record[0] = static_cast<uint8_t>(nameLength);
        record[1] = 0;
        const auto location = static_cast<uint32_t>(table->getLocation());
        const auto parent = static_cast<uint32_t>(m_hierarchy->getTableNumber(table->getParentTable()));
        // kTypeL tables store location and parent little-endian; any other type flag gives
        // big-endian. Example: location 0x12 is written 12 00 00 00 little-endian and 00 00 00 12
        // big-endian.
        if (m_typeFlag == kTypeL) {
            isoFields::writeLE32(record + 2, location);
            isoFields::writeLE16(record + 6, parent);
        } else {
            isoFields::writeBE32(record + 2, location);
            isoFields::writeBE16(record + 6, parent);
        }
        std::memcpy(record + 8, table->getName(), static_cast<size_t>(nameLength));
        m_cursor += recordLength;
        // m_nextDirectoryNumber counts the records written, starting at 1.
        ++m_nextDirectoryNumber;
    }
}

vlmx::IReadStream* CISOPathTable::getStream() {
    if (m_stream)
        m_stream->AddRef();
    return m_stream;
}
