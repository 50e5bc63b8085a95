/*
 * Parses a finished UDF image held in memory and records what it finds in public fields for tests
 * to inspect. readVolume must run first: it checks the anchor at sector 256, reads both descriptor
 * sequences, the partition and logical volume descriptors, the integrity descriptor and, when a
 * metadata partition map is present, the metadata file's extents. readFileSet then uses those
 * fields to turn partition references into sectors and walks the directory tree from the root,
 * filling files by path and uniqueIds in visiting order. Every problem is thrown as
 * std::runtime_error through fail. m_lastExtents is overwritten by each readEntry, so callers copy
 * it before reading another entry.
 */
#pragma once

// A small ECMA-167 / UDF reader for tests, written apart from the writer so
// that it checks what the writer records: anchor, volume descriptor
// sequences, partitions (physical and metadata), file set, directories and
// file data. Every tag is checked with its own checksum and CRC code here.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class CUdfImageReader {
public:
    // directory is set only by walk; content holds the entry's data cut to its information length.
    struct SFile {
        bool directory = false;
        std::vector<uint8_t> content;
        uint64_t uniqueId = 0;
        uint16_t tagIdentifier = 0;
        uint8_t fileType = 0;
        uint16_t linkCount = 0;
        uint16_t allocationType = 0;
    };
    // Partition 0 is the physical partition, and 1 is the metadata partition when one exists;
    // toSector rejects any other value.
    struct SLocation {
        uint16_t partition = 0;
        uint32_t block = 0;
    };

    CUdfImageReader(std::vector<uint8_t> image, uint32_t blockSize) : m_image(std::move(image)), m_blockSize(blockSize)
    {
    }

    // Starting from 0, each byte is XORed into the high byte and then shifted out bit by bit with
    // polynomial 0x1021; an empty range gives 0.
    static uint16_t crc(const uint8_t* data, size_t length)
    {
        uint16_t value = 0;
        for (size_t i = 0; i < length; ++i) {
            value ^= uint16_t(data[i]) << 8;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x8000) ? uint16_t((value << 1) ^ 0x1021) : uint16_t(value << 1);
        }
        return value;
    }

    // memcpy lets a field be read at any offset, whatever its alignment.
    template <typename T>
    static T at(const uint8_t* data, size_t offset)
    {
        T value;
        std::memcpy(&value, data + offset, sizeof(value));
        return value;
    }

    // A trailing partial block is not counted.
    uint64_t blockCount() const { return m_image.size() / m_blockSize; }
    const uint8_t* sector(uint64_t block) const
    {
        // With 2048-byte blocks, sector 3 needs an image of at least 8192 bytes.
        if ((block + 1) * m_blockSize > m_image.size())
            fail("sector " + std::to_string(block) + " outside the image");
        return m_image.data() + block * m_blockSize;
    }

    // Checks checksum, CRC, identifier and location of the tag at `data`.
    void checkTag(const uint8_t* data, uint16_t identifier, uint32_t location, const std::string& what) const
    {
        // The checksum is the sum modulo 256 of the 16 tag bytes, skipping byte 4, which holds the
        // checksum itself.
        uint8_t sum = 0;
        for (int i = 0; i < 16; ++i)
            if (i != 4)
                sum = uint8_t(sum + data[i]);
        if (sum != data[4])
            fail(what + ": tag checksum");
        if (at<uint16_t>(data, 0) != identifier)
            fail(what + ": tag identifier " + std::to_string(at<uint16_t>(data, 0)));
        // The CRC covers this many bytes after the 16-byte tag.
        const uint16_t length = at<uint16_t>(data, 10);
        if (crc(data + 16, length) != at<uint16_t>(data, 8))
            fail(what + ": descriptor CRC");
        // For entries inside a partition this is the block number relative to the partition, which
        // is why callers pass the block and not the sector.
        if (at<uint32_t>(data, 12) != location)
            fail(what + ": tag location " + std::to_string(at<uint32_t>(data, 12)) + " instead of " +
                 std::to_string(location));
    }

    // Reads the volume from the anchor at 256: both sequences, the logical
    // volume, the integrity descriptor and the partitions.
    void readVolume()
    {
        const uint8_t* anchor = sector(256);
        checkTag(anchor, 2, 256, "anchor 256");
        // Both extents are given as a length in bytes and a starting sector.
        mainLength = at<uint32_t>(anchor, 16);
        mainLocation = at<uint32_t>(anchor, 20);
        reserveLength = at<uint32_t>(anchor, 24);
        reserveLocation = at<uint32_t>(anchor, 28);
        mainSequence = readSequence(mainLocation, mainLength);
        // descriptors keeps only the first copy of each identifier, so the reserve sequence adds
        // nothing to it; it is parsed to check its tags and to keep its blocks for comparison.
        reserveSequence = readSequence(reserveLocation, reserveLength);
        // Identifier 5 is the partition descriptor and 6 the logical volume descriptor.
        if (!descriptors.count(5) || !descriptors.count(6))
            fail("partition or logical volume descriptor missing");
        const uint8_t* pd = descriptors[5].data();
        // Start and length are absolute sectors; partition block b lies at sector partitionStart +
        // b.
        partitionStart = at<uint32_t>(pd, 188);
        partitionLength = at<uint32_t>(pd, 192);
        const uint8_t* lvd = descriptors[6].data();
        // The image must use the block size this reader was built with.
        if (at<uint32_t>(lvd, 212) != m_blockSize)
            fail("logical block size");
        // The file set location is read with the block at 252 and the partition reference at 256.
        fileSet = {at<uint16_t>(lvd, 256), at<uint32_t>(lvd, 252)};
        integrityLocation = at<uint32_t>(lvd, 436);
        const uint32_t maps = at<uint32_t>(lvd, 268);
        // Partition maps start at byte 440 of the logical volume descriptor.
        size_t offset = 440;
        for (uint32_t index = 0; index < maps; ++index) {
            const uint8_t type = lvd[offset];
            const uint8_t length = lvd[offset + 1];
            if (type == 2) {
                // The map's identifier string begins at byte 5 of the map.
                if (std::string(reinterpret_cast<const char*>(lvd + offset + 5), 23).find("*UDF Metadata Partition") != 0)
                    fail("type 2 map is not a metadata partition");
                metadataFileLocation = at<uint32_t>(lvd, offset + 40);
                metadataMirrorLocation = at<uint32_t>(lvd, offset + 44);
                metadataBitmapLocation = at<uint32_t>(lvd, offset + 48);
                hasMetadata = true;
            }
            // Each map gives its own length, so maps of different sizes are stepped over alike.
            offset += length;
        }
        // Copied because the tests read its counters after parsing.
        integrity.assign(sector(integrityLocation), sector(integrityLocation) + m_blockSize);
        checkTag(integrity.data(), 9, integrityLocation, "integrity descriptor");
        checkTag(sector(integrityLocation + 1), 8, integrityLocation + 1, "integrity terminator");
        if (hasMetadata) {
            // The metadata file entry lies in partition 0; false compares its tag location with
            // itself, so the location is not checked.
            const SFile metadata = readEntry(0, metadataFileLocation, false);
            if (metadata.fileType != 250)
                fail("metadata file type");
            // Copied before any later readEntry overwrites m_lastExtents.
            metadataExtents = m_lastExtents;
        }
    }

    // Absolute sector of a partition block.
    uint64_t toSector(uint16_t partition, uint32_t block) const
    {
        if (partition == 0)
            return uint64_t(partitionStart) + block;
        if (partition != 1 || !hasMetadata)
            fail("unknown partition reference");
        // Metadata blocks are numbered through the metadata file's extents in order. With extents
        // of 3 blocks at 100 and 2 blocks at 400, block 4 skips 3 and maps to partitionStart + 400
        // + 1.
        uint64_t skipped = 0;
        for (const auto& extent : metadataExtents) {
            const uint64_t blocks = (extent.length + m_blockSize - 1) / m_blockSize;
            if (block < skipped + blocks)
                return partitionStart + extent.block + (block - skipped);
            skipped += blocks;
        }
        fail("metadata block outside the metadata file");
        return 0;
    }

    // Walks the file set from the root; paths use '/' and start below the root.
    void readFileSet()
    {
        const uint8_t* fsd = sector(toSector(fileSet.partition, fileSet.block));
        // The file set descriptor's tag location is its block inside its partition.
        checkTag(fsd, 256, fileSet.block, "file set descriptor");
        checkTag(sector(toSector(fileSet.partition, fileSet.block + 1)), 8, fileSet.block + 1, "file set terminator");
        // The root's ICB has its block at 404 and its partition at 408.
        root = {at<uint16_t>(fsd, 408), at<uint32_t>(fsd, 404)};
        // An empty path makes the root files[u""].
        walk(root, u"", 0);
    }

    static std::u16string decodeName(const uint8_t* bytes, size_t length)
    {
        std::u16string name;
        if (length == 0)
            return name;
        // Compression ID 8 stores one byte per character. ID 16 stores big-endian byte pairs, and
        // a trailing odd byte is dropped.
        if (bytes[0] == 8) {
            for (size_t i = 1; i < length; ++i)
                name += char16_t(bytes[i]);
        } else if (bytes[0] == 16) {
            for (size_t i = 1; i + 1 < length; i += 2)
                name += char16_t((bytes[i] << 8) | bytes[i + 1]);
        } else {
            fail("unknown compression ID");
        }
        return name;
    }

    [[noreturn]] static void fail(const std::string& message) { throw std::runtime_error(message); }

    std::vector<uint8_t> m_image;
    uint32_t m_blockSize;
    uint32_t mainLength = 0, mainLocation = 0, reserveLength = 0, reserveLocation = 0;
    std::vector<std::vector<uint8_t>> mainSequence, reserveSequence;
    // The first descriptor met for each tag identifier.
    std::map<uint16_t, std::vector<uint8_t>> descriptors;
    uint32_t partitionStart = 0, partitionLength = 0;
    SLocation fileSet, root;
    uint32_t integrityLocation = 0;
    std::vector<uint8_t> integrity;
    bool hasMetadata = false;
    uint32_t metadataFileLocation = 0, metadataMirrorLocation = 0, metadataBitmapLocation = 0;
    struct SExtent {
        uint16_t partition;
        uint32_t block;
        uint32_t length;
    };
    // Extents of the metadata file, in partition-0 blocks, used by toSector.
    std::vector<SExtent> metadataExtents;
    std::map<std::u16string, SFile> files;
    // Every directory and file visited, in walk order, with repeats kept so tests can detect them.
    std::vector<uint64_t> uniqueIds;

private:
    std::vector<std::vector<uint8_t>> readSequence(uint32_t location, uint32_t length)
    {
        std::vector<std::vector<uint8_t>> sequence;
        // length is in bytes, so only length / blockSize sectors are scanned.
        for (uint32_t block = location; block < location + length / m_blockSize; ++block) {
            const uint8_t* data = sector(block);
            const uint16_t identifier = at<uint16_t>(data, 0);
            checkTag(data, identifier, block, "volume descriptor " + std::to_string(identifier));
            sequence.emplace_back(data, data + m_blockSize);
            // Identifier 8 ends the sequence, and the terminator is kept in it.
            if (identifier == 8)
                return sequence;
            if (!descriptors.count(identifier))
                descriptors[identifier] = sequence.back();
        }
        // Reached only when the whole extent holds no terminator.
        fail("volume descriptor sequence without terminator");
    }

    // Reads an entry and its data; remembers the data extents.
    SFile readEntry(uint16_t partition, uint32_t block, bool checkLocation = true)
    {
        const uint8_t* entry = sector(toSector(partition, block));
        const uint16_t identifier = at<uint16_t>(entry, 0);
        // 261 is a file entry and 266 an extended file entry.
        if (identifier != 261 && identifier != 266)
            fail("not a file entry at " + std::to_string(block));
        checkTag(entry, identifier, checkLocation ? block : at<uint32_t>(entry, 12), "file entry");
        const bool extended = identifier == 266;
        // The fixed part is 176 or 216 bytes, and its last two 32-bit fields give the lengths of
        // the extended attributes and allocation descriptors.
        const size_t fixed = extended ? 216 : 176;
        SFile file;
        file.tagIdentifier = identifier;
        file.fileType = entry[27];
        file.linkCount = at<uint16_t>(entry, 48);
        // The low three bits of the ICB flags give the allocation type.
        file.allocationType = at<uint16_t>(entry, 34) & 7;
        const uint64_t length = at<uint64_t>(entry, 56);
        file.uniqueId = at<uint64_t>(entry, extended ? 200 : 160);
        const uint32_t lengthOfEa = at<uint32_t>(entry, fixed - 8);
        const uint32_t lengthOfAd = at<uint32_t>(entry, fixed - 4);
        // Entry, extended attributes and descriptors must all fit in one block.
        if (fixed + lengthOfEa + lengthOfAd > m_blockSize)
            fail("entry larger than a block");
        if (extended && at<uint64_t>(entry, 64) != length)
            fail("object size differs from the information length");
        const uint8_t* descriptors = entry + fixed + lengthOfEa;
        m_lastExtents.clear();
        // Type 3 stores the data inside the entry, so the descriptor area is the content.
        if (file.allocationType == 3) {
            if (lengthOfAd != length)
                fail("embedded length");
            file.content.assign(descriptors, descriptors + lengthOfAd);
            return file;
        }
        collectExtents(file.allocationType, descriptors, lengthOfAd, partition);
        for (const auto& extent : m_lastExtents) {
            // Reads a block at a time and stops once the information length is reached. A
            // 5000-byte file in a 6144-byte extent with 2048-byte blocks takes 2048, 2048 and then
            // 904 bytes.
            for (uint32_t offset = 0; offset < extent.length && file.content.size() < length; offset += m_blockSize) {
                const uint8_t* data = sector(toSector(extent.partition, extent.block + offset / m_blockSize));
                const size_t take = std::min<size_t>({m_blockSize, extent.length - offset, length - file.content.size()});
                file.content.insert(file.content.end(), data, data + take);
            }
        }
        if (file.content.size() != length)
            fail("extents shorter than the information length");
        return file;
    }

    void collectExtents(uint16_t type, const uint8_t* descriptors, uint32_t length, uint16_t partition)
    {
        // Short, long and extended descriptors take 8, 16 and 20 bytes.
        const size_t size = type == 0 ? 8 : type == 1 ? 16 : 20;
        if (type > 2)
            fail("allocation type");
        for (size_t offset = 0; offset + size <= length; offset += size) {
            const uint32_t extentLength = at<uint32_t>(descriptors, offset);
            // A zero length ends the list.
            if ((extentLength & 0x3FFFFFFF) == 0)
                return;
            // The low 30 bits hold the length and the top two bits the extent type.
            SExtent extent{partition, 0, extentLength & 0x3FFFFFFF};
            const size_t location = type == 0 ? 4 : type == 1 ? 4 : 12;
            extent.block = at<uint32_t>(descriptors, offset + location);
            // Short descriptors carry no partition and keep the entry's own.
            if (type != 0)
                extent.partition = at<uint16_t>(descriptors, offset + location + 4);
            // Type 3 points to a further block of descriptors. Those are read after its 24-byte
            // header, with their length at byte 20, and any descriptors left in the current list
            // are ignored.
            if ((extentLength >> 30) == 3) {
                const uint8_t* next = sector(toSector(extent.partition, extent.block));
                checkTag(next, 258, extent.block, "allocation extent");
                collectExtents(type, next + 24, at<uint32_t>(next, 20), partition);
                return;
            }
            m_lastExtents.push_back(extent);
        }
    }

    void walk(SLocation where, const std::u16string& path, int depth)
    {
        // A depth over 16 is treated as a directory loop.
        if (depth > 16)
            fail("directory loop");
        SFile directory = readEntry(where.partition, where.block);
        // File type 4 marks a directory.
        if (directory.fileType != 4)
            fail("directory file type");
        directory.directory = true;
        uniqueIds.push_back(directory.uniqueId);
        // Identifier descriptors are checked against the block they lie in.
        std::vector<uint32_t> blockOf;
        // blockOf gives, for each byte offset of the directory data, the block it was read from,
        // so each identifier's tag location can be checked. Embedded data all lies in the entry's
        // own block.
        if (directory.allocationType == 3) {
            blockOf.assign(directory.content.size(), where.block);
        } else {
            for (const auto& extent : m_lastExtents)
                for (uint32_t offset = 0; offset < extent.length; ++offset)
                    blockOf.push_back(extent.block + offset / m_blockSize);
        }
        // Copied so the bytes remain after files[path] is assigned and nested readEntry calls
        // reuse m_lastExtents.
        const std::vector<uint8_t> data = directory.content;
        files[path] = directory;
        size_t offset = 0;
        bool first = true;
        // 38 is the fixed part of an identifier descriptor.
        while (offset + 38 <= data.size()) {
            const uint8_t* fid = data.data() + offset;
            checkTag(fid, 257, blockOf[offset], "identifier descriptor");
            const uint8_t characteristics = fid[18];
            const uint8_t lengthOfFi = fid[19];
            const uint16_t lengthOfIu = at<uint16_t>(fid, 36);
            // Padded to a multiple of 4; a 9-byte name with no implementation use gives 47,
            // rounded to 48.
            const size_t size = (38 + lengthOfIu + lengthOfFi + 3) & ~size_t(3);
            if (offset / m_blockSize != (offset + size - 1) / m_blockSize && directory.allocationType != 3)
                fail("identifier descriptor crosses a block boundary");
            // The child's ICB has its block at 24 and its partition at 28.
            const SLocation icb{at<uint16_t>(fid, 28), at<uint32_t>(fid, 24)};
            // The parent entry is checked but never followed, which keeps the walk from climbing
            // back up.
            if (first) {
                if (!(characteristics & 0x08))
                    fail("first identifier is not the parent");
            } else {
                const std::u16string name = decodeName(fid + 38 + lengthOfIu, lengthOfFi);
                const std::u16string childPath = path + u"/" + name;
                if (files.count(childPath))
                    fail("duplicate name");
                // Bit 0x02 marks a subdirectory.
                if (characteristics & 0x02) {
                    walk(icb, childPath, depth + 1);
                } else {
                    SFile file = readEntry(icb.partition, icb.block);
                    uniqueIds.push_back(file.uniqueId);
                    // The identifier holds only the low 32 bits of the unique ID, at byte 32.
                    if (uint32_t(file.uniqueId) != at<uint32_t>(fid, 32))
                        fail("identifier unique ID differs from the entry's");
                    files[childPath] = file;
                }
            }
            // Bits 5 to 7 are reserved.
            if (characteristics & 0xE0)
                fail("reserved characteristics bits set");
            first = false;
            offset += size;
        }
    }

    std::vector<SExtent> m_lastExtents;
};
