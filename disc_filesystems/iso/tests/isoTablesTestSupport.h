/*
 * Lets the table tests build and read an image without a full volume. CTestLayoutVolume answers
 * the layout volume interface over a tree it owns, addDirectory and addFile fill that tree, and
 * layOutImage runs the preparation steps in order through the volume's extent space map and
 * returns the composed bytes. The verbatim converters hand names back unchanged. The second
 * namespace block reads images back: sectorData and extentData fetch sectors, readRecords parses
 * directory records and notes layout faults, and the le/be helpers decode fields stored in both
 * byte orders.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/iso/CExtentSpaceMap.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISODirectoryHierachy.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CXADirectory.h"
#include "disc_filesystems/iso/IISOLayoutVolume.h"
#include "disc_filesystems/iso/xaFiller.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IFile.h"
#include "vlmx/IManager.h"
#include "vlmx/INameConverter.h"
#include "vlmx/INameConverterFactory.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

// Test support of the directory record tables, path tables and hierarchies:
// a volume stand-in over a real tree, converters that keep names as given,
// and an emulation of the volume's layout steps that yields the image bytes.
namespace isoTablesTest {

// Adds no reference; callers that hand the manager out add one themselves, as getManager does.
inline vlmx::IManager* engineManager() { return VLMX_GetMan(); }

// Drops the test's reference on an engine object when the test leaves,
// also through a failed assertion.
struct ReleaseOnExit {
    // Must not be null, because the destructor calls Release on it.
    vlmx::IInterface* object;
    ~ReleaseOnExit() { object->Release(); }
};

inline vlmx::IString* makeString(const std::string& text) {
    return engineManager()->createString(text.c_str(), static_cast<int32_t>(text.size()));
}

// The volume as the hierarchies see it, over a root it creates.
class CTestLayoutVolume : public IISOLayoutVolume {
public:
    // With kXA set, the root is a CXADirectory; otherwise it is a plain CISODirectory.
    explicit CTestLayoutVolume(int32_t options) : m_options(options), m_map(engineManager(), nullptr) {
        m_root = (options & kXA) ? new CXADirectory(this, nullptr) : new CISODirectory(this, nullptr);
    }
    ~CTestLayoutVolume() override {
        m_root->detach();
        m_root->Release();
        if (m_label)
            m_label->Release();
    }

    // Reference counting does nothing here: the volume lives on the test's stack, and objects
    // holding it never delete it.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    bool QueryInterface(int32_t, void** out) override {
        if (out)
            *out = nullptr;
        return false;
    }

    // Returns the manager with an added reference, for the caller to release.
    vlmx::IManager* getManager() override {
        engineManager()->AddRef();
        return engineManager();
    }
    vlmx::IInterface* getFileSystem() override { return nullptr; }
    vlmx::IMessageSink* getContext() override { return nullptr; }
    int32_t getOptions() override { return m_options; }
    void addFiles(int32_t) override {}
    void addDirectories(int32_t) override {}
    void addFileBytes(int64_t) override {}
    // Both ignore the first argument, so every hierarchy sees the same list. The list is rebuilt
    // on each call, so each getDirectoryAt walks the whole tree.
    int32_t getDirectoryCount(int32_t) override { return static_cast<int32_t>(directories().size()); }
    CISODirectory* getDirectoryAt(int32_t, int32_t index) override {
        const auto list = directories();
        return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
    }
    vlmx::IString* createSessionNodeName(const uint8_t*) override { return nullptr; }
    int32_t getUdfRevision() override { return 0; }
    int32_t getSessionStart() override { return 0; }

    // Returns a new reference, or nullptr when no label was set.
    vlmx::IString* getLabel() override {
        if (!m_label)
            return nullptr;
        m_label->AddRef();
        return m_label;
    }
    int64_t getImageBytes() override { return m_imageBytes; }
    int64_t getDiscInfoBlock() override { return m_discInfoBlock; }
    int32_t getFirstUdfDataBlock() override { return 257; }
    CExtentSpaceMap& getExtentSpaceMap() override { return m_map; }

    CISODirectory* root() { return m_root; }
    void setLabel(const std::string& label) {
        if (m_label)
            m_label->Release();
        m_label = makeString(label);
    }
    void setImageBytes(int64_t bytes) { m_imageBytes = bytes; }
    void setDiscInfoBlock(int64_t block) { m_discInfoBlock = block; }

    // Every directory, breadth first from the root in child order.
    std::vector<CISODirectory*> directories() {
        std::vector<CISODirectory*> list{m_root};
        for (size_t i = 0; i < list.size(); ++i) {
            for (int32_t slot = 0; slot < list[i]->getSlotCount(); ++slot) {
                CISONode* child = list[i]->getChildAt(slot);
                if (CISODirectory* directory = child ? CISODirectory::fromInterface(child) : nullptr)
                    list.push_back(directory);
            }
        }
        return list;
    }

private:
    int32_t m_options;
    CISODirectory* m_root = nullptr;
    vlmx::IString* m_label = nullptr;
    int64_t m_imageBytes = 0;
    int64_t m_discInfoBlock = -1;
    CExtentSpaceMap m_map;
};

// The parent holds its own reference, so the pointer stays valid after made is released, as long
// as the tree exists.
inline CISODirectory* addDirectory(CISODirectory* parent, const std::string& name) {
    vlmx::IString* text = makeString(name);
    vlmx::IDirectory* made = parent->createDirectory(text);
    text->Release();
    CISODirectory* directory = CISODirectory::fromInterface(made);
    made->Release();  // the parent keeps its reference
    return directory;
}

// A file whose content is its size bytes of (index + i) & 0xFF.
inline CISOFile* addFile(CISODirectory* parent, const std::string& name, int64_t size) {
    // At least one byte is allocated, so a size-0 file still has an array for the deleter to free.
    auto* content = new uint8_t[static_cast<size_t>(size > 0 ? size : 1)];
    for (int64_t i = 0; i < size; ++i)
        content[i] = static_cast<uint8_t>((name.size() + i) & 0xFF);
    // The deleter frees the array with delete[] once the stream is done with it, so the content
    // lives as long as the file's stream.
    vlmx::IReadStream* stream = engineManager()->createMemoryStream(
        content, size, [](void* block) { delete[] static_cast<uint8_t*>(block); }, nullptr);
    vlmx::IString* text = makeString(name);
    vlmx::IFile* made = parent->createFile(text, stream);
    text->Release();
    stream->Release();
    CISOFile* file = CISOFile::fromInterface(made);
    made->Release();
    return file;
}

// Hands out names as given: the 8-bit text, or with ucs2 the UTF-16 text
// big-endian. Keeps each key's first answer, as real converters do.
class CVerbatimConverter : public vlmx::CInterface_Impl<vlmx::INameConverter, 29> {
public:
    explicit CVerbatimConverter(bool ucs2) : m_ucs2(ucs2) {}

    // With ucs2, the length is two bytes per UTF-16 unit; otherwise it is strlen of the 8-bit
    // text. "abc" gives 6 or 3.
    int32_t getConvertedNameLength(const void*, vlmx::IString* name, int32_t) override {
        if (!name)
            return 0;
        return m_ucs2 ? 2 * name->getLength() : static_cast<int32_t>(std::strlen(name->getText()));
    }
    // Writes exactly the length bytes, with no padding or terminator, so the buffer must hold
    // getConvertedNameLength bytes.
    bool convertName(const void* key, void* buffer, vlmx::IString* name, int32_t kind) override {
        const int32_t length = getConvertedNameLength(key, name, kind);
        auto* out = static_cast<uint8_t*>(buffer);
        if (!m_ucs2) {
            std::memcpy(out, name->getText(), static_cast<size_t>(length));
            return true;
        }
        const char16_t* wide = name->getWideText();
        // The high byte comes first, so 'A' (0x0041) becomes 00 41.
        for (int32_t i = 0; i < length / 2; ++i) {
            out[2 * i] = static_cast<uint8_t>(wide[i] >> 8);
            out[2 * i + 1] = static_cast<uint8_t>(wide[i]);
        }
        return true;
    }
    // Returns the same string with one more reference.
    vlmx::IString* createConvertedName(const void*, vlmx::IString* name, int32_t) override {
        name->AddRef();
        return name;
    }

private:
    bool m_ucs2;
};

class CVerbatimConverterFactory : public vlmx::CInterface_Impl<vlmx::INameConverterFactory, 30> {
public:
    explicit CVerbatimConverterFactory(bool ucs2) : m_ucs2(ucs2) {}
    vlmx::INameConverter* createNameConverter() override { return new CVerbatimConverter(m_ucs2); }

private:
    bool m_ucs2;
};

// Reads the whole stream in one call from its start. The result is empty when the stream is empty
// or the read fails.
inline std::vector<uint8_t> readAll(vlmx::IReadStream* stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetLength()));
    stream->Rewind();
    if (!bytes.empty() && !stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())))
        bytes.clear();
    return bytes;
}

// The volume's preparation steps for the hierarchies given: system area,
// descriptors from block 16, terminator, tables, file data, composition,
// descriptor filling. Answers the image bytes, empty on failure.
inline std::vector<uint8_t> layOutImage(CTestLayoutVolume& volume,
                                        const std::vector<CISODirectoryHierachy*>& hierarchies) {
    // Type 255 ends the descriptor set. The array is static because the memory stream gets no
    // deleter and refers to it directly.
    static uint8_t terminator[2048] = {255, 'C', 'D', '0', '0', '1', 1};
    const bool xa = (volume.getOptions() & IISOVolumeServices::kXA) != 0;
    CExtentSpaceMap& map = volume.getExtentSpaceMap();
    // The sector size is 2336 for XA and 2048 otherwise.
    map.init(xa ? 2336 : 2048, 0, -1);
    vlmx::IManager* manager = engineManager();
    // Sixteen zero sectors: 32768 = 16 × 2048, or 16 × 2336 in XA.
    vlmx::IReadStream* systemArea = manager->createZeroStream(xa ? 16 * 2336 : 32768, nullptr);
    const bool systemPlaced = map.placeStreamAt(systemArea, 0, 2);
    systemArea->Release();
    if (!systemPlaced)
        return {};
    // Descriptors take blocks 16, 17 and so on in the order of the hierarchies, and the terminator
    // takes the next block.
    int32_t block = 16;
    for (CISODirectoryHierachy* hierarchy : hierarchies) {
        // Tables are allocated before each descriptor is written. They are laid out only after
        // every descriptor and the terminator have their blocks.
        hierarchy->allocateTables();
        if (!hierarchy->writeDescriptor(block++))
            return {};
    }
    vlmx::IReadStream* end = manager->createMemoryStream(terminator, 2048, nullptr, nullptr);
    // In XA the terminator is not placed, and no failure is reported for that.
    const bool endPlaced = !xa && map.placeStreamAt(end, block, 1);
    end->Release();
    if (!xa && !endPlaced)
        return {};
    for (CISODirectoryHierachy* hierarchy : hierarchies) {
        if (!hierarchy->layOutTables())
            return {};
    }
    // Files are placed in breadth-first directory order, and every hierarchy is told each file's
    // start block.
    for (CISODirectory* directory : volume.directories()) {
        for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
            CISOFile* file = directory->getChildAt(slot) ? CISOFile::fromInterface(directory->getChildAt(slot)) : nullptr;
            if (!file)
                continue;
            vlmx::IReadStream* data = file->getDataStream();
            int32_t start = -1;
            const bool placed = map.placeStream(data, start, 0);
            data->Release();
            if (!placed)
                return {};
            for (CISODirectoryHierachy* hierarchy : hierarchies)
                hierarchy->addEntryToParentTable(file, start);
        }
    }
    // compose is given the XA filler and manager only for XA images.
    if (!map.compose(xa ? &createXAFiller : nullptr, xa ? manager : nullptr))
        return {};
    // Recorded on the volume before fillDescriptor runs on each hierarchy.
    volume.setImageBytes(map.getTotalBytes());
    for (CISODirectoryHierachy* hierarchy : hierarchies)
        hierarchy->fillDescriptor();
    vlmx::IReadStream* image = map.getComposedStream();
    std::vector<uint8_t> bytes = readAll(image);
    image->Release();
    return bytes;
}

// Bytes 00 08 00 00 give 2048.
inline uint32_t le32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
// Bytes 00 00 08 00 give 2048.
inline uint32_t be32(const uint8_t* at) {
    return uint32_t{at[3]} | uint32_t{at[2]} << 8 | uint32_t{at[1]} << 16 | uint32_t{at[0]} << 24;
}
inline uint16_t le16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
inline uint16_t be16(const uint8_t* at) { return static_cast<uint16_t>(at[1] | at[0] << 8); }

}  // namespace isoTablesTest

namespace isoTablesTest {

// The 2048 user-data bytes of a sector of the image (after the 8-byte
// subheader in an XA image of 2336-byte sectors).
inline const uint8_t* sectorData(const std::vector<uint8_t>& image, uint32_t sector, bool xa) {
    // Returns nullptr when the sector's 2048 bytes would run past the image.
    const size_t offset = xa ? size_t{sector} * 2336 + 8 : size_t{sector} * 2048;
    return offset + 2048 <= image.size() ? image.data() + offset : nullptr;
}

inline std::vector<uint8_t> extentData(const std::vector<uint8_t>& image, uint32_t location, uint32_t length,
                                       bool xa) {
    std::vector<uint8_t> data;
    // The last sector contributes only the remainder: length 3000 takes 2048 bytes, then 952. The
    // result is empty if any sector lies past the image.
    for (uint32_t done = 0; done < length; done += 2048) {
        const uint8_t* sector = sectorData(image, location + done / 2048, xa);
        if (!sector)
            return {};
        data.insert(data.end(), sector, sector + std::min<uint32_t>(2048, length - done));
    }
    return data;
}

// One directory record as read back, with the faults of its layout noted.
struct ReadRecord {
    // Byte offset of the record within the extent.
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t location = 0;
    uint32_t dataLength = 0;
    uint8_t flags = 0;
    // Left empty when the identifier would run past the record.
    std::vector<uint8_t> identifier;
    std::vector<std::string> faults;
};

// Walks a directory extent as an ECMA-119 reader does: a zero length byte
// ends the records of a sector.
inline std::vector<ReadRecord> readRecords(const std::vector<uint8_t>& extent) {
    std::vector<ReadRecord> records;
    size_t offset = 0;
    while (offset < extent.size()) {
        const uint8_t length = extent[offset];
        // Jumps to the start of the next sector, e.g. from offset 100 to 2048.
        if (length == 0) {
            offset = (offset / 2048 + 1) * 2048;
            continue;
        }
        ReadRecord record;
        record.offset = static_cast<uint32_t>(offset);
        record.length = length;
        const uint8_t* r = extent.data() + offset;
        // Such a record is kept with only its offset, length and fault, and the walk stops there.
        if (offset % 2048 + length > 2048 || offset + length > extent.size()) {
            record.faults.push_back("crosses a sector boundary");
            records.push_back(record);
            break;
        }
        // Location is at +2/+6, data length at +10/+14, flags at +25 and the volume sequence
        // number at +28/+30. The identifier length is at +32 and the identifier starts at +33.
        record.location = le32(r + 2);
        record.dataLength = le32(r + 10);
        record.flags = r[25];
        if (be32(r + 6) != record.location)
            record.faults.push_back("extent location byte orders differ");
        if (be32(r + 14) != record.dataLength)
            record.faults.push_back("data length byte orders differ");
        if (le16(r + 28) != 1 || be16(r + 30) != 1)
            record.faults.push_back("volume sequence number is not 1 in both byte orders");
        const uint8_t identifierLength = r[32];
        // Record length 34 with a 1-byte identifier fits exactly: 33 + 1 = 34.
        if (33u + identifierLength > length)
            record.faults.push_back("identifier runs past the record");
        else
            record.identifier.assign(r + 33, r + 33 + identifierLength);
        records.push_back(record);
        offset += length;
    }
    return records;
}

// Copies the bytes unchanged, one char per byte.
inline std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Big-endian UCS-2 identifier bytes as 8-bit text (for ASCII names).
inline std::string narrowUcs2(const std::vector<uint8_t>& bytes) {
    std::string narrow;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        narrow += bytes[i] == 0 ? static_cast<char>(bytes[i + 1]) : '?';
    return narrow;
}

}  // namespace isoTablesTest
