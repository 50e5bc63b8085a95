// Image files read back through the writer's OpenSourceImage: round trips
// of the three formats the serializer writes, images made by independent
// tools (genisoimage, xorriso, a cue sheet and raw sectors made by hand),
// and damaged or foreign files, which give the reader's codes and never a
// crash or a read past the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/resultCodes.h"
#include "ecmaReference.h"
#include "imaging/imageTestSupport.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFileFormat.h"
#include "vlmx/IManager.h"
#include "vlmx/IOptions.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {
namespace {

using imageTest::contentOf;
using imageTest::preparedImage;
using imageTest::quoted;
using imageTest::run;
using imageTest::writeSource;
using projectTree::CScratchFolder;
using projectTree::text;

ISessionedDiscImageWriter* newWriter() {
    ISessionedDiscImageWriter* writer = nullptr;
    VLMX_Project_CreateSessionedDiscImageWriter(ISessionedDiscImageWriter::kId, reinterpret_cast<void**>(&writer));
    return writer;
}

ISessionedDiscImage* imageOf(ISessionedDiscImageWriter* writer) {
    THold<IInterface> source(writer->GetSourceObject());
    ISessionedDiscImage* image = nullptr;
    if (source)
        source->QueryInterface(ISessionedDiscImage::kId, reinterpret_cast<void**>(&image));
    return image;
}

// The image of the file opened by a new writer (one reference), or null
// with the last result of the refusal.
ISessionedDiscImage* opened(const std::filesystem::path& path) {
    THold<ISessionedDiscImageWriter> writer(newWriter());
    THold<IString> url(text(projectTree::fileUrlOf(path)));
    if (!writer || !writer->OpenSourceImage(url.get()))
        return nullptr;
    return imageOf(writer.get());
}

// All bytes of a stream, or "<failed>" when a read fails.
std::string bytesOf(IReadStream* stream) {
    if (!stream)
        return "<none>";
    std::string bytes(static_cast<size_t>(stream->GetLength()), '\0');
    if (!stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return "<failed>";
    return bytes;
}

std::string imageBytes(ISessionedDiscImage* image) {
    THold<IReadStream> stream(image->CreateImageStream());
    return bytesOf(stream.get());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A project's image composed once for the tests of this file.
class ImageReader : public testing::Test {
protected:
    void SetUp() override {
        m_project.reset();
        THold<IDataProject> project(projectTree::makeProject(
            m_scratch.path() / "source",
            {{"a/"}, {"a/b/"}, {"a/b/deep.txt", 5000}, {"empty.bin", 0}, {"big.bin", 700000}, {"Ünï.txt", 3000}},
            {"ISO9660-Level 2", "Joliet"}, "READER"));
        ASSERT_TRUE(project);
        m_image = std::make_unique<THold<ISessionedDiscImage>>(preparedImage(project.get()));
        ASSERT_TRUE(*m_image);
        m_project = std::make_unique<THold<IDataProject>>(project.release());
        ASSERT_TRUE(writeSource(image(), iso()));
    }

    ISessionedDiscImage* image() const { return m_image->get(); }
    std::filesystem::path iso() const { return m_scratch.path() / "image.iso"; }
    const std::filesystem::path& folder() const { return m_scratch.path(); }

private:
    CScratchFolder m_scratch{"reader"};
    std::unique_ptr<THold<IDataProject>> m_project;
    std::unique_ptr<THold<ISessionedDiscImage>> m_image;
};

// Each format written by the serializer reads back as the same disc: one
// session, one Mode 1 track after a pregap of 150 sectors, the image bytes
// and the track's sectors identical to the composed image's.
TEST_F(ImageReader, eachWrittenFormatReadsBackByteForByte) {
    const std::string isoBytes = contentOf(iso());
    THold<IReadStream> composedTrack(image()->CreateTrackStream(1, 1));
    const std::string trackBytes = bytesOf(composedTrack.get());
    struct Case {
        const char* format;
        const char* file;
    };
    for (const Case& c : {Case{"fileformat.discimage.iso", "copy.iso"}, Case{"fileformat.discimage.cuebin", "copy.cue"},
                          Case{"fileformat.discimage.vlmx", "copy.crvdisc"}}) {
        ASSERT_TRUE(writeSource(image(), folder() / c.file, c.format)) << c.format;
        THold<ISessionedDiscImage> read(opened(folder() / c.file));
        ASSERT_TRUE(read) << c.format << " " << VLMX_GetLastError();
        EXPECT_EQ(read->GetSessionCount(), 1) << c.format;
        EXPECT_EQ(read->GetTrackCount(1), 1) << c.format;
        EXPECT_EQ(read->GetTrackMode(1, 1), ISessionedDiscImage::kModeData) << c.format;
        EXPECT_EQ(read->GetTrackPregap(1, 1), 150) << c.format;
        EXPECT_EQ(read->GetTrackPregap(1, 2), -1) << c.format;
        EXPECT_TRUE(imageBytes(read.get()) == isoBytes) << c.format;
        THold<IReadStream> track(read->CreateTrackStream(1, 1));
        EXPECT_TRUE(bytesOf(track.get()) == trackBytes) << c.format;
    }
    // A file read back is written again as the same file.
    THold<ISessionedDiscImage> crvdisc(opened(folder() / "copy.crvdisc"));
    ASSERT_TRUE(writeSource(crvdisc.get(), folder() / "again.crvdisc", "fileformat.discimage.vlmx"));
    EXPECT_TRUE(contentOf(folder() / "again.crvdisc") == contentOf(folder() / "copy.crvdisc"));
    THold<ISessionedDiscImage> cue(opened(folder() / "copy.cue"));
    ASSERT_TRUE(writeSource(cue.get(), folder() / "fromcue.iso"));
    EXPECT_TRUE(contentOf(folder() / "fromcue.iso") == isoBytes);
}

// The CRVDISC file holds exactly what its description promises: the
// identifier, the content size, the version, the table and the data chunk
// of the one track.
TEST_F(ImageReader, theCrvdiscFileHasTheDocumentedLayout) {
    const auto path = folder() / "layout.crvdisc";
    ASSERT_TRUE(writeSource(image(), path, "fileformat.discimage.vlmx"));
    const std::string file = contentOf(path);
    const std::string isoBytes = contentOf(iso());
    auto le = [&](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(file[at + i]);
        return value;
    };
    ASSERT_EQ(file.size(), 16 + 16 + 12 + 48 + 12 + isoBytes.size());
    EXPECT_EQ(file.substr(0, 8), std::string("CRVDISC\0", 8));
    EXPECT_EQ(le(8, 8), file.size() - 16);
    EXPECT_EQ(file.substr(16, 4), "VERS");
    EXPECT_EQ(le(20, 8), 4u);
    EXPECT_EQ(le(28, 4), 1u);
    EXPECT_EQ(file.substr(32, 4), "TOC ");
    EXPECT_EQ(le(36, 8), 48u);
    EXPECT_EQ(le(44, 4), 1u);  // sessions
    EXPECT_EQ(le(48, 4), 1u);  // tracks
    const uint64_t record[] = {1, 1, 1, 2048, 150, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(le(52 + 4 * i, 4), record[i]) << i;
    EXPECT_EQ(le(76, 8), 0u);
    EXPECT_EQ(le(84, 8), isoBytes.size() / 2048);
    EXPECT_EQ(file.substr(92, 4), "DATA");
    EXPECT_EQ(le(96, 8), isoBytes.size());
    EXPECT_TRUE(file.substr(104) == isoBytes);
}

// Images that Debian's tools made: the ISO files as they are, the
// xorriso image under a MODE1/2048 sheet written by hand, and the
// genisoimage image as raw MODE1/2352 sectors made here from ECMA-130
// (sync, header, user data, EDC; no parity, which readers do not check).
TEST_F(ImageReader, readsImagesThatIndependentToolsMade) {
    const auto source = folder() / "source";
    const auto genisoimage = folder() / "genisoimage.iso";
    const auto xorriso = folder() / "xorriso.iso";
    ASSERT_EQ(run("genisoimage -quiet -J -R -o " + quoted(genisoimage) + " " + quoted(source)), 0);
    ASSERT_EQ(run("xorriso -as mkisofs -J -R -o " + quoted(xorriso) + " " + quoted(source)), 0);
    for (const auto& path : {genisoimage, xorriso}) {
        THold<ISessionedDiscImage> read(opened(path));
        ASSERT_TRUE(read) << path;
        EXPECT_TRUE(imageBytes(read.get()) == contentOf(path)) << path;
    }

    writeFile(folder() / "hand.cue", "REM made by hand\nFILE \"xorriso.iso\" BINARY\n  TRACK 01 MODE1/2048\n"
                                     "    INDEX 01 00:00:00\n");
    THold<ISessionedDiscImage> cooked(opened(folder() / "hand.cue"));
    ASSERT_TRUE(cooked);
    EXPECT_TRUE(imageBytes(cooked.get()) == contentOf(xorriso));

    const std::string data = contentOf(genisoimage);
    std::string raw;
    for (size_t lba = 0; lba < data.size() / 2048; ++lba) {
        uint8_t sector[2352] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
        const size_t address = lba + 150;
        sector[12] = static_cast<uint8_t>((address / 4500 / 10) << 4 | (address / 4500 % 10));
        sector[13] = static_cast<uint8_t>((address / 75 % 60 / 10) << 4 | (address / 75 % 60 % 10));
        sector[14] = static_cast<uint8_t>((address % 75 / 10) << 4 | (address % 75 % 10));
        sector[15] = 1;
        std::memcpy(sector + 16, data.data() + lba * 2048, 2048);
        const uint32_t edc = drive_commands::test::edcBitByBit(sector, 2064);
        std::memcpy(sector + 2064, &edc, 4);
        raw.append(reinterpret_cast<const char*>(sector), sizeof sector);
    }
    writeFile(folder() / "raw track.bin", raw);
    writeFile(folder() / "raw.cue", "file \"raw track.bin\" binary\r\ntrack 01 mode1/2352\r\nindex 01 00:00:00\r\n");
    THold<ISessionedDiscImage> rawImage(opened(folder() / "raw.cue"));
    ASSERT_TRUE(rawImage);
    EXPECT_TRUE(imageBytes(rawImage.get()) == data);
    // Written out through the serializer, isoinfo still reads the tree.
    ASSERT_TRUE(writeSource(rawImage.get(), folder() / "fromraw.iso"));
    EXPECT_TRUE(contentOf(folder() / "fromraw.iso") == data);
    EXPECT_NE(imageTest::output("isoinfo -J -l -i " + quoted(folder() / "fromraw.iso")).find("deep.txt"),
              std::string::npos);
}

// The last result of opening path with a new writer (0 when it opened).
int32_t openingResult(const std::filesystem::path& path) {
    VLMX_SetLastError(0, nullptr);
    THold<ISessionedDiscImage> read(opened(path));
    return read ? 0 : VLMX_GetLastError();
}

// A CRVDISC file cut short anywhere, or with any header field changed, is
// refused as damaged.
TEST_F(ImageReader, aTruncatedOrCorruptedCrvdiscFileIsRefused) {
    const auto good = folder() / "good.crvdisc";
    ASSERT_TRUE(writeSource(image(), good, "fileformat.discimage.vlmx"));
    const std::string file = contentOf(good);
    const auto bad = folder() / "bad.crvdisc";
    for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{16}, size_t{27}, size_t{32}, size_t{60}, size_t{91},
                          size_t{103}, size_t{104}, file.size() - 2048, file.size() - 1}) {
        writeFile(bad, file.substr(0, length));
        EXPECT_EQ(openingResult(bad), kResultImageFileDamaged) << length;
    }
    // Each field of the headers and of the table, made wrong in turn.
    struct Change {
        size_t at;
        uint8_t value;
    };
    for (const Change& change : {Change{0, 'X'}, Change{8, 0xFF}, Change{15, 0x80}, Change{16, 'W'}, Change{20, 5},
                                 Change{28, 2}, Change{32, 'X'}, Change{36, 47}, Change{44, 0}, Change{44, 2},
                                 Change{48, 0}, Change{48, 100}, Change{52, 2}, Change{56, 0}, Change{60, 0},
                                 Change{65, 0}, Change{70, 0xFF}, Change{72, 1}, Change{83, 0x80}, Change{84, 0xFF},
                                 Change{91, 0x40}, Change{92, 'd'}, Change{96, 1}, Change{103, 0x80}}) {
        std::string changed = file;
        changed[change.at] = static_cast<char>(change.value);
        writeFile(bad, changed);
        EXPECT_EQ(openingResult(bad), kResultImageFileDamaged) << change.at;
    }
    // Bytes after the last chunk are no chunk.
    writeFile(bad, file + std::string(20, '\0'));
    EXPECT_EQ(openingResult(bad), kResultImageFileDamaged);
    EXPECT_EQ(openingResult(good), 0);
}

// Cue sheets that name what the engine does not read, files that are
// missing, cut short or of no volume, and damaged raw sectors.
TEST_F(ImageReader, damagedCueSheetsBinsAndIsoFilesAreRefused) {
    ASSERT_TRUE(writeSource(image(), folder() / "disc.cue", "fileformat.discimage.cuebin"));
    const std::string bin = contentOf(folder() / "disc.bin");
    std::filesystem::create_directories(folder() / "sub");
    writeFile(folder() / "sub" / "disc.bin", bin);
    struct Case {
        const char* sheet;
        int32_t result;
    };
    for (const Case& c : {
             Case{"FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", 0},
             Case{"FILE \"missing.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", kResultImageFileNotOpened},
             Case{"FILE \"../reader/disc.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
                  kResultImageFileDamaged},
             Case{"FILE \"sub/disc.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", kResultImageFileDamaged},
             Case{"FILE \"..\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", kResultImageFileDamaged},
             Case{"FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", kResultImageFileDamaged},
             Case{"FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", kResultImageFileDamaged},
             Case{"FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\n", kResultImageFileDamaged},
             Case{"FILE \"disc.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", kResultImageFileDamaged},
             Case{"", kResultImageFileDamaged},
         }) {
        writeFile(folder() / "sheet.cue", c.sheet);
        EXPECT_EQ(openingResult(folder() / "sheet.cue"), c.result) << c.sheet;
    }
    // A ".bin" that is not whole sectors, and one whose sector 20 lost its
    // sync: the first is refused, the second fails when that sector is read.
    writeFile(folder() / "disc.bin", bin.substr(0, bin.size() - 100));
    EXPECT_EQ(openingResult(folder() / "disc.cue"), kResultImageFileDamaged);
    std::string damaged = bin;
    damaged[20 * 2352 + 5] = 0;
    writeFile(folder() / "disc.bin", damaged);
    THold<ISessionedDiscImage> read(opened(folder() / "disc.cue"));
    ASSERT_TRUE(read);
    EXPECT_EQ(imageBytes(read.get()), "<failed>");
    // ISO files: cut short, not whole blocks, no volume descriptor, missing.
    const std::string isoBytes = contentOf(iso());
    for (const std::string& bytes :
         {isoBytes.substr(0, 16 * 2048), isoBytes.substr(0, isoBytes.size() - 1), std::string(40 * 2048, '\0')}) {
        writeFile(folder() / "bad.iso", bytes);
        EXPECT_EQ(openingResult(folder() / "bad.iso"), kResultImageFileDamaged) << bytes.size();
    }
    EXPECT_EQ(openingResult(folder() / "none.iso"), kResultImageFileNotOpened);
    THold<ISessionedDiscImageWriter> writer(newWriter());
    THold<IString> relative(text("relative.iso"));
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(writer->OpenSourceImage(relative.get()));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
}

// With option 2 the prepared image is cached as one file in the caching
// folder; the writer's image then reads the cache, which Reset removes.
TEST_F(ImageReader, cachingCopiesTheImageToTheCachingFolderUntilReset) {
    THold<ISessionedDiscImageWriter> writer(newWriter());
    THold<IString> url(text(projectTree::fileUrlOf(iso())));
    ASSERT_TRUE(writer->OpenSourceImage(url.get()));
    EXPECT_FALSE(writer->NeedsCaching());
    IOptions* options = nullptr;
    ASSERT_TRUE(VLMX_Project_CreateOptions(IOptions::kId, reinterpret_cast<void**>(&options)));
    THold<IOptions> heldOptions(options);
    options->SetOption(2, 1);
    writer->SetOptions(options);
    EXPECT_TRUE(writer->NeedsCaching());

    // Without a caching folder, and with one that does not exist, caching
    // fails and the writer keeps its image.
    IManager* manager = VLMX_GetMan();
    manager->setCachingFolder(nullptr);
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(writer->CacheToHardDisk());
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    const auto cacheFolder = folder() / "cache";
    THold<IString> cacheText(text(cacheFolder.string()));
    manager->setCachingFolder(cacheText.get());
    EXPECT_FALSE(writer->CacheToHardDisk());
    EXPECT_EQ(VLMX_GetLastError(), kResultImageNotWritten);
    EXPECT_TRUE(writer->NeedsCaching());

    std::filesystem::create_directories(cacheFolder);
    manager->setCachingFolder(cacheText.get());
    ASSERT_TRUE(writer->CacheToHardDisk());
    manager->setCachingFolder(nullptr);
    EXPECT_FALSE(writer->NeedsCaching());
    EXPECT_TRUE(writer->CacheToHardDisk());
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(cacheFolder), {}), 1);
    const auto cached = std::filesystem::directory_iterator(cacheFolder)->path();
    EXPECT_EQ(cached.extension(), ".crvdisc");
    THold<ISessionedDiscImage> image(imageOf(writer.get()));
    ASSERT_TRUE(image);
    // The image now reads the cache file, not the ISO it came from.
    std::filesystem::remove(iso());
    EXPECT_EQ(imageBytes(image.get()).size(), std::filesystem::file_size(cached) - 104);
    writer->Reset();
    EXPECT_TRUE(std::filesystem::is_empty(cacheFolder));
    EXPECT_EQ(imageBytes(image.get()), "<failed>");
}

TEST(ImageFormats, theSerializerRegistersEachFormatWithItsNameIdAndExtensions) {
    THold<IMultiURLSerializer> serializer(imageTest::serializer());
    struct Case {
        const char* id;
        const char* name;
        const char* extension;
    };
    for (const Case& c : {Case{"fileformat.discimage.iso", "ISO", ".iso"},
                          Case{"fileformat.discimage.cuebin", "CUE/BIN", ".cue"},
                          Case{"fileformat.discimage.vlmx", "CRVDISC", ".crvdisc"},
                          Case{"fileformat.project.vlmx", "CRVPRJ", ".crvprj"}}) {
        THold<IString> id(text(c.id));
        THold<IFileFormat> format(serializer->RegisterFormat(id.get()));
        ASSERT_TRUE(format) << c.id;
        THold<IString> name(format->GetFormatName());
        THold<IString> formatId(format->GetFormatId());
        EXPECT_STREQ(name->getText(), c.name);
        EXPECT_STREQ(formatId->getText(), c.id);
        THold<IEnum> extensions(format->GetExtensions());
        ASSERT_EQ(extensions->getCount(), 1) << c.id;
        ASSERT_TRUE(extensions->hasMore());
        IString* extension = nullptr;
        extensions->next(IString::kId, reinterpret_cast<void**>(&extension));
        ASSERT_NE(extension, nullptr);
        EXPECT_STREQ(extension->getText(), c.extension);
        extension->Release();
    }
}

}  // namespace
}  // namespace vlmx::engine
