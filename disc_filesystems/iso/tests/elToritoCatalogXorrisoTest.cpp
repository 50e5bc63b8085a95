// Reads a boot catalogue written by the builder back with xorriso, from a
// small hand-made ISO image: primary descriptor 16, boot record 17,
// terminator 18, catalogue 19, root 20, path tables 21-22, boot image 23.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/engine/IBootImage.h"
#include "disc_filesystems/engine/bootCatalog.h"
#include "bootEntryTestSupport.h"
#include "outsideToolTestSupport.h"

using isoBootTest::CBootEntry;

namespace {

constexpr size_t kBlock = 2048;

// Writes ECMA-119's both-byte-order form: four little-endian bytes followed by the same four
// big-endian, so at[0] and at[7] both get the low byte.
void both32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
        at[7 - i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The 16-bit form: little-endian in bytes 0-1 and big-endian in bytes 2-3, so both16(at, 1) gives
// 01 00 00 01.
void both16(uint8_t* at, uint16_t value) {
    at[0] = at[3] = static_cast<uint8_t>(value);
    at[1] = at[2] = static_cast<uint8_t>(value >> 8);
}

// A 34-byte directory record with a one-byte identifier: the extent, a data length of one block, a
// fixed recording date, flags 2 for a directory, volume sequence 1, and identifier 0 or 1 for the
// . and .. entries.
void directoryRecord(uint8_t* at, uint32_t extent, uint8_t name) {
    at[0] = 34;
    both32(at + 2, extent);
    both32(at + 10, kBlock);
    const uint8_t date[] = {126, 1, 1, 0, 0, 0, 0};
    std::memcpy(at + 18, date, sizeof date);
    at[25] = 2;
    both16(at + 28, 1);
    at[32] = 1;
    at[33] = name;
}

// Every byte the function does not set stays zero, which also gives the boot record its type 0 and
// leaves unused descriptor fields empty.
std::vector<uint8_t> makeImage(vlmx::IBootImage& entry) {
    std::vector<uint8_t> image(24 * kBlock, 0);
    uint8_t* pvd = image.data() + 16 * kBlock;
    pvd[0] = 1;
    std::memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    // Spaces the 32-byte system and volume identifiers before BOOT goes into the volume identifier
    // at 40.
    std::memset(pvd + 8, ' ', 64);
    std::memcpy(pvd + 40, "BOOT", 4);
    both32(pvd + 80, 24);
    both16(pvd + 120, 1);
    both16(pvd + 124, 1);
    both16(pvd + 128, kBlock);
    // The one path table record is 8 bytes plus the one-byte root identifier, padded to 10.
    both32(pvd + 132, 10);
    pvd[140] = 21;
    // The big-endian table location occupies bytes 148-151, so setting its low byte at 151 stores
    // 22.
    pvd[151] = 22;
    directoryRecord(pvd + 156, 20, 0);
    pvd[881] = 1;
    uint8_t* record = image.data() + 17 * kBlock;
    std::memcpy(record + 1, "CD001", 5);
    record[6] = 1;
    std::memcpy(record + 7, "EL TORITO SPECIFICATION", 23);
    // Byte 71 holds the catalogue sector in little-endian order.
    record[71] = 19;
    uint8_t* terminator = image.data() + 18 * kBlock;
    terminator[0] = 255;
    std::memcpy(terminator + 1, "CD001", 5);
    terminator[6] = 1;
    fillBootCatalog(entry, 23, image.data() + 19 * kBlock);
    directoryRecord(image.data() + 20 * kBlock, 20, 0);
    // The root extent holds its . and .. records, both pointing back at block 20.
    directoryRecord(image.data() + 20 * kBlock + 34, 20, 1);
    uint8_t* littleTable = image.data() + 21 * kBlock;
    littleTable[0] = 1;
    littleTable[2] = 20;
    littleTable[6] = 1;
    uint8_t* bigTable = image.data() + 22 * kBlock;
    bigTable[0] = 1;
    bigTable[5] = 20;
    bigTable[7] = 1;
    std::memset(image.data() + 23 * kBlock, 0xFA, kBlock);
    return image;
}

using isoToolTest::run;

TEST(ElToritoCatalogXorrisoTest, CatalogueIsReadBackByXorriso) {
    if (!isoToolTest::installed("xorriso"))
        GTEST_SKIP() << "xorriso is not installed";
    struct Case {
        int32_t mediaType, loadSegment, sectors;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 4, "BIOS  y   none  0x0000  0x00      4          23"},
        {1, 0x7C0, 1, "BIOS  y  fd1.2  0x07c0  0x00      1          23"},
        {2, 0x7C0, 1, "BIOS  y  fd1.4  0x07c0  0x00      1          23"},
        {3, 0x7C0, 1, "BIOS  y  fd2.8  0x07c0  0x00      1          23"},
        {4, 0, 1, "BIOS  y     hd  0x0000  0x00      1          23"},
    };
    // The process id in the name keeps parallel runs apart; every case overwrites the same file,
    // and the file is removed after the loop.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("eltorito-" + std::to_string(::getpid()) + ".iso");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediaType);
        // The entry is released once makeImage has written its catalogue; only the image bytes are
        // used after that.
        auto* entry = new CBootEntry(c.mediaType, c.loadSegment, c.sectors);
        const std::vector<uint8_t> image = makeImage(*entry);
        entry->Release();
        {
            // The inner scope closes the stream, flushing the whole image to disk before xorriso
            // reads it.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        }
        const std::string report = run("xorriso -indev '" + path.string() + "' -report_el_torito plain");
        // Each report must name catalogue sector 19 and the case's entry line, which ends with
        // boot image sector 23.
        EXPECT_NE(report.find("El Torito catalog  : 19  1"), std::string::npos) << report;
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
    }
    std::filesystem::remove(path);
}

}  // namespace
