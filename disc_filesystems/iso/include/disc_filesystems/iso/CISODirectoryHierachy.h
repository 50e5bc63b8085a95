#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "disc_filesystems/iso/CISODirectoryRecordTable.h"
#include "disc_filesystems/iso/CISOPathTable.h"

class IISOLayoutVolume;

namespace vlmx {
class IInterface;
class IManager;
class INameConverterFactory;
}  // namespace vlmx

// One ISO 9660 name space of a volume behind the primary volume descriptor:
// its directory record tables, its type L and type M path tables and the
// identifiers, sizes and locations of its descriptor. The volume creates it,
// then calls allocateTables, layOutTables, fillDescriptor and writeDescriptor.
class CISODirectoryHierachy {
public:
    // descriptor: the volume's 2048-byte descriptor buffer (not owned).
    // timeKind is handed to every record table.
    CISODirectoryHierachy(IISOLayoutVolume* volume, int32_t hierarchyIndex, int32_t timeKind,
                          vlmx::INameConverterFactory* factory, uint8_t* descriptor);
    virtual ~CISODirectoryHierachy();
    CISODirectoryHierachy(const CISODirectoryHierachy&) = delete;
    CISODirectoryHierachy& operator=(const CISODirectoryHierachy&) = delete;

    virtual void allocateTables();
    virtual void fillDescriptor();
    virtual CISODirectoryRecordTable* getTableAt(int32_t index);
    // The next unused table, null when all are taken.
    virtual CISODirectoryRecordTable* takeNextTable();
    // The table's position + 1 (its directory number), 0 for a foreign one.
    virtual int32_t getTableNumber(const CISODirectoryRecordTable* table);

    // Builds every record table breadth first, places their extents and the
    // two path tables in the volume's extent space map; false when a table
    // cannot be built or placed.
    bool layOutTables();
    // Places the descriptor exactly at sector.
    bool writeDescriptor(int32_t sector);

    int32_t getDirectoryCount();
    CISODirectory* getDirectoryAt(int32_t index);
    CISODirectoryRecordTable* getTableFor(const CISONode* directory);
    void setTableFor(const CISONode* directory, CISODirectoryRecordTable* table);
    // The parent directory's table records where node lies; false when the
    // node's parent has no table or does not list it.
    bool addEntryToParentTable(CISONode* node, int32_t value);

    // The tables handed out so far, in directory-number order.
    int32_t getLaidOutTableCount() const { return m_nextTable; }
    bool isXa() const { return m_xa; }
    int32_t getPathTableLocationL() const { return m_pathTableLocationL; }
    int32_t getPathTableLocationM() const { return m_pathTableLocationM; }
    CISOPathTable* getPathTableL() const { return m_pathTableL.get(); }
    CISOPathTable* getPathTableM() const { return m_pathTableM.get(); }

protected:
    void setTables(std::vector<std::unique_ptr<CISODirectoryRecordTable>> tables);
    // The label as the factory's converter names it (kind 2); empty when it
    // cannot be converted or is longer than maxBytes.
    std::vector<uint8_t> convertLabel(int32_t maxBytes);
    uint8_t* descriptor() { return m_descriptor; }

private:
    bool placeTable(CISODirectoryRecordTable* table);

    bool m_xa;
    int32_t m_hierarchyIndex;
    vlmx::IManager* m_manager;
    vlmx::IInterface* m_fileSystem;
    IISOLayoutVolume* m_volume;
    vlmx::INameConverterFactory* m_factory;
    uint8_t* m_descriptor;
    int32_t m_timeKind;
    std::vector<std::unique_ptr<CISODirectoryRecordTable>> m_tables;
    std::unordered_map<const CISODirectoryRecordTable*, int32_t> m_tableNumbers;
    int32_t m_nextTable = 0;
    std::unique_ptr<CISOPathTable> m_pathTableM;
    std::unique_ptr<CISOPathTable> m_pathTableL;
    int32_t m_pathTableLocationM = 0;
    int32_t m_pathTableLocationL = 0;
    std::unordered_map<const CISONode*, CISODirectoryRecordTable*> m_tableByDirectory;
};
