#pragma once
#include <cstdint>
#include <deque>
#include <vector>

class CISODirectory;
class CISODirectoryHierachy;
class CISONode;

namespace vlmx {
class IInterface;
class IManager;
class INameConverter;
class INameConverterFactory;
class IReadStream;
}  // namespace vlmx

// The directory extent of one directory in one ISO 9660 name space: "." and
// "..", then one record per child in identifier order, no record crossing a
// sector. Sized while the hierarchy lays out its tables; the bytes are made
// a sector at a time as the engine reads the extent stream.
class CISODirectoryRecordTable {
public:
    // A child met while collecting: its converted identifier and, in the
    // primary name space, where the identifier's parts lie for sorting
    // (the extension from its dot).
    struct ChildEntry {
        CISONode* node = nullptr;  // one reference
        bool isFile = false;
        std::vector<uint8_t> identifier;
        int32_t baseLength = 0;
        int32_t extensionStart = 0;
        int32_t extensionLength = 0;
        int32_t version = 0;
    };

    // A directory waiting for its table to be built: the hierarchy lays the
    // tables out breadth first through a list of these.
    struct PendingDirectory {
        CISODirectory* directory;  // one reference
        CISODirectoryRecordTable* table;
        CISODirectoryRecordTable* parentTable;
    };

    CISODirectoryRecordTable();
    virtual ~CISODirectoryRecordTable();
    CISODirectoryRecordTable(const CISODirectoryRecordTable&) = delete;
    CISODirectoryRecordTable& operator=(const CISODirectoryRecordTable&) = delete;

    // Sizes the extent, hands out tables for the subdirectories (appended to
    // workList) and creates the extent stream; false when a child cannot be
    // named, the hierarchy has no table left or the stream cannot be made.
    virtual bool build(vlmx::IManager* manager, vlmx::IInterface* fileSystem, CISODirectoryHierachy* hierarchy,
                       CISODirectoryRecordTable* parentTable, CISODirectory* directory,
                       vlmx::INameConverterFactory* factory, int32_t timeKind, int32_t directoryNumber,
                       std::deque<PendingDirectory>& workList);
    // Fills entries with the children (all, or the subdirectories only),
    // converted and sorted; false when one cannot be converted.
    virtual bool collectChildren(vlmx::INameConverter* converter, std::vector<ChildEntry>& entries,
                                 bool directoriesOnly);

    // With a reference; null before build.
    vlmx::IReadStream* getStream();
    int32_t getSize() const { return m_size; }
    int32_t getDirectoryNumber() const { return m_directoryNumber; }
    const uint8_t* getName() const { return m_name; }
    int32_t getNameLength() const { return m_nameLength; }
    void setName(const uint8_t* bytes, int32_t length);
    int32_t getLocation() const { return m_location; }
    // Also enters the block into the parent table's entry for this directory.
    void setLocation(int32_t block);
    // False when node is no child of this directory.
    bool setChildLocation(const CISONode* node, int32_t block);
    // -1 when node is no child of this directory.
    int32_t getChildLocation(const CISONode* node) const;
    int32_t getChildCount() const { return static_cast<int32_t>(m_children.size()); }
    CISODirectoryRecordTable* getParentTable() const { return m_parentTable; }
    CISODirectory* getDirectory() const { return m_directory; }
    bool isXa() const { return m_xa; }

    static void releaseEntries(std::vector<ChildEntry>& entries);

    // A file one record cannot describe (4 GiB or more) is recorded as
    // several records of the same name, one per extent of this many bytes
    // but the last; its data lies in one contiguous run.
    static constexpr int64_t kMultiExtentBytes = 0xFFFFF800;
    static constexpr uint8_t kMultiExtentFlag = 0x80;
    // Records a file of dataLength bytes takes.
    static int64_t getExtentCount(int64_t dataLength);

protected:
    // The children of the directory with their converted identifiers, in
    // the directory's order; false when one cannot be converted.
    bool enumerateChildren(vlmx::INameConverter* converter, std::vector<ChildEntry>& entries,
                           bool directoriesOnly);

private:
    struct ChildLocation {
        CISONode* node;  // one reference
        int32_t location;
        uint32_t identifierOffset;  // in m_identifiers
        int32_t extents;            // records of the child, as sized
        int32_t directorySize;      // a subdirectory's extent, once placed
        uint8_t identifierLength;
        bool isFile;
    };
    // The first record of a sector: a child and which of its records.
    struct SectorStart {
        uint32_t child;
        int32_t extent;
    };
    struct ExtentProduction;
    class CSectorStream;

    static vlmx::IReadStream* produceExtent(void* user);
    static void releaseExtent(void* user);
    vlmx::IReadStream* produce(ExtentProduction* production);
    // Writes the extent's sector into bytes (2048); false when the children
    // no longer fit the records the extent was sized for. Reads nothing of
    // the other tables, which may be gone.
    bool produceSector(int64_t sector, uint8_t* bytes) const;
    // Makes the whole extent for a stream that outlives the table.
    void keepExtent();
    ChildLocation* findChild(const CISONode* node);
    const ChildLocation* findChild(const CISONode* node) const;
    int32_t systemUseLength() const { return m_xa ? 14 : 0; }

    vlmx::IManager* m_manager = nullptr;
    vlmx::IInterface* m_fileSystem = nullptr;
    CISODirectoryHierachy* m_hierarchy = nullptr;
    CISODirectory* m_directory = nullptr;
    vlmx::INameConverterFactory* m_factory = nullptr;
    CISODirectoryRecordTable* m_parentTable = nullptr;
    // The children's identifiers as the converter gave them when the extent
    // was sized, one after the other: every record gets the identifier (and
    // the length) it was sized with.
    std::vector<uint8_t> m_identifiers;
    // The children in record order, and their indexes sorted by node for
    // the lookups by node.
    std::vector<ChildLocation> m_children;
    std::vector<uint32_t> m_byNode;
    // Where each sector from the second on starts.
    std::vector<SectorStart> m_sectorStarts;
    int32_t m_timeKind = 0;
    int32_t m_size = 0;
    int32_t m_directoryNumber = 0;
    int32_t m_location = 0;
    // The parent's directory (one reference), extent and size for "..".
    CISODirectory* m_parentDirectory = nullptr;
    int32_t m_parentLocation = 0;
    int32_t m_parentSize = 0;
    uint8_t m_name[260] = {};
    int32_t m_nameLength = 0;
    vlmx::IReadStream* m_stream = nullptr;
    ExtentProduction* m_production = nullptr;
    bool m_xa = false;
};
