#pragma once
// What the CD writing tests share: an ISO made by xorriso, the engine's
// session and track stand-ins for it, the blocks staged in the transfer
// buffer and written in runs, and the write-side commands of the trace.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/WriteOptions.h"
#include "drive_commands/test_write_objects/TestWriteDisc.h"
#include "drive_commands/test_write_objects/TestWriteSession.h"
#include "drive_commands/test_write_objects/TestWriteTrack.h"
#include "simdrive/Medium.h"

namespace drive_commands::test {

inline constexpr int32_t kCdRType = 1;
inline constexpr int32_t kCdRwType = 2;
inline constexpr int32_t kBlock = 2048;

// An ISO 9660 image of a few files under the folder, made by xorriso; the
// files' contents differ with seed.
inline std::string makeIso(const std::string& folder, int seed) {
    const std::string tree = folder + "/tree" + std::to_string(seed);
    std::filesystem::create_directories(tree + "/docs");
    std::string text;
    for (int i = 0; i < 9000; ++i)
        text += static_cast<char>('a' + (i * 7 + seed) % 26);
    writeFile(tree + "/readme.txt", text);
    writeFile(tree + "/docs/notes.txt", text.substr(0, 5000 + seed));
    const std::string iso = folder + "/image" + std::to_string(seed) + ".iso";
    const std::string command = "xorriso -as mkisofs -quiet -V DISC" + std::to_string(seed) + " -o '" + iso + "' '" +
                                tree + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return iso;
}

// bytes of the medium's user data from the LBA on (the file is as large as
// the medium); empty when it holds fewer.
inline std::string readUserData(const std::string& file, int64_t lba, size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string data(bytes, '\0');
    in.seekg(lba * kBlock);
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    return in.gcount() == static_cast<std::streamsize>(bytes) ? data : std::string();
}

inline std::string isoinfoListing(const std::string& image) {
    std::string listing;
    FILE* pipe = ::popen(("isoinfo -l -i '" + image + "' 2>&1").c_str(), "r");
    if (!pipe)
        return listing;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        listing += line;
    return ::pclose(pipe) == 0 ? listing : "";
}

inline WriteOptions cdWriteOptions(int32_t writeModeCode) {
    WriteOptions options;
    options.speedFactor = 8;
    options.writeModeCode = writeModeCode;
    return options;
}

// One data Mode 1 track of blocks user blocks after its pregap.
inline TestWriteTrack* addDataTrack(TestWriteSession* session, int32_t number, int32_t start, int32_t pregap,
                                    int64_t blocks) {
    TestWriteTrack* track = TestWriteTrack::Create();
    track->number = number;
    track->start = start;
    track->pregap = pregap;
    track->length = blocks;
    session->AddTrack(track);
    track->Release();
    return track;
}

// A session on a disc whose last session it is.
inline TestWriteSession* newSession(bool closeDisc) {
    TestWriteSession* session = TestWriteSession::Create();
    TestWriteDisc* disc = TestWriteDisc::Create();
    disc->toBeFinalized = closeDisc;
    session->SetDisc(disc);
    disc->Release();
    session->multiSession = closeDisc ? 0 : 3;
    return session;
}

// Copies count blocks of blockLength from data into the transfer buffer.
inline void stageBlocks(DriveContext* context, const uint8_t* data, int32_t count, int32_t blockLength) {
    std::memcpy(context->GetTransferBuffer(), data, static_cast<size_t>(count) * static_cast<size_t>(blockLength));
}

// Writes the blocks through the table's WriteBlocks in runs of unit
// blocks from address on.
inline bool writeInRuns(MediumContext* medium, int32_t address, const std::vector<uint8_t>& data, int32_t blockLength,
                        int32_t unit) {
    const int32_t total = static_cast<int32_t>(data.size() / static_cast<size_t>(blockLength));
    for (int32_t done = 0; done < total; done += unit) {
        const int32_t count = std::min(unit, total - done);
        stageBlocks(medium->drive, data.data() + static_cast<size_t>(done) * static_cast<size_t>(blockLength), count,
                    blockLength);
        if (!medium->table->WriteBlocks(medium, address + done, count, blockLength, 0))
            return false;
    }
    return true;
}

// The write-side commands of the trace with their key CDB fields, one
// entry per run of equal entries: "55" MODE SELECT, "5D" SEND CUE SHEET,
// "2A"/"AA" WRITE, "35" SYNCHRONIZE CACHE, "5B f" CLOSE with its function,
// "A1 t" BLANK with its type.
inline std::vector<std::string> writeSideCommands(const std::vector<simdrive::TraceEntry>& trace) {
    std::vector<std::string> commands;
    for (const simdrive::TraceEntry& entry : trace) {
        char text[16] = {};
        switch (entry.opcode()) {
        case 0x55:
        case 0x5D:
        case 0x2A:
        case 0xAA:
        case 0x35: std::snprintf(text, sizeof text, "%02X", entry.opcode()); break;
        case 0x5B: std::snprintf(text, sizeof text, "5B %d", entry.cdb[2] & 0x07); break;
        case 0xA1: std::snprintf(text, sizeof text, "A1 %d", entry.cdb[1] & 0x07); break;
        default: continue;
        }
        if (commands.empty() || commands.back() != text)
            commands.emplace_back(text);
    }
    return commands;
}

}  // namespace drive_commands::test
