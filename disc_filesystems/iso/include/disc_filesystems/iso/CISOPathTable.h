#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CISODirectoryHierachy;

namespace vlmx {
class IInterface;
class IManager;
class IReadStream;
}  // namespace vlmx

// The type L (least significant byte first) or type M (most significant byte
// first) path table of one hierarchy: one record per directory in the
// hierarchy's breadth-first order. Built once the directory extents are
// sized, filled once they are placed.
class CISOPathTable {
public:
    static constexpr int32_t kTypeL = 1;
    static constexpr int32_t kTypeM = 0;

    CISOPathTable(vlmx::IManager* manager, vlmx::IInterface* fileSystem, CISODirectoryHierachy* hierarchy,
                  int32_t typeFlag);
    virtual ~CISOPathTable();
    CISOPathTable(const CISOPathTable&) = delete;
    CISOPathTable& operator=(const CISOPathTable&) = delete;

    // Sizes the table and creates its stream; false when the stream cannot
    // be made or a parent's number does not fit the 16-bit field.
    bool build();
    // Writes the records with the locations the tables hold now.
    void fill();
    // With a reference; null before build.
    vlmx::IReadStream* getStream();
    // Bytes of records, without the padding of the last sector.
    int32_t getLength() const { return m_length; }
    int32_t getTypeFlag() const { return m_typeFlag; }

private:
    vlmx::IManager* m_manager;
    vlmx::IInterface* m_fileSystem;
    CISODirectoryHierachy* m_hierarchy;
    int32_t m_typeFlag;
    int32_t m_nextDirectoryNumber = 1;
    int32_t m_length = 0;
    vlmx::IReadStream* m_stream = nullptr;
    std::vector<uint8_t> m_block;
    size_t m_cursor = 0;
};
