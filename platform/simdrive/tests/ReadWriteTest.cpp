// The bytes written through WRITE, read through READ(10) and READ CD, and
// kept in the medium's files are the same bytes.

#include "TestSupport.h"
#include "core/CdSector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

namespace simdrive::test {
namespace {

class ReadWrite : public ::testing::Test {
protected:
    void load(Profile profile, Medium::Options options = {}) {
        drive.insert(Medium::create(mediumFolder, profile, options));
        host.settle();
    }
    std::vector<uint8_t> userFile(int64_t lba, size_t blocks) {
        return readFileRange(mediumFolder + "/" + Medium::kUserDataFile, lba * 2048, blocks * 2048);
    }
    TempFolder folder;
    std::string mediumFolder = folder.sub("medium");
    Drive drive;
    Host host{drive};
};

TEST_F(ReadWrite, DvdPlusRBytesComeBackThroughReadAndFile) {
    load(Profile::DvdPlusR);
    auto data = patternBlocks(0, 64, 7);
    ASSERT_TRUE(host.write10(0, 32, {data.begin(), data.begin() + 32 * 2048}).good());
    ASSERT_TRUE(host.write10(32, 32, {data.begin() + 32 * 2048, data.end()}).good());
    Reply read = host.read10(0, 64);
    ASSERT_TRUE(read.good());
    EXPECT_EQ(read.data, data);
    EXPECT_EQ(read.result.residual, 0);
    EXPECT_EQ(userFile(0, 64), data);
}

TEST_F(ReadWrite, UnwrittenBlocksOfASequentialMediumAreRefused) {
    load(Profile::DvdPlusR);
    ASSERT_TRUE(host.write10(0, 16, patternBlocks(0, 16)).good());
    Reply beyond = host.read10(10, 10);
    EXPECT_EQ(beyond.code(), sense::kLbaOutOfRange);
    EXPECT_EQ(beyond.sense[0], 0xF0);  // the information field is valid
    EXPECT_EQ(beyond.sense[6], 16);    // and names the first unwritten block
    EXPECT_TRUE(beyond.data.empty());
}

TEST_F(ReadWrite, CdTrackAtOnceModeOneDataReadsBackAsUserDataAndRawSectors) {
    load(Profile::CdR);
    auto data = patternBlocks(0, 8, 3);
    ASSERT_TRUE(host.write10(0, 8, data).good());
    ASSERT_TRUE(host.closeTrackSession(1, 1).good());

    Reply user = host.read10(0, 8);
    ASSERT_TRUE(user.good());
    EXPECT_EQ(user.data, data);

    // READ CD of user data only, and of the whole sector made by the drive.
    Reply userCd = host.readCd(2, 2, 0x10, 0, 2);
    ASSERT_TRUE(userCd.good());
    EXPECT_EQ(userCd.data, std::vector<uint8_t>(data.begin() + 2 * 2048, data.begin() + 4 * 2048));
    Reply raw = host.readCd(5, 1, 0xF8);
    ASSERT_TRUE(raw.good());
    ASSERT_EQ(raw.data.size(), 2352u);
    EXPECT_TRUE(hasSyncPattern(raw.data.data()));
    EXPECT_EQ(raw.data[12], 0x00);  // 00:02:05 in BCD
    EXPECT_EQ(raw.data[13], 0x02);
    EXPECT_EQ(raw.data[14], 0x05);
    EXPECT_EQ(raw.data[15], 1);
    EXPECT_EQ(0, std::memcmp(raw.data.data() + 16, data.data() + 5 * 2048, 2048));
    // Expecting a Mode 2 sector of a Mode 1 track is refused.
    EXPECT_EQ(host.readCd(0, 1, 0x10, 0, 4).code(), sense::kIllegalModeForTrack);
}

// The EDC is the CRC of ECMA-130 (polynomial x^32+x^31+x^16+x^15+x^4+x^3+x+1,
// bits taken least significant first), computed here bit by bit.
uint32_t edcBitwise(const uint8_t* data, size_t length) {
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xD8018001u : crc >> 1;
    }
    return crc;
}

uint8_t gfMultiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1) product ^= a;
        a = static_cast<uint8_t>(a & 0x80 ? (a << 1) ^ 0x1D : a << 1);
        b >>= 1;
    }
    return product;
}

// A Reed-Solomon codeword with two parity symbols over GF(2^8) has zero
// syndromes: the sum of its symbols, and its value at alpha.
bool syndromesVanish(const std::vector<uint8_t>& word) {
    uint8_t s0 = 0, s1 = 0;
    for (uint8_t symbol : word) {
        s0 ^= symbol;
        s1 = static_cast<uint8_t>(gfMultiply(s1, 2) ^ symbol);
    }
    return s0 == 0 && s1 == 0;
}

TEST(CdSectorParity, ModeOneSectorsCarryAValidEdcAndProductCode) {
    std::vector<uint8_t> user = patternBlocks(1234, 1, 9);
    uint8_t sector[2352];
    makeRawSector(1234, SectorMode::Mode1, nullptr, user.data(), sector);
    uint32_t edc = sector[2064] | sector[2065] << 8 | sector[2066] << 16 | uint32_t(sector[2067]) << 24;
    EXPECT_EQ(edc, edcBitwise(sector, 2064));
    EXPECT_EQ(cdEdc(sector, 2064), edc);

    // ECMA-130 annex A: the 2340 bytes from the header on are 1170 16-bit
    // words, split by byte into two planes of 43x26 symbols with P parity
    // down the columns and Q parity along the diagonals.
    const uint8_t* from = sector + 12;
    for (int plane = 0; plane < 2; ++plane) {
        auto symbol = [&](int word) { return from[2 * word + plane]; };
        for (int column = 0; column < 43; ++column) {  // P: 26 symbols each
            std::vector<uint8_t> word;
            for (int row = 0; row < 26; ++row) word.push_back(symbol(43 * row + column));
            EXPECT_TRUE(syndromesVanish(word)) << "P column " << column;
        }
        for (int row = 0; row < 26; ++row) {  // Q: 45 symbols each
            std::vector<uint8_t> word;
            for (int i = 0; i < 43; ++i) word.push_back(symbol((44 * i + 43 * row) % 1118));
            word.push_back(symbol(1118 + row));
            word.push_back(symbol(1144 + row));
            EXPECT_TRUE(syndromesVanish(word)) << "Q diagonal " << row;
        }
    }
}

TEST_F(ReadWrite, CdAudioWrittenSessionAtOnceLivesInTheRawFile) {
    load(Profile::CdR);
    ASSERT_TRUE(host.setWriteParameters({{2, 0x02}, {3, 0x00}, {4, 0x00}}).good());  // SAO, audio, raw
    // Lead-in, track 1 index 0 at 00:00:00, index 1 at 00:02:00, lead-out at 00:02:10.
    std::vector<uint8_t> cue = {0x01, 0x00, 0x00, 0x01, 0, 0, 0, 0,  0x01, 0x01, 0x00, 0x00, 0, 0, 0, 0,
                                0x01, 0x01, 0x01, 0x00, 0, 0, 2, 0,  0x01, 0xAA, 0x01, 0x01, 0, 0, 2, 10};
    ASSERT_TRUE(host.out({0x5D, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(cue.size()), 0}, cue).good());
    std::vector<uint8_t> audio(160 * 2352);
    for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<uint8_t>(i * 13 + i / 2352);
    Reply written = host.out({0x2A, 0, 0xFF, 0xFF, 0xFF, 0x6A, 0, 0, 160, 0}, audio);  // from LBA -150
    ASSERT_TRUE(written.good());
    ASSERT_TRUE(host.synchronizeCache().good());

    Reply cd = host.readCd(0, 10, 0x10, 0, 1);
    ASSERT_TRUE(cd.good());
    EXPECT_EQ(cd.data, std::vector<uint8_t>(audio.begin() + 150 * 2352, audio.end()));
    // The raw file holds each sector and 96 bytes of sub-channel, from LBA -150.
    auto raw = readFileRange(mediumFolder + "/" + Medium::kRawFile, 155 * Medium::kRawRecordSize, 2352);
    ASSERT_EQ(raw.size(), 2352u);
    EXPECT_EQ(0, std::memcmp(raw.data(), audio.data() + 155 * 2352, 2352));
    // Audio is not user data: READ(10) refuses it.
    EXPECT_EQ(host.read10(0, 1).code(), sense::kIllegalModeForTrack);
    Reply toc = host.readToc(0);
    ASSERT_TRUE(toc.good());
    EXPECT_EQ(toc.data[5] & 0x0F, 0x00);  // audio control
    EXPECT_EQ(toc.be32(16), 10u);         // lead-out
}

TEST_F(ReadWrite, RandomAccessMediaTakeWritesAnywhereAndReadUnwrittenBlocksAsZeros) {
    load(Profile::BdRe);
    EXPECT_EQ(host.write10(0, 32, patternBlocks(0, 32)).code(), sense::kMediumNotFormatted);
    ASSERT_TRUE(host.formatUnit(0x31, 0).good());
    auto data = patternBlocks(5000, 32, 1);
    ASSERT_TRUE(host.write10(5000, 32, data).good());
    ASSERT_TRUE(host.write10(5008, 1, patternBlocks(9, 1, 2)).good());  // overwrite one block
    std::copy_n(patternBlocks(9, 1, 2).begin(), 2048, data.begin() + 8 * 2048);
    EXPECT_EQ(host.read10(5000, 32).data, data);
    EXPECT_EQ(host.read10(100, 1).data, std::vector<uint8_t>(2048, 0));
    EXPECT_EQ(userFile(5000, 32), data);
}

TEST_F(ReadWrite, AFiftyGigabyteBdRStaysASmallSparseFile) {
    load(Profile::BdR, {.capacity = 24438784, .layers = 2});
    ASSERT_TRUE(host.reserveTrack(12000000).good());
    ASSERT_TRUE(host.write10(12000000, 32, patternBlocks(12000000, 32)).good());  // the invisible track
    ASSERT_TRUE(host.write10(0, 32, patternBlocks(0, 32)).good());                // the reserved one
    struct stat info {};
    ASSERT_EQ(::stat((mediumFolder + "/" + Medium::kUserDataFile).c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 24438784LL * 2048);
    EXPECT_LT(info.st_blocks * 512, 4 << 20);
    EXPECT_EQ(host.read10(12000000, 32).data, patternBlocks(12000000, 32));
    EXPECT_EQ(host.readCapacity().be32(0), 12000031u);
}

TEST_F(ReadWrite, VerifyComparesTheHostsBytesWithTheMedium) {
    load(Profile::DvdPlusR);
    auto data = patternBlocks(0, 4);
    ASSERT_TRUE(host.write10(0, 4, data).good());
    std::vector<uint8_t> cdb = {0x2F, 0x02, 0, 0, 0, 0, 0, 0, 4, 0};
    EXPECT_TRUE(host.out(cdb, data).good());
    data[3 * 2048 + 5] ^= 1;
    Reply mismatch = host.out(cdb, data);
    EXPECT_EQ(mismatch.code(), sense::kMiscompareDuringVerify);
    EXPECT_EQ(mismatch.sense[6], 3);
    // Without byte check nothing moves, whatever the host offers.
    Reply medium = host.out({0x2F, 0, 0, 0, 0, 0, 0, 0, 4, 0}, data);
    EXPECT_TRUE(medium.good());
    EXPECT_EQ(medium.result.residual, static_cast<int32_t>(data.size()));
}

}  // namespace
}  // namespace simdrive::test
