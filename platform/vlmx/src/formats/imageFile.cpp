/*
 * Writes a stream to disk, either byte for byte or as a CUE/BIN pair. Both paths first check the
 * target's room with checkRoom and open CReplacingFile targets. They then pump the stream through
 * readPieces, pieces of up to 256 KiB at a time, into a sink, and commit only after every piece
 * was written. For CUE/BIN, each 2048-byte block is expanded into a raw 2352-byte Mode 1 sector
 * before writing, and the sheet text is written after all the data.
 */
#include "formats/imageFile.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "core/resultCodes.h"
#include "drive_commands/recorder_library/cdSectorEncoder.h"
#include "files/CReplacingFile.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// The size of one piece read from the image: a whole number of blocks.
constexpr int64_t kPieceBytes = int64_t{256} << 10;
constexpr int64_t kBlockBytes = 2048;

using PieceSink = std::function<bool(const uint8_t* bytes, uint32_t n)>;

// Reads the whole stream from its start in pieces, handing each to sink.
int32_t readPieces(IReadStream* stream, const PieceSink& sink) {
    // The length is taken once, and the stream is rewound so that reading starts at byte 0.
    const int64_t length = stream->GetLength();
    if (length < 0 || !stream->Rewind())
        return kResultInvalidArgument;
    // Sized to the smaller of the two, so a short stream does not allocate 256 KiB. A zero-length
    // stream skips the loop and answers 0.
    std::vector<uint8_t> piece(static_cast<size_t>(std::min(length, kPieceBytes)));
    for (int64_t done = 0; done < length;) {
        // The last piece may be short: 600 KiB is read as 256, 256 and 88 KiB.
        const auto wanted = static_cast<uint32_t>(std::min(length - done, kPieceBytes));
        // A short read or a stream error fails the whole write.
        if (stream->ReadSome(piece.data(), wanted) != wanted || stream->HasError())
            return kResultImageNotWritten;
        if (!sink(piece.data(), wanted))
            return kResultImageNotWritten;
        done += wanted;
    }
    return 0;
}

// 0 when the target's file system can take a file of that many bytes and
// has room for it, else the catalogue's "not enough space".
int32_t checkRoom(const std::string& path, int64_t bytes) {
    THold<IString> name(CEngineString::fromText(path.data(), static_cast<int32_t>(path.size())));
    // -1 when the name could not be made; a negative limit skips the file-size test.
    const int64_t largest = name ? VLMX_GetMaximumFileSize(name.get()) : -1;
    if (largest >= 0 && bytes > largest)
        return kResultNotEnoughSpace;
    struct statvfs room {};
    // If the folder cannot be queried, the space test is skipped rather than blocking the write.
    if (::statvfs(CReplacingFile::folderOf(path).c_str(), &room) != 0)
        return 0;
    // Multiplied in 128 bits so that available blocks × fragment size cannot overflow.
    const auto available = static_cast<unsigned __int128>(room.f_bavail) * room.f_frsize;
    return static_cast<unsigned __int128>(bytes) > available ? kResultNotEnoughSpace : 0;
}

// The file name of path, and path with its extension (if any) replaced.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(const std::string& path, const std::string& extension) {
    const std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    // A name starting with its only dot keeps the whole name: "/d/.image" becomes "/d/.image.bin",
    // while "a/b.cue" becomes "a/b.bin".
    if (dot == std::string::npos || dot == 0)
        return path + extension;
    return path.substr(0, path.size() - (name.size() - dot)) + extension;
}

// A cue sheet quotes the file name and has no escapes.
bool fitsACueSheet(const std::string& name) {
    // A quote, CR or LF in the name would break the quoted FILE line.
    return !name.empty() && name.find_first_of("\"\r\n") == std::string::npos;
}

}  // namespace

int32_t writeImageFile(IReadStream* stream, const std::string& path) {
    if (!stream || path.empty() || stream->GetLength() < 0)
        return kResultInvalidArgument;
    if (const int32_t room = checkRoom(path, stream->GetLength()); room != 0)
        return room;
    CReplacingFile file(path);
    if (!file.isOpen())
        return kResultImageNotWritten;
    const int32_t code =
        readPieces(stream, [&file](const uint8_t* bytes, uint32_t n) { return file.write(bytes, n); });
    if (code != 0)
        return code;
    return file.commit() ? 0 : kResultImageNotWritten;
}

int32_t writeCueBinFiles(IReadStream* stream, const std::string& cuePath) {
    const std::string binPath = withExtension(cuePath, ".bin");
    const std::string binName = fileNameOf(binPath);
    // binPath equals cuePath when cuePath already ends in ".bin", and both files would then be the
    // same.
    if (!stream || cuePath.empty() || binPath == cuePath || !fitsACueSheet(binName) ||
        stream->GetLength() % kBlockBytes != 0)
        return kResultInvalidArgument;
    // Room is checked for the bin at 2352 bytes per block: 1000 blocks need 2,352,000 bytes.
    if (const int32_t room = checkRoom(binPath, stream->GetLength() / kBlockBytes * 2352); room != 0)
        return room;
    CReplacingFile bin(binPath);
    CReplacingFile cue(cuePath);
    if (!bin.isOpen() || !cue.isOpen())
        return kResultImageNotWritten;
    int32_t lba = 0;
    // Holds one piece's worth of raw sectors. Pieces are 256 KiB and the length is whole blocks,
    // so n is always a whole number of blocks.
    std::vector<uint8_t> raw(static_cast<size_t>(kPieceBytes / kBlockBytes) * drive_commands::kRawSectorSize);
    const int32_t code = readPieces(stream, [&](const uint8_t* bytes, uint32_t n) {
        const uint32_t blocks = n / kBlockBytes;
        for (uint32_t i = 0; i < blocks; ++i) {
            drive_commands::RawSector sector(raw.data() + i * drive_commands::kRawSectorSize,
                                             drive_commands::kRawSectorSize);
            // Zeroed first, so no bytes from the previous piece's sector stay behind.
            std::fill(sector.begin(), sector.end(), uint8_t{0});
            drive_commands::WriteSectorHeader(sector, lba++, 1);
            // The user data goes at offset 16, after the 12-byte sync and 4-byte header of a raw
            // CD sector.
            std::memcpy(sector.data() + 16, bytes + i * kBlockBytes, kBlockBytes);
            drive_commands::ComputeMode1Edc(sector);
        }
        return bin.write(raw.data(), blocks * drive_commands::kRawSectorSize);
    });
    if (code != 0)
        return code;
    // The same form that parseCueSheet accepts, with CR LF line ends.
    const std::string sheet = "FILE \"" + binName + "\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";
    if (!cue.write(sheet.data(), sheet.size()))
        return kResultImageNotWritten;
    // The sheet goes last: a ".cue" under its name always finds its ".bin".
    return bin.commit() && cue.commit() ? 0 : kResultImageNotWritten;
}

}  // namespace vlmx::engine
