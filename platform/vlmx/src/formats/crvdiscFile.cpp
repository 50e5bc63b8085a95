/*
 * Writes and reads the CRVDISC layout. A 16-byte header of identifier and content length comes
 * first, then a VERS chunk, a TOC chunk of track records and one DATA chunk per track. Every chunk
 * has a 4-byte id and an 8-byte size, and every number is little-endian. crvdiscPrologue gives all
 * bytes before the first DATA chunk, and crvdiscDataChunkHeader gives the 12 bytes before each
 * track's data. readCrvdiscTracks parses the same layout through a CCheckedImageReader. It rejects
 * any size, count or field outside the limits and fills each track's dataOffset from its DATA
 * chunk.
 */
#include "formats/crvdiscFile.h"

#include <algorithm>
#include <cstring>

#include "formats/CCheckedImageReader.h"
#include "peru/chf/chunkId.h"

namespace vlmx::engine {
namespace {

constexpr char kIdentifier[8] = {'C', 'R', 'V', 'D', 'I', 'S', 'C', 0};
// The 8-byte identifier, then the 8-byte content length, which counts every byte after these 16.
constexpr int64_t kFileHeaderBytes = 16;
constexpr int64_t kChunkHeaderBytes = 12;
constexpr int64_t kVersionBytes = 4;
constexpr int64_t kTrackRecordBytes = 40;
constexpr uint32_t kVersionChunk = chf::makeChunkId("VERS");
constexpr uint32_t kTocChunk = chf::makeChunkId("TOC ");
constexpr uint32_t kDataChunk = chf::makeChunkId("DATA");
// Limits of a table: a CD holds at most 99 tracks; a pregap is short; no
// disc holds 2^40 sectors.
constexpr uint32_t kMaxTracks = 99;
constexpr int64_t kMaxPregap = 1'000'000;
constexpr int64_t kMaxSectors = int64_t{1} << 40;

// Low byte first. Value 0x0102 with bytes 4 gives 02 01 00 00.
void putLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A 4-byte session count, a 4-byte track count, then 40 bytes per track. Two tracks give 88.
int64_t tocBodyBytes(size_t tracks) { return 8 + kTrackRecordBytes * static_cast<int64_t>(tracks); }

// Sectors times bytes per sector. A 100-sector track of 2048-byte sectors has 204800 bytes.
int64_t dataBytes(const CrvdiscTrack& track) { return track.length * track.sectorBytes; }

struct SChunk {
    uint32_t id = 0;
    int64_t body = 0;  // offset of the body in the file
    int64_t size = 0;
};

// The chunk whose header is at offset, when header and body lie inside the
// content that ends at end.
std::optional<SChunk> chunkAt(CCheckedImageReader& file, int64_t offset, int64_t end) {
    SChunk chunk;
    // end - offset is checked before reading, so a header that crosses end is rejected. Comparing
    // size with end - body avoids overflowing body + size with a size taken from the file.
    if (end - offset < kChunkHeaderBytes || !file.readLe32(offset, chunk.id) ||
        !file.readLe64(offset + 4, chunk.size))
        return std::nullopt;
    chunk.body = offset + kChunkHeaderBytes;
    if (chunk.size < 0 || chunk.size > end - chunk.body)
        return std::nullopt;
    return chunk;
}

// One record of the table, checked on its own and against the track before.
std::optional<CrvdiscTrack> trackAt(CCheckedImageReader& file, int64_t offset, uint32_t sessions,
                                    const CrvdiscTrack* previous) {
    uint32_t fields[6];
    for (int i = 0; i < 6; ++i)
        if (!file.readLe32(offset + 4 * i, fields[i]))
            return std::nullopt;
    CrvdiscTrack track;
    if (!file.readLe64(offset + 24, track.start) || !file.readLe64(offset + 32, track.length))
        return std::nullopt;
    // Record order: session, track number, mode (must be 1), sector size (must be 2048), pregap
    // and a zero field. Start and length follow as 64-bit values at 24 and 32.
    if (fields[0] < 1 || fields[0] > sessions || fields[1] < 1 || fields[1] > kMaxTracks || fields[2] != 1 ||
        fields[3] != 2048 || fields[4] > kMaxPregap || fields[5] != 0)
        return std::nullopt;
    track.session = static_cast<int32_t>(fields[0]);
    track.number = static_cast<int32_t>(fields[1]);
    track.mode = static_cast<int32_t>(fields[2]);
    track.sectorBytes = static_cast<int32_t>(fields[3]);
    track.pregap = static_cast<int32_t>(fields[4]);
    // Capping start and length at 2^40 keeps start + length + pregap and length × 2048 far from
    // int64 overflow.
    if (track.start < 0 || track.start > kMaxSectors || track.length < 0 || track.length > kMaxSectors)
        return std::nullopt;
    // Sessions count up from 1 without a gap; tracks follow each other.
    if (!previous)
        return track.session == 1 ? std::optional(track) : std::nullopt;
    if (track.session != previous->session && track.session != previous->session + 1)
        return std::nullopt;
    // Track numbers must rise. Example: after a track at start 0 of length 1000, a track with
    // pregap 150 may start no earlier than 1150.
    if (track.number <= previous->number || track.start < previous->start + previous->length + track.pregap)
        return std::nullopt;
    return track;
}

}  // namespace

std::string crvdiscPrologue(const std::vector<CrvdiscTrack>& tracks) {
    // content counts every byte after the 16-byte header, including each DATA chunk's header and
    // data. The returned string holds none of the DATA chunks.
    int64_t content = kChunkHeaderBytes + kVersionBytes + kChunkHeaderBytes + tocBodyBytes(tracks.size());
    // The highest session goes into the TOC, and readCrvdiscTracks requires the last track to sit
    // in it.
    int32_t sessions = 0;
    for (const CrvdiscTrack& track : tracks) {
        content += kChunkHeaderBytes + dataBytes(track);
        sessions = std::max(sessions, track.session);
    }
    std::string out(kIdentifier, sizeof kIdentifier);
    putLe(out, static_cast<uint64_t>(content), 8);
    putLe(out, kVersionChunk, 4);
    putLe(out, kVersionBytes, 8);
    putLe(out, kCrvdiscVersion, 4);
    putLe(out, kTocChunk, 4);
    putLe(out, static_cast<uint64_t>(tocBodyBytes(tracks.size())), 8);
    putLe(out, static_cast<uint32_t>(sessions), 4);
    putLe(out, static_cast<uint32_t>(tracks.size()), 4);
    for (const CrvdiscTrack& track : tracks) {
        // The trailing 0 fills the sixth field, which trackAt requires to be zero.
        for (int32_t field : {track.session, track.number, track.mode, track.sectorBytes, track.pregap, 0})
            putLe(out, static_cast<uint32_t>(field), 4);
        putLe(out, static_cast<uint64_t>(track.start), 8);
        putLe(out, static_cast<uint64_t>(track.length), 8);
    }
    return out;
}

std::string crvdiscDataChunkHeader(int64_t bodyBytes) {
    std::string out;
    putLe(out, kDataChunk, 4);
    putLe(out, static_cast<uint64_t>(bodyBytes), 8);
    return out;
}

bool startsAsCrvdisc(CCheckedImageReader& file) {
    char identifier[sizeof kIdentifier];
    return file.read(0, identifier, sizeof identifier) && std::memcmp(identifier, kIdentifier, sizeof identifier) == 0;
}

std::optional<std::vector<CrvdiscTrack>> readCrvdiscTracks(CCheckedImageReader& file) {
    int64_t content = 0;
    // content must equal the file length minus the header exactly, so a cut-short or lengthened
    // file fails here.
    if (!startsAsCrvdisc(file) || !file.readLe64(8, content) || content != file.length() - kFileHeaderBytes)
        return std::nullopt;
    const int64_t end = file.length();
    const auto version = chunkAt(file, kFileHeaderBytes, end);
    uint32_t versionNumber = 0;
    if (!version || version->id != kVersionChunk || version->size != kVersionBytes ||
        !file.readLe32(version->body, versionNumber) || versionNumber != kCrvdiscVersion)
        return std::nullopt;
    const auto toc = chunkAt(file, version->body + version->size, end);
    uint32_t sessions = 0, count = 0;
    // toc->size must match the track count, so no record can lie outside the TOC chunk.
    if (!toc || toc->id != kTocChunk || !file.readLe32(toc->body, sessions) || !file.readLe32(toc->body + 4, count) ||
        sessions < 1 || sessions > kMaxTracks || count < 1 || count > kMaxTracks || toc->size != tocBodyBytes(count))
        return std::nullopt;
    std::vector<CrvdiscTrack> tracks;
    for (uint32_t i = 0; i < count; ++i) {
        const auto track = trackAt(file, toc->body + 8 + kTrackRecordBytes * i, sessions,
                                   tracks.empty() ? nullptr : &tracks.back());
        if (!track)
            return std::nullopt;
        tracks.push_back(*track);
    }
    // The last track must sit in the last declared session, so a session with no tracks fails.
    if (tracks.back().session != static_cast<int32_t>(sessions))
        return std::nullopt;
    size_t filled = 0;
    // Chunks other than DATA are stepped over. DATA chunks are matched to tracks in table order,
    // each exactly its track's size; an extra one fails.
    for (int64_t offset = toc->body + toc->size; offset < end;) {
        const auto chunk = chunkAt(file, offset, end);
        if (!chunk)
            return std::nullopt;
        offset = chunk->body + chunk->size;
        if (chunk->id != kDataChunk)
            continue;
        if (filled == tracks.size() || chunk->size != dataBytes(tracks[filled]))
            return std::nullopt;
        tracks[filled++].dataOffset = chunk->body;
    }
    // Fewer DATA chunks than tracks fails as well, so every returned track has a dataOffset.
    if (filled != tracks.size())
        return std::nullopt;
    return tracks;
}

}  // namespace vlmx::engine
