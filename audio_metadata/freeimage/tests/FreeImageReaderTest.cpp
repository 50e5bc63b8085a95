// The image reader: loading, the pixel limit, EXIF tags and orientation, and
// the lock and listener slot after every outcome.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CFreeImageReader.h"
#include "freeImageTestSupport.h"
#include "freeimage/CError.h"
#include "peru/CMemoryBlock.h"

namespace freeimage::test {
namespace {

Pixel leftRedRightBlue(int x, int) {
    // The left 20 of the 40 columns are red and the rest blue, as isRed and isBlue read them.
    return x < 20 ? Pixel{0, 0, 255, 255} : Pixel{255, 0, 0, 255};
}

// Wide margins, because the fixtures pass through JPEG, which does not keep exact values.
bool isRed(const Pixel& p) {
    return p.r > 200 && p.b < 60;
}
bool isBlue(const Pixel& p) {
    return p.b > 200 && p.r < 60;
}

// The CRC-32 that PNG chunks carry, computed bit by bit: it starts from all ones and is inverted
// at the end.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores lengths and sizes; for example, 100000 gives 00 01 86
// A0.
std::string bigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    // The length counts the data only; the checksum covers type and data.
    return bigEndian(uint32_t(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A PNG whose header claims width x height RGBA pixels, with one tiny
// compressed row behind it.
std::string pngClaiming(uint32_t width, uint32_t height) {
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
    // The PNG signature followed by the header, data and end chunks; the test chunks are built
    // without image library code.
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", idat) + pngChunk("IEND", "");
}

peru::P<IFreeImageReader> readerOf(const std::string& path) {
    return factory()->createReader(peru::stringFromUTF8(path.c_str()), nullptr);
}

// Both must hold after any outcome: no listener is left in the slot, and the factory's lock is
// free.
void expectClosedAndFree() {
    EXPECT_TRUE(listenerSlotIsEmpty());
    EXPECT_TRUE(lockIsFree());
}

TEST(FreeImageReaderTest, PicturesClaimingTooManyPixelsAreRefusedFromTheirHeader) {
    TempFolder folder;
    const std::string huge = pngClaiming(100000, 100000);
    writeFile(folder.file("huge.png"), huge);
    const peru::P<IFreeImageReader> file = readerOf(folder.file("huge.png"));
    // Under AddressSanitizer an attempt at the 40 GB pixel buffer would end
    // the test, so getting the error here shows it was never made.
    EXPECT_THROW(file->open(true), CError);
    EXPECT_NE(utf8(file->getErrorText()).find("100000 x 100000 pixels are more than a picture may have"),
              std::string::npos)
        << utf8(file->getErrorText());
    expectClosedAndFree();
    // The same bytes read from memory must be refused in the same way.
    const peru::P<IFreeImageReader> memory = factory()->createReader(huge.data(), int(huge.size()));
    EXPECT_THROW(memory->open(false), CError);
    expectClosedAndFree();
    // The header alone is still read: the metadata load reports the size.
    file->openOnlyMetadata();
    EXPECT_EQ(file->getOriginalWidth(), 100000);
    // A metadata-only open leaves the lock and the slot free as well.
    expectClosedAndFree();
}

TEST(FreeImageReaderTest, GifsClaimingTooManyPixelsAreRefusedFromTheirBytes) {
    // A 1 x 1 screen whose first frame claims 60000 x 60000 pixels, behind a
    // comment extension.
    const std::string gif = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) +
                            std::string("\x21\xfe\x03" "abc\x00", 7) +
                            std::string("\x2c\x00\x00\x00\x00\x60\xea\x60\xea\x00\x02\x02\x44\x01\x00\x3b", 16);
    TempFolder folder;
    writeFile(folder.file("huge.gif"), gif);
    const peru::P<IFreeImageReader> file = readerOf(folder.file("huge.gif"));
    EXPECT_THROW(file->open(true), CError);
    // The screen is 1 x 1, but the larger of screen and frame counts, and 60000 x 60000 gives
    // 3600000000.
    EXPECT_NE(utf8(file->getErrorText()).find("3600000000 pixels are more than"), std::string::npos)
        << utf8(file->getErrorText());
    const peru::P<IFreeImageReader> memory = factory()->createReader(gif.data(), int(gif.size()));
    EXPECT_THROW(memory->open(true), CError);
    EXPECT_NE(utf8(memory->getErrorText()).find("3600000000 pixels are more than"), std::string::npos);
    expectClosedAndFree();
    // A small GIF passes.
    factory()->createWriter()->saveImage(makeImage(3, 2, pattern).get(), fileURI(folder.file("small.gif")).get());
    EXPECT_EQ(readImage(folder.file("small.gif"))->getSize().width, 3);
}

TEST(FreeImageReaderTest, AMemoryBufferThatIsNoPictureThrowsItsDescription) {
    const std::string junk = "not a picture";
    const peru::P<IFreeImageReader> reader = factory()->createReader(junk.data(), int(junk.size()));
    try {
        reader->open(true);
        FAIL() << "no error";
    } catch (const CError& error) {
        // A memory reader names itself by its size; "not a picture" is 13 bytes.
        EXPECT_STREQ(error.what(), "Memory block (13 bytes)");
        EXPECT_EQ(error.getCode(), 0);
    }
    expectClosedAndFree();
}

TEST(FreeImageReaderTest, AMissingFileThrowsItsURLAndKeepsSizesZero) {
    TempFolder folder;
    const std::string path = folder.file("missing.png");
    const peru::P<IFreeImageReader> reader = readerOf(path);
    try {
        reader->open(true);
        FAIL() << "no error";
    } catch (const CError& error) {
        // A file reader's error text is the path as a file URL.
        EXPECT_EQ(std::string(error.what()), "file://" + path);
    }
    // After a failed open, openOnlyMetadata does not throw, and the width stays 0.
    reader->openOnlyMetadata();
    EXPECT_EQ(reader->getWidth(), 0);
    expectClosedAndFree();
}

// Hands out plain blocks and remembers their sizes.
class CRecordingMemoryManager : public peru::CObject, public peru::IMemoryManager {
public:
    peru::P<peru::IMemoryBlock> createBlock(int32_t size) override {
        // Every requested size is recorded, so the test sees how much the reader asked for.
        sizes.push_back(size);
        return peru::createObject<peru::CMemoryBlock>(__FILE__, __LINE__, size);
    }
    void releaseCachedBlocks() override {}
    uint64_t getCachedSize() override { return 0; }
    std::vector<int32_t> sizes;
};

TEST(FreeImageReaderTest, AnUnknownFileIsReadOnlyUpTo256MiBToDetectItsFormat) {
    TempFolder folder;
    const std::string path = folder.file("unknown.dat");
    // A sparse file: its size costs no disk.
    std::filesystem::resize_file((writeFile(path, "no picture"), path), int64_t(300) << 20);
    const auto manager = peru::createObject<CRecordingMemoryManager>(__FILE__, __LINE__);
    const peru::P<IFreeImageReader> reader = factory()->createReader(peru::stringFromUTF8(path.c_str()), manager);
    EXPECT_THROW(reader->open(true), CError);
    // A 300 MiB file gets a single block of 256 << 20 bytes, so detection never reads the whole
    // file.
    EXPECT_EQ(manager->sizes, std::vector<int32_t>{256 << 20});
    expectClosedAndFree();
}

TEST(FreeImageReaderTest, FileURLsOfWindowsAndLocalPaths) {
    // Backslashes become slashes, and a drive path gets an empty host. A share path keeps its
    // server as host. Non-ASCII characters appear as raw UTF-8 bytes, so ä becomes C3 A4.
    EXPECT_EQ(CFreeImageReader::toFileURL(u"C:\\pics\\a.jpg"), "file:///C:/pics/a.jpg");
    EXPECT_EQ(CFreeImageReader::toFileURL(u"\\\\server\\share\\a.jpg"), "file://server/share/a.jpg");
    EXPECT_EQ(CFreeImageReader::toFileURL(u"/tmp/\u00e4.png"), "file:///tmp/\xc3\xa4.png");
}

TEST(FreeImageReaderTest, OpeningTwiceHoldsTheLockOnceAndCloseFreesIt) {
    TempFolder folder;
    writePicture(folder.file("a.png"), FIF_PNG, 4, 4, 32, pattern);
    const peru::P<IFreeImageReader> reader = readerOf(folder.file("a.png"));
    reader->open(true);
    EXPECT_FALSE(lockIsFree());
    EXPECT_FALSE(listenerSlotIsEmpty());
    // A second open while already open must not take the lock again, so one close is enough to
    // free it.
    reader->open(true);
    reader->close();
    expectClosedAndFree();
    // The reader can be opened again after close, and here it goes out of scope still open.
    reader->open(true);
}

TEST(FreeImageReaderTest, ADestroyedOpenReaderFreesTheLock) {
    TempFolder folder;
    writePicture(folder.file("a.png"), FIF_PNG, 4, 4, 32, pattern);
    // The temporary reader is destroyed, still open, at the end of this statement; its destruction
    // must free the lock and the slot.
    readerOf(folder.file("a.png"))->open(true);
    expectClosedAndFree();
}

TEST(FreeImageReaderTest, BytesPerPixelFollowTheDepthAndTheWish) {
    TempFolder folder;
    writePicture(folder.file("rgb.png"), FIF_PNG, 8, 8, 24, pattern);
    writePicture(folder.file("rgba.png"), FIF_PNG, 8, 8, 32, pattern);
    FIBITMAP* rgb = makeBitmap(8, 8, 24, pattern);
    // Quantising gives a palette picture for the 4-byte cases below.
    FIBITMAP* palette = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, palette, folder.file("palette.png").c_str(), 0));
    FreeImage_Unload(palette);
    FreeImage_Unload(rgb);
    const struct {
        const char* file;
        bool want32Bits;
        int bytes;
    } cases[] = {{"rgb.png", false, 3},    {"rgb.png", true, 4},      {"rgba.png", false, 4},
                 {"palette.png", false, 4}, {"palette.png", true, 4}};
    for (const auto& c : cases) {
        const peru::P<IFreeImageReader> reader = readerOf(folder.file(c.file));
        reader->open(c.want32Bits);
        EXPECT_EQ(reader->getPixelFormat()->getBitsPerPixel(), c.bytes * 8) << c.file << " " << c.want32Bits;
        EXPECT_EQ(reader->getPixelFormat()->getAlphaBits(), c.bytes == 4 ? 8 : 0);
        reader->close();
    }
}

TEST(FreeImageReaderTest, LargePicturesAreShrunkToTheLargestTargetWhenLoaded) {
    TempFolder folder;
    writePicture(folder.file("wide.png"), FIF_PNG, 1000, 500, 24, pattern);
    const struct {
        int target;
        int width, height;
    } cases[] = {{200, 200, 100}, {0, 1000, 500}, {1000, 1000, 500}, {1200, 1000, 500}};
    for (const auto& c : cases) {
        const peru::P<IFreeImageReader> reader = readerOf(folder.file("wide.png"));
        reader->setTargetSize(c.target, c.target, true, false);
        reader->open(true);
        EXPECT_EQ(reader->getWidth(), c.width) << c.target;
        EXPECT_EQ(reader->getHeight(), c.height) << c.target;
        EXPECT_EQ(reader->getOriginalWidth(), 1000);
        reader->close();
    }
}

TEST(FreeImageReaderTest, JpegsAreDecodedReducedAndReportTheirOriginalSize) {
    TempFolder folder;
    writePicture(folder.file("big.jpg"), FIF_JPEG, 800, 400, 24, pattern);
    const peru::P<IFreeImageReader> reader = readerOf(folder.file("big.jpg"));
    reader->setTargetSize(200, 100, true, false);
    reader->open(true);
    // The original size stays readable after the reduced decode.
    EXPECT_EQ(reader->getOriginalWidth(), 800);
    EXPECT_EQ(reader->getOriginalHeight(), 400);
    EXPECT_EQ(reader->getWidth(), 200);
    EXPECT_EQ(reader->getHeight(), 100);
}

// Fixtures tagged by exiftool: 40 x 20, left half red, right half blue.
class ExifTest : public ::testing::Test {
protected:
    std::string tagged(const std::string& name, const std::string& arguments) {
        const std::string path = m_folder.file(name);
        // Written at the highest JPEG quality so that both halves stay inside isRed and isBlue.
        writePicture(path, FIF_JPEG, 40, 20, 24, leftRedRightBlue, JPEG_QUALITYSUPERB);
        // Needs exiftool on the path; -overwrite_original changes the file in place and keeps no
        // backup copy.
        run("exiftool -q -overwrite_original " + arguments + " " + path);
        return path;
    }
    TempFolder m_folder;
};

TEST_F(ExifTest, OrientationsTurnThePictureUpright) {
    // EXIF values 1, 3, 6 and 8 are the rotations without mirroring. Values 6 and 8 swap the 40 x
    // 20 picture to 20 x 40.
    const struct {
        int exif;
        int kind;
        int width, height;
        // Colours at the top left and the bottom right corner.
        bool (*topLeft)(const Pixel&);
        bool (*bottomRight)(const Pixel&);
    } cases[] = {
        {1, ORIENTATION_UPRIGHT, 40, 20, isRed, isBlue},
        {3, ORIENTATION_HALF_TURN, 40, 20, isBlue, isRed},
        {6, ORIENTATION_TURN_CLOCKWISE, 20, 40, isRed, isBlue},
        {8, ORIENTATION_TURN_ANTICLOCKWISE, 20, 40, isBlue, isRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exif);
        const std::string path = tagged("o" + std::to_string(c.exif) + ".jpg", "-Orientation#=" + std::to_string(c.exif));
        const peru::P<IFreeImageReader> reader = readerOf(path);
        reader->open(true);
        EXPECT_EQ(reader->getOrientation(), c.kind);
        const peru::P<peru::gui::CRGBAImage> image = reader->createImage();
        ASSERT_EQ(image->getSize().width, c.width);
        ASSERT_EQ(image->getSize().height, c.height);
        EXPECT_TRUE(c.topLeft(pixelAt(*image, 1, 1)));
        EXPECT_TRUE(c.bottomRight(pixelAt(*image, c.width - 2, c.height - 2)));
        // Clockwise means the left half (red) is on top afterwards.
        if (c.exif == 6) {
            EXPECT_TRUE(isRed(pixelAt(*image, c.width - 2, 1)));
        }
    }
}

TEST_F(ExifTest, AnExtraTurnCancelsTheExifOne) {
    const peru::P<IFreeImageReader> reader = readerOf(tagged("o6.jpg", "-Orientation#=6"));
    // The reader's own anticlockwise turn undoes the EXIF clockwise one, so the picture comes back
    // 40 x 20 with red at the left.
    reader->setOrientation(ORIENTATION_TURN_ANTICLOCKWISE);
    reader->open(true);
    EXPECT_EQ(reader->getWidth(), 40);
    EXPECT_EQ(reader->getHeight(), 20);
    EXPECT_TRUE(isRed(pixelAt(*reader->createImage(), 1, 1)));
}

TEST_F(ExifTest, ModelAndDatesComeFromTheTagsWithTheOriginalDateFirst) {
    // The original date wins over the modify date, and the modify date is used when it stands
    // alone. With all tags removed, both texts are empty and the orientation is upright.
    const peru::P<IFreeImageReader> both = readerOf(
        tagged("both.jpg", "-Model=TestCam -ModifyDate='2001:01:01 10:00:00' -DateTimeOriginal='2002:02:02 20:00:00'"));
    both->openOnlyMetadata();
    EXPECT_STREQ(both->getModel(), "TestCam");
    EXPECT_STREQ(both->getDateTime(), "2002:02:02 20:00:00");
    // A metadata-only open still reports the size.
    EXPECT_EQ(both->getWidth(), 40);
    expectClosedAndFree();
    const peru::P<IFreeImageReader> plain = readerOf(tagged("plain.jpg", "-ModifyDate='2001:01:01 10:00:00'"));
    plain->openOnlyMetadata();
    EXPECT_STREQ(plain->getDateTime(), "2001:01:01 10:00:00");
    EXPECT_STREQ(plain->getModel(), "");
    const peru::P<IFreeImageReader> none = readerOf(tagged("none.jpg", "-all="));
    none->openOnlyMetadata();
    EXPECT_STREQ(none->getDateTime(), "");
    EXPECT_EQ(none->getOrientation(), ORIENTATION_UPRIGHT);
}

// Eight threads do six rounds each. Because (round + t) mod 3 cycles, each thread reads every file
// twice, so 16 good reads give 16 images. The bad and huge files give 32 failures. Rounds 0, 2 and
// 4 write to a ".nothing" name, adding 8 x 3 = 24 failures.
TEST(FreeImageReaderTest, EightThreadsOfReadersAndWritersLeaveTheLockFree) {
    TempFolder folder;
    writePicture(folder.file("good.png"), FIF_PNG, 64, 48, 32, pattern);
    writeFile(folder.file("bad.png"), "\x89PNG\r\n\x1a\n broken");
    writeFile(folder.file("huge.png"), pngClaiming(100000, 100000));
    std::atomic<int> failures = 0;
    std::atomic<int> images = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                const char* name = (round + t) % 3 == 0 ? "good.png" : (round + t) % 3 == 1 ? "bad.png" : "huge.png";
                const peru::P<IFreeImageReader> reader = readerOf(folder.file(name));
                reader->setTargetSize(32, 32, true, true);
                try {
                    reader->open(true);
                    if (reader->createImage()->getSize().width == 32) ++images;
                    reader->close();
                } catch (const CError&) {
                    ++failures;
                }
                const peru::P<IFreeImageWriter> writer = factory()->createWriter();
                const auto image = makeImage(8, 8, pattern);
                // The ".nothing" extension names no format, and no earlier save creates such a
                // file, so saveImage refuses it at the format check.
                const std::string target = folder.file("out" + std::to_string(t) + (round % 2 ? ".png" : ".nothing"));
                try {
                    writer->saveImage(image.get(), fileURI(target).get());
                } catch (const CError&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(images, 16);
    EXPECT_EQ(failures, 32 + 24);
    // After all threads end, every reader and writer must have released the lock and emptied the
    // slot.
    expectClosedAndFree();
}

} // namespace
} // namespace freeimage::test
