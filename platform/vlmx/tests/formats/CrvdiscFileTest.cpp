// CRVDISC files of several sessions and tracks, built from the format's own
// description, read through the checked reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/THold.h"
#include "core/resultCodes.h"
#include "formats/crvdiscFile.h"
#include "formats/imageFileReader.h"
#include "imaging/imageTestSupport.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CMemStream.h"
#include "peru/chf/chunkId.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionedDiscImage.h"

namespace vlmx::engine {
namespace {

using projectTree::CScratchFolder;

// A file of the tracks whose sectors are filled with the track's number.
std::string fileOf(const std::vector<CrvdiscTrack>& tracks) {
    std::string file = crvdiscPrologue(tracks);
    for (const CrvdiscTrack& track : tracks) {
        file += crvdiscDataChunkHeader(track.length * 2048);
        file += std::string(static_cast<size_t>(track.length * 2048), static_cast<char>(track.number));
    }
    return file;
}

int32_t readFile(const std::string& file, ISessionedDiscImage** image) {
    THold<IReadStream> stream(createMemoryReadStream(file.data(), static_cast<int64_t>(file.size()), nullptr, nullptr));
    return readCrvdiscImage(stream.get(), image);
}

std::string bytesOf(IReadStream* stream) {
    THold<IReadStream> held(stream);
    if (!stream)
        return "<none>";
    std::string bytes(static_cast<size_t>(stream->GetLength()), '\0');
    return stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())) ? bytes : "<failed>";
}

// Session 1 holds tracks 1 and 2, session 2 track 3: every track keeps its
// pregap and sectors, and the image is the last session's data.
TEST(CrvdiscFile, readsSessionsAndTracksAsTheTableDescribesThem) {
    const std::vector<CrvdiscTrack> tracks = {
        {1, 1, 1, 2048, 150, 0, 3, 0}, {1, 2, 1, 2048, 2, 5, 1, 0}, {2, 3, 1, 2048, 150, 156, 2, 0}};
    // The memory stream borrows the bytes: they outlive the image.
    const std::string file = fileOf(tracks);
    ISessionedDiscImage* read = nullptr;
    ASSERT_EQ(readFile(file, &read), 0);
    THold<ISessionedDiscImage> image(read);
    EXPECT_EQ(image->GetSessionCount(), 2);
    EXPECT_EQ(image->GetTrackCount(1), 2);
    EXPECT_EQ(image->GetTrackCount(2), 1);
    EXPECT_EQ(image->GetTrackCount(3), 0);
    EXPECT_EQ(image->GetTrackPregap(1, 2), 2);
    EXPECT_EQ(image->GetTrackMode(2, 1), ISessionedDiscImage::kModeData);
    EXPECT_EQ(image->GetTrackMode(2, 2), 0);
    EXPECT_EQ(bytesOf(image->CreateTrackStream(1, 2)), std::string(2 * 2048, '\0') + std::string(2048, '\2'));
    EXPECT_EQ(bytesOf(image->CreateImageStream()), std::string(2 * 2048, '\3'));
    EXPECT_EQ(image->CreateTrackStream(3, 1), nullptr);
    // Written by the serializer, the image gives the same file again (the
    // writer places each track right after the one before and its pregap).
    CScratchFolder folder("crvdisc-sessions");
    ASSERT_TRUE(imageTest::writeSource(image.get(), folder.path() / "again.crvdisc", "fileformat.discimage.vlmx"));
    EXPECT_TRUE(imageTest::contentOf(folder.path() / "again.crvdisc") == file);
}

// Tables that describe no disc are refused even when every length fits.
TEST(CrvdiscFile, refusesTablesThatDescribeNoDisc) {
    const std::vector<std::vector<CrvdiscTrack>> tables = {
        {{2, 1, 1, 2048, 150, 0, 1, 0}},                                   // no session 1
        {{1, 1, 1, 2048, 150, 0, 1, 0}, {3, 2, 1, 2048, 0, 10, 1, 0}},     // session 2 missing
        {{1, 2, 1, 2048, 150, 0, 1, 0}, {1, 2, 1, 2048, 0, 10, 1, 0}},     // number repeated
        {{1, 1, 1, 2048, 150, 0, 4, 0}, {1, 2, 1, 2048, 2, 5, 1, 0}},      // overlap with the pregap
        {{1, 1, 0, 2048, 150, 0, 1, 0}},                                   // audio is not version 1
        {{1, 1, 1, 2352, 150, 0, 1, 0}},                                   // raw sectors neither
        {{1, 100, 1, 2048, 150, 0, 1, 0}},                                 // track number past 99
        {{1, 1, 1, 2048, -1, 0, 1, 0}},                                    // negative pregap
        {{1, 1, 1, 2048, 150, -1, 1, 0}},                                  // negative start
    };
    for (size_t i = 0; i < tables.size(); ++i) {
        ISessionedDiscImage* read = nullptr;
        EXPECT_EQ(readFile(fileOf(tables[i]), &read), kResultImageFileDamaged) << i;
        EXPECT_EQ(read, nullptr) << i;
    }
    // A chunk of another identifier after the table is passed over.
    const std::vector<CrvdiscTrack> one = {{1, 1, 1, 2048, 150, 0, 1, 0}};
    std::string file = fileOf(one);
    const std::string extra = "NOTE" + std::string("\4\0\0\0\0\0\0\0", 8) + "note";
    file.insert(crvdiscPrologue(one).size(), extra);
    const int64_t content = static_cast<int64_t>(file.size()) - 16;
    for (int i = 0; i < 8; ++i)
        file[8 + i] = static_cast<char>(content >> (8 * i) & 0xFF);
    ISessionedDiscImage* read = nullptr;
    EXPECT_EQ(readFile(file, &read), 0);
    THold<ISessionedDiscImage> held(read);
}

// The framework's own chunk library reads the file as a chunk file of
// identifier "CRVDISC" whose chunks are the version, the table and one data
// chunk per track, each of the size the table gives.
TEST(CrvdiscFile, isAChunkFileThatTheFrameworksLibraryReads) {
    const std::vector<CrvdiscTrack> tracks = {{1, 1, 1, 2048, 150, 0, 2, 0}, {1, 2, 1, 2048, 2, 4, 1, 0}};
    const std::string file = fileOf(tracks);
    auto* memory = new chf::CMemStream(file.data(), static_cast<int64_t>(file.size()));
    chf::CChunkFile* chunks = chf::openChunkFile(memory);
    memory->release();
    EXPECT_STREQ(chunks->getId(), "CRVDISC");
    std::vector<std::pair<uint32_t, int64_t>> seen;
    while (chunks->next())
        seen.emplace_back(chunks->getChunkId(), chunks->getChunkSize());
    chunks->release();
    const std::vector<std::pair<uint32_t, int64_t>> expected = {{chf::makeChunkId("VERS"), 4},
                                                                {chf::makeChunkId("TOC "), 8 + 2 * 40},
                                                                {chf::makeChunkId("DATA"), 2 * 2048},
                                                                {chf::makeChunkId("DATA"), 1 * 2048}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace vlmx::engine
