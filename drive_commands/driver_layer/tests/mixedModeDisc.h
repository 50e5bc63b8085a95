/*
 * create builds the medium's state first (one closed session of three tracks on a finalized disc),
 * commits it, and then writes every block in LBA order from a single generator seeded with 7, so
 * each run gives the same bytes. userBytes and rawBytes read the medium's files directly rather
 * than through a drive, so a test can compare what a drive returns with what is stored.
 */
#pragma once
// A pressed CD of three tracks for the reading tests: Mode 1 user data,
// Mode 2 sectors (Form 1, then Form 2) written raw, and CD-DA; every block
// holds bytes of its own, so a misplaced sector shows.

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drive_commands/recorder_library/cdSectorEncoder.h"
#include "simdrive/Medium.h"
#include "simdriveTracks.h"

namespace drive_commands::test {

// The tracks lie back to back: data at 0 to 95, Mode 2 at 96 to 175 (40 Form 1 blocks, then 40
// Form 2), and audio at 176 to 255.
struct MixedModeDisc {
    static constexpr int64_t kDataStart = 0;
    static constexpr int64_t kDataBlocks = 96;
    static constexpr int64_t kMode2Start = 96;
    static constexpr int64_t kForm1Blocks = 40;
    static constexpr int64_t kForm2Blocks = 40;
    static constexpr int64_t kAudioStart = 176;
    static constexpr int64_t kAudioBlocks = 80;

    static std::unique_ptr<simdrive::Medium> create(const std::string& folder) {
        auto medium = simdrive::Medium::create(folder, simdrive::Profile::CdRom);
        simdrive::MediumState state = medium->state();
        simdrive::Session session;
        session.closed = true;
        // Arguments are number, start, size, audio, raw and data mode: track 1 is Mode 1 stored as
        // user data, while track 2 (Mode 2) and track 3 (audio) are stored as raw sectors.
        session.tracks = {track(1, kDataStart, kDataBlocks, false, false, 1),
                          track(2, kMode2Start, kForm1Blocks + kForm2Blocks, false, true, 2),
                          track(3, kAudioStart, kAudioBlocks, true, true, 1)};
        state.sessions = {session};
        state.finalized = true;
        medium->commit(state);
        // All three loops draw from this one generator in turn, so reordering or resizing a loop
        // changes the bytes of every later block.
        std::mt19937 random(7);
        std::array<uint8_t, 2048> user;
        for (int64_t lba = kDataStart; lba < kDataStart + kDataBlocks; ++lba) {
            fill(user.data(), user.size(), random);
            medium->writeUser(lba, user.data(), 1);
        }
        std::array<uint8_t, kRawSectorSize> sector;
        for (int64_t lba = kMode2Start; lba < kAudioStart; ++lba) {
            // Form 2 starts at LBA 96 + 40 = 136.
            const bool form2 = lba >= kMode2Start + kForm1Blocks;
            sector.fill(0);
            WriteSectorHeader(sector, static_cast<int32_t>(lba), 2);
            const uint8_t subMode = form2 ? 0x20 : 0x08;
            // The sub-header holds the same four bytes twice; only the sub-mode byte differs
            // between the two forms.
            const uint8_t subHeader[8] = {1, 0, subMode, 0, 1, 0, subMode, 0};
            std::copy(subHeader, subHeader + 8, sector.begin() + 16);
            // User bytes start after the 16-byte header and the 8-byte sub-header: 2048 for Form
            // 1, 2324 for Form 2. The EDC calls then fill in the trailing bytes.
            fill(sector.data() + 24, form2 ? 2324 : 2048, random);
            if (form2)
                ComputeMode2Form2Edc(sector);
            else
                ComputeMode2Form1Edc(sector);
            medium->writeRaw(lba, sector.data(), nullptr);
        }
        // Audio sectors have no header, so every byte of each sector is random.
        for (int64_t lba = kAudioStart; lba < kAudioStart + kAudioBlocks; ++lba) {
            fill(sector.data(), sector.size(), random);
            medium->writeRaw(lba, sector.data(), nullptr);
        }
        return medium;
    }

    // The medium's own bytes, read from its files: user data, or bytes
    // [from, from + size) of each raw sector.
    static std::vector<uint8_t> userBytes(const std::string& folder, int64_t lba, int64_t count) {
        // Byte offset is lba × 2048. The result is shorter than asked when the file ends early.
        return fileBytes(folder + "/" + simdrive::Medium::kUserDataFile, lba * 2048, static_cast<size_t>(count) * 2048);
    }
    static std::vector<uint8_t> rawBytes(const std::string& folder, int64_t lba, int64_t count, size_t from,
                                         size_t size) {
        std::vector<uint8_t> bytes;
        // Raw records are indexed from LBA −150, hence the + 150. For example, LBA 96 is record
        // 246.
        constexpr auto kRecord = static_cast<int64_t>(simdrive::Medium::kRawRecordSize);
        for (int64_t i = 0; i < count; ++i) {
            const std::vector<uint8_t> record =
                fileBytes(folder + "/" + simdrive::Medium::kRawFile, (lba + i + 150) * kRecord, kRecord);
            // Only [from, from + size) of each record is kept; that range must lie inside the
            // record.
            bytes.insert(bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(from),
                         record.begin() + static_cast<std::ptrdiff_t>(from + size));
        }
        return bytes;
    }

private:
    static std::vector<uint8_t> fileBytes(const std::string& path, int64_t offset, size_t size) {
        std::ifstream file(path, std::ios::binary);
        file.seekg(offset);
        std::vector<uint8_t> bytes(size);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        // Shrinking to the count actually read means a read past the file's end yields fewer bytes
        // rather than trailing zeros.
        bytes.resize(static_cast<size_t>(file.gcount()));
        return bytes;
    }
    static simdrive::Track track(int number, int64_t start, int64_t size, bool audio, bool raw, int dataMode) {
        simdrive::Track t = closedTrack(number, start, size, audio);
        t.raw = raw;
        t.dataMode = dataMode;
        return t;
    }
    // One generator draw per byte, keeping its low 8 bits.
    static void fill(uint8_t* bytes, size_t size, std::mt19937& random) {
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(random());
    }
};

}  // namespace drive_commands::test
