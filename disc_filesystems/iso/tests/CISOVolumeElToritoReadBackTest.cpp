// Bootable volumes read back by xorriso and dumpet: the catalogue entry's
// platform, emulation, load size and image block, and the boot image bytes,
// placed unchanged or with a boot-info table written into bytes 8-63.
#include <gtest/gtest.h>

#include <regex>

#include "disc_filesystems/engine/IBootImage.h"
#include "bootEntryTestSupport.h"
#include "isoFilesystemTestSupport.h"

using namespace isoFilesystemTest;
using isoBootTest::CBootEntry;

namespace {

// Sums the image from byte 64 as little-endian 32-bit words, wrapping modulo 2^32, with a short
// last word taking zeros in its missing high bytes; this is the checksum of a boot-info table.
uint32_t sumWordsFrom64(const std::vector<uint8_t>& image) {
    uint32_t sum = 0;
    for (size_t at = 64; at < image.size(); at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4 && at + i < image.size(); ++i)
            word |= uint32_t{image[at + i]} << (8 * i);
        sum += word;
    }
    return sum;
}

// Writes value at offset at, least significant byte first.
void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

struct BootCase {
    const char* name;
    int32_t options;
    int32_t mediaType;
    int32_t loadSegment;
    // Load size in 512-byte sectors, as the catalogue entry holds it and the readers report it.
    int32_t sectors;
    int64_t imageBytes;
    const char* emulation;  // as xorriso reports it
    const char* dumpetEmulation;
    bool table;             // a boot-info table is written
};

class CISOVolumeElToritoReadBack : public ::testing::TestWithParam<BootCase> {};

TEST_P(CISOVolumeElToritoReadBack, readersSeeTheEntryAndTheImage) {
    const BootCase& c = GetParam();
    if (!installed("xorriso"))
        GTEST_SKIP() << "xorriso is not installed";
    const std::vector<uint8_t> boot = contentOf(c.name, c.imageBytes);
    Held<CISOVolume> volume(newVolume(c.options));
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        build(root.get(), Tree{{"FILE.TXT", contentOf("FILE", 3000)}});
    }
    // The entry carries the case's media type, load segment and load sector count.
    Held<CBootEntry> entry(new CBootEntry(c.mediaType, c.loadSegment, c.sectors));
    Held<vlmx::IReadStream> data(memoryStream(boot));
    ASSERT_TRUE(volume->setBootImage(entry.get()));
    ASSERT_TRUE(volume->setBootImageStream(data.get()));
    ASSERT_TRUE(volume->prepare(0));
    TempFolder temp;
    const std::string image = (temp.path / "boot.iso").string();
    writeFile(image, imageOf(volume.get()));

    const std::string report = run("xorriso -indev '" + image + "' -report_el_torito plain");
    // "El Torito boot img :   1  BIOS  y  none  0x0000  0x00      4        300"
    const std::regex line(R"(El Torito boot img :\s+1\s+(\S+)\s+y\s+(\S+)\s+0x([0-9a-f]+)\s+0x00\s+(\d+)\s+(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m, line)) << report;
    EXPECT_EQ(m[1].str(), "BIOS");
    EXPECT_EQ(m[2].str(), c.emulation);
    EXPECT_EQ(std::stoi(m[3].str(), nullptr, 16), c.loadSegment);
    EXPECT_EQ(std::stoi(m[4].str()), c.sectors);
    const int64_t block = std::stoll(m[5].str());
    // The boot image must lie at block 257 or later.
    EXPECT_GE(block, 257);

    std::vector<uint8_t> expected = boot;
    // The expected table puts primary descriptor block 16 at byte 8, the image block at 12 and the
    // image length at 16, zeros up to byte 63, and the checksum at 20; the checksum covers bytes
    // from 64 onward only, so writing the table does not change it.
    if (c.table) {
        putLe32(expected, 8, 16);
        putLe32(expected, 12, static_cast<uint32_t>(block));
        putLe32(expected, 16, static_cast<uint32_t>(boot.size()));
        std::fill(expected.begin() + 20, expected.begin() + 64, 0);
        putLe32(expected, 20, sumWordsFrom64(boot));
    }
    const std::vector<uint8_t> composed = imageOf(volume.get());
    ASSERT_GE(composed.size(), static_cast<size_t>(block) * 2048 + expected.size());
    // The composed image must hold the expected bytes at block * 2048.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), composed.begin() + block * 2048));

    const std::filesystem::path extracted = temp.path / "boot";
    run("xorriso -osirrox on -indev '" + image + "' -extract_boot_images '" + extracted.string() + "'");
    std::vector<uint8_t> bytes;
    // Each extracted file is read in turn, and only the last one read is kept.
    for (const auto& file : std::filesystem::directory_iterator(extracted))
        bytes = readFile(file.path());
    ASSERT_FALSE(bytes.empty()) << "no boot image extracted";
    // xorriso extracts the load size of a no-emulation image, the whole
    // diskette of an emulated one.
    const size_t compared = std::min(bytes.size(), expected.size());
    // For example, NoEmulation loads 4 sectors, so at least 2048 of its 6000 bytes must be
    // compared.
    EXPECT_GE(compared, static_cast<size_t>(c.sectors) * 512);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<long>(compared), bytes.begin()));

    if (!installed("dumpet"))
        GTEST_SKIP() << "dumpet is not installed";
    const std::string dump = run("dumpet -i '" + image + "'");
    EXPECT_NE(dump.find("PlatformId: 0x00"), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string("Boot Media emulation type: ") + c.dumpetEmulation + "\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("Load Sectors: " + std::to_string(c.sectors) + " "), std::string::npos) << dump;
    EXPECT_NE(dump.find("Load LBA: " + std::to_string(block) + " "), std::string::npos) << dump;
}

INSTANTIATE_TEST_SUITE_P(
    BootImages, CISOVolumeElToritoReadBack,
    ::testing::Values(BootCase{"NoEmulation", 0x01, 0, 0, 4, 6000, "none", "no emulation", false},
                      BootCase{"NoEmulationWithTable", 0x01 | 0x8000, 0, 0, 4, 6000, "none", "no emulation", true},
                      BootCase{"Floppy144", 0x0A, 2, 0x7C0, 1, 1474560, "fd1.4", "1.44MB floppy diskette emulation", false},
                      BootCase{"Floppy144WithTable", 0x0A | 0x8000, 2, 0x7C0, 1, 1474560, "fd1.4", "1.44MB floppy diskette emulation", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
