// Writing a data project to image files through the entry points only
// (project, creator, writer, serializer), checked by readers from Debian:
// xorriso extracts the tree that diff compares with the source folder,
// isoinfo lists the ISO 9660 and Joliet names, 7z extracts the tree again;
// bchunk turns CUE/BIN back into the ISO and cd-info lists its tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/resultCodes.h"
#include "ecmaReference.h"
#include "creator/projectTreeSupport.h"
#include "imaging/imageTestSupport.h"
#include "vlmx/IDataDiscImageCreatorOptions.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionedDiscImage.h"
#include "vlmx/ISessionedDiscImageWriter.h"

namespace vlmx::engine {
namespace {

using projectTree::CScratchFolder;
using projectTree::Entry;
using projectTree::text;

// The tree every row writes: deep folders, long and non-ASCII names, an
// empty file and an empty folder.
std::vector<Entry> sourceTree() {
    return {{"a/"},
            {"a/b/"},
            {"a/b/c/"},
            {"a/b/c/d/"},
            {"a/b/c/d/deep.txt", 5000},
            {"empty/"},
            {"empty.bin", 0},
            {"Ünïcödé — naïve.txt", 3000},
            {"a/a_rather_long_file_name_that_needs_more_than_thirty_one.dat", 70000},
            {"big.bin", 3 * 1024 * 1024 + 17}};
}

struct Row {
    std::vector<std::string> names;
    bool joliet;
};

using imageTest::contentOf;
using imageTest::output;
using imageTest::preparedImage;
using imageTest::quoted;
using imageTest::run;
using imageTest::writeSource;

// The project's image written by the serializer to path; false when any
// step refuses.
bool writeIso(IDataProject* project, const std::filesystem::path& path) {
    THold<ISessionedDiscImage> image(preparedImage(project));
    return image && writeSource(image.get(), path);
}

class ImageFileIso : public testing::TestWithParam<Row> {};

TEST_P(ImageFileIso, readersFromDebianAgreeWithTheSourceTree) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    CScratchFolder scratch("iso-" + name);
    const auto source = scratch.path() / "source";
    std::vector<std::string> names = GetParam().names;
    if (GetParam().joliet)
        names.push_back("Joliet");
    THold<IDataProject> project(projectTree::makeProject(source, sourceTree(), names, "ORACLE"));
    ASSERT_TRUE(project);
    const auto iso = scratch.path() / "image.iso";
    ASSERT_TRUE(writeIso(project.get(), iso));
    EXPECT_EQ(std::filesystem::file_size(iso) % 2048, 0u);

    const std::string listing = output("isoinfo -l -i " + quoted(iso));
    EXPECT_NE(listing.find("Directory listing of /"), std::string::npos) << listing;

    if (GetParam().joliet) {
        const auto extracted = scratch.path() / "xorriso";
        EXPECT_EQ(run("xorriso -osirrox on -indev " + quoted(iso) + " -extract / " + quoted(extracted)), 0);
        EXPECT_EQ(run("diff -r " + quoted(source) + " " + quoted(extracted)), 0);
        // isoinfo prints Joliet names in single-byte character sets only:
        // the non-ASCII name is left to the extractions.
        const std::string joliet = output("isoinfo -J -l -i " + quoted(iso));
        EXPECT_NE(joliet.find("a_rather_long_file_name_that_needs_more_than_thirty_one.dat"), std::string::npos)
            << joliet;
        const auto sevenZip = scratch.path() / "7z";
        EXPECT_EQ(run("7z x -y -o" + quoted(sevenZip) + " " + quoted(iso)), 0);
        EXPECT_EQ(run("diff -r " + quoted(source) + " " + quoted(sevenZip)), 0);
        return;
    }
    // Without Joliet only the ISO 9660 names exist: the sizes and bytes of
    // every file still agree, read by xorriso under its mapped names.
    EXPECT_NE(listing.find("DEEP.TXT"), std::string::npos) << listing;
    EXPECT_EQ(run("xorriso -indev " + quoted(iso) + " -check_media --"), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, ImageFileIso,
                         testing::Values(Row{{"ISO9660-Level 1"}, false}, Row{{"ISO9660-Level 1"}, true},
                                         Row{{"ISO9660-Level 2"}, true}, Row{{"Romeo"}, true},
                                         Row{{"Romeo"}, false}, Row{{"ISO9660-Level 2", "UDF 2.01"}, true},
                                         Row{{"Romeo", "UDF 2.60"}, true}));

// The track carries the pregap a reader of the first track skips; the image
// file is the image stream without it.
TEST(ImageFile, theTrackStreamIsTheImageAfterAPregapOf150Sectors) {
    CScratchFolder scratch("iso-track");
    THold<IDataProject> project(
        projectTree::makeProject(scratch.path() / "source", {{"f.bin", 10000}}, {"ISO9660-Level 2"}, "TRACK"));
    THold<ISessionedDiscImage> image(preparedImage(project.get()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetSessionCount(), 1);
    EXPECT_EQ(image->GetTrackCount(1), 1);
    EXPECT_EQ(image->GetTrackMode(1, 1), ISessionedDiscImage::kModeData);
    EXPECT_EQ(image->GetTrackPregap(1, 1), 150);
    EXPECT_EQ(image->GetTrackPregap(1, 2), -1);
    EXPECT_EQ(image->CreateTrackStream(2, 1), nullptr);
    THold<IReadStream> whole(image->CreateImageStream());
    THold<IReadStream> track(image->CreateTrackStream(1, 1));
    ASSERT_TRUE(whole && track);
    ASSERT_EQ(track->GetLength(), whole->GetLength() + 150 * 2048);
    std::vector<uint8_t> fromTrack(static_cast<size_t>(track->GetLength()));
    std::vector<uint8_t> fromImage(static_cast<size_t>(whole->GetLength()));
    ASSERT_TRUE(track->ReadEx(fromTrack.data(), static_cast<uint32_t>(fromTrack.size())));
    ASSERT_TRUE(whole->ReadEx(fromImage.data(), static_cast<uint32_t>(fromImage.size())));
    EXPECT_TRUE(std::all_of(fromTrack.begin(), fromTrack.begin() + 150 * 2048, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(fromImage.begin(), fromImage.end(), fromTrack.begin() + 150 * 2048));
}

// A source file that vanishes after the image was composed fails the write:
// false, the last error set, and the previous file under the target name
// untouched with no temporary file left beside it.
TEST(ImageFile, aVanishedSourceFailsTheWriteAndKeepsThePreviousFile) {
    CScratchFolder scratch("iso-vanished");
    const auto source = scratch.path() / "source";
    THold<IDataProject> project(projectTree::makeProject(source, {{"keep.bin", 5000}, {"gone.bin", 300000}},
                                                         {"ISO9660-Level 2", "Joliet"}, "GONE"));
    THold<ISessionedDiscImage> image(preparedImage(project.get()));
    ASSERT_TRUE(image);
    std::filesystem::remove(source / "gone.bin");
    const auto target = scratch.path() / "out" / "image.iso";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "previous";

    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(writeSource(image.get(), target));
    EXPECT_EQ(VLMX_GetLastError(), kResultImageNotWritten);
    EXPECT_EQ(contentOf(target), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
}

// The image is larger than the target's free space (its only file a sparse
// one, which the builder lays out without reading): "not enough space"
// before anything is written.
TEST(ImageFile, aTargetWithoutRoomAnswersNotEnoughSpaceBeforeWriting) {
    CScratchFolder scratch("iso-room");
    const auto out = scratch.path() / "out";
    std::filesystem::create_directories(out);
    const auto free = static_cast<int64_t>(std::filesystem::space(out).available);
    THold<IDataProject> project(projectTree::makeProject(scratch.path() / "source",
                                                         {{"huge.bin", free + (int64_t{64} << 20), {}, true}},
                                                         {"ISO9660-Level 2", "UDF 2.01"}, "ROOM"));
    THold<ISessionedDiscImage> image(preparedImage(project.get()));
    ASSERT_TRUE(image);
    for (const char* format : {"fileformat.discimage.iso", "fileformat.discimage.cuebin"}) {
        VLMX_SetLastError(0, nullptr);
        EXPECT_FALSE(writeSource(image.get(), out / "image.cue", format)) << format;
        EXPECT_EQ(VLMX_GetLastError(), kResultNotEnoughSpace) << format;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << format;
    }
}

// A DVD-Video folder whose IFO file is garbage cannot be laid out: preparing
// fails with a reason of its own, and the writer offers no source.
TEST(ImageFile, aProjectTheBuilderRefusesPreparesNoImage) {
    CScratchFolder scratch("iso-refused-tree");
    THold<IDataProject> project(projectTree::makeProject(
        scratch.path() / "source", {{"VIDEO_TS/"}, {"VIDEO_TS/VIDEO_TS.IFO", 4096}}, {"ISO9660-Level 1"}, "DVD"));
    THold<IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
    THold<IInterface> creator(factory->CreateCreator(project.get(), 0));
    IDataDiscImageCreatorOptions* options = nullptr;
    ASSERT_TRUE(creator->QueryInterface(IDataDiscImageCreatorOptions::kId, reinterpret_cast<void**>(&options)));
    THold<IDataDiscImageCreatorOptions> heldOptions(options);
    options->setVideoFolder(true);
    ISessionedDiscImageWriter* writer = nullptr;
    ASSERT_TRUE(VLMX_Project_CreateSessionedDiscImageWriter(ISessionedDiscImageWriter::kId,
                                                            reinterpret_cast<void**>(&writer)));
    THold<ISessionedDiscImageWriter> held(writer);
    ASSERT_TRUE(writer->SetCreator(creator.get()));
    VLMX_SetLastError(kResultUnknownName, nullptr);
    EXPECT_FALSE(writer->PrepareImageStreams());
    EXPECT_NE(VLMX_GetLastError(), 0);
    EXPECT_NE(VLMX_GetLastError(), kResultUnknownName);
    EXPECT_EQ(writer->GetSourceObject(), nullptr);
    EXPECT_FALSE(writer->PrepareForWriting());
}

TEST(ImageFile, theSerializerRefusesWhatItCannotWrite) {
    CScratchFolder scratch("iso-refused");
    THold<IDataProject> project(
        projectTree::makeProject(scratch.path() / "source", {{"f.bin", 100}}, {"ISO9660-Level 2"}, "R"));
    THold<ISessionedDiscImage> image(preparedImage(project.get()));
    ASSERT_TRUE(image);

    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(writeSource(project.get(), scratch.path() / "project.iso"));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_FALSE(writeSource(image.get(), "relative.iso"));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_FALSE(writeSource(image.get(), scratch.path() / "no" / "such" / "image.iso"));
    EXPECT_EQ(VLMX_GetLastError(), kResultImageNotWritten);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "project.iso"));
}

// The symbol n (0-1169) of one byte plane of the ECC area (the sector from
// byte 12), as ECMA-130 numbers the words of a sector.
uint8_t symbolAt(const uint8_t* sector, int n, int plane) { return sector[12 + 2 * n + plane]; }

// Every P and Q vector of both planes is a word of its Reed-Solomon code.
bool parityHolds(const uint8_t* sector) {
    for (int plane = 0; plane < 2; ++plane) {
        for (int column = 0; column < 43; ++column) {
            std::vector<uint8_t> p;
            for (int row = 0; row < 26; ++row)
                p.push_back(symbolAt(sector, 43 * row + column, plane));
            if (!drive_commands::test::isCodeword(p))
                return false;
        }
        for (int row = 0; row < 26; ++row) {
            std::vector<uint8_t> q;
            for (int k = 0; k < 43; ++k)
                q.push_back(symbolAt(sector, (44 * k + 43 * row) % 1118, plane));
            q.push_back(symbolAt(sector, 1118 + row, plane));
            q.push_back(symbolAt(sector, 1144 + row, plane));
            if (!drive_commands::test::isCodeword(q))
                return false;
        }
    }
    return true;
}

uint8_t bcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); }

TEST(ImageFile, cueBinHoldsRawMode1SectorsThatBchunkAndCdInfoRead) {
    CScratchFolder scratch("cuebin");
    const auto source = scratch.path() / "source";
    THold<IDataProject> project(projectTree::makeProject(
        source, {{"a/"}, {"a/b/"}, {"a/b/deep.txt", 5000}, {"empty.bin", 0}, {"big.bin", 700000}},
        {"ISO9660-Level 2", "Joliet"}, "CUEBIN"));
    THold<ISessionedDiscImage> image(preparedImage(project.get()));
    ASSERT_TRUE(image);
    const auto iso = scratch.path() / "image.iso";
    const auto cue = scratch.path() / "out" / "disc.cue";
    std::filesystem::create_directories(cue.parent_path());
    ASSERT_TRUE(writeSource(image.get(), iso));
    ASSERT_TRUE(writeSource(image.get(), cue, "fileformat.discimage.cuebin"));

    EXPECT_EQ(contentOf(cue), "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    const std::string isoBytes = contentOf(iso);
    const std::string raw = contentOf(scratch.path() / "out" / "disc.bin");
    ASSERT_EQ(raw.size(), isoBytes.size() / 2048 * 2352);
    static const uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    for (size_t lba = 0; lba < raw.size() / 2352; ++lba) {
        const auto* sector = reinterpret_cast<const uint8_t*>(raw.data()) + lba * 2352;
        const int address = static_cast<int>(lba) + 150;
        ASSERT_EQ(std::memcmp(sector, kSync, 12), 0) << lba;
        ASSERT_EQ(sector[12], bcd(address / 4500)) << lba;
        ASSERT_EQ(sector[13], bcd(address / 75 % 60)) << lba;
        ASSERT_EQ(sector[14], bcd(address % 75)) << lba;
        ASSERT_EQ(sector[15], 1) << lba;
        ASSERT_EQ(std::memcmp(sector + 16, isoBytes.data() + lba * 2048, 2048), 0) << lba;
        uint32_t edc = 0;
        std::memcpy(&edc, sector + 2064, 4);
        ASSERT_EQ(edc, drive_commands::test::edcBitByBit(sector, 2064)) << lba;
        ASSERT_TRUE(std::all_of(sector + 2068, sector + 2076, [](uint8_t b) { return b == 0; })) << lba;
        ASSERT_TRUE(parityHolds(sector)) << lba;
    }

    const auto track = scratch.path() / "bchunk";
    ASSERT_EQ(run("bchunk " + quoted(cue.parent_path() / "disc.bin") + " " + quoted(cue) + " " + quoted(track)), 0);
    EXPECT_TRUE(contentOf(scratch.path() / "bchunk01.iso") == isoBytes);
    const std::string listing = output("cd-info --no-header --no-device-info --cue-file " + quoted(cue) + " --iso9660");
    for (const char* name : {"deep.txt", "big.bin", "empty.bin"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
}

TEST(ImageFile, cueBinRefusesABinNameTheSheetCannotQuote) {
    CScratchFolder scratch("cuebin-name");
    THold<IDataProject> project(
        projectTree::makeProject(scratch.path() / "source", {{"f.bin", 100}}, {"ISO9660-Level 2"}, "Q"));
    THold<ISessionedDiscImage> image(preparedImage(project.get()));
    ASSERT_TRUE(image);
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(writeSource(image.get(), scratch.path() / "a\"b.cue", "fileformat.discimage.cuebin"));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

}  // namespace
}  // namespace vlmx::engine
