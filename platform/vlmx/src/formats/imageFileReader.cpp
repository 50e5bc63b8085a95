/*
 * Opens an image file and chooses its reader. A CRVDISC identifier is checked first, then a ".cue"
 * extension; anything else is read as a plain ISO. The CUE and ISO paths both end in
 * singleTrackImage, which checks for a volume descriptor and wraps the data as one data track with
 * a 150-sector pregap. The CRVDISC path builds one track per table entry from windows onto the
 * file. All reads go through CCheckedImageReader.
 */
#include "formats/imageFileReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/THold.h"
#include "core/resultCodes.h"
#include "files/CReplacingFile.h"
#include "formats/CCheckedImageReader.h"
#include "formats/CRawSectorReadStream.h"
#include "formats/crvdiscFile.h"
#include "formats/cueSheet.h"
#include "imaging/CImageFileDiscImage.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {
namespace {

constexpr int64_t kBlockBytes = 2048;
constexpr int32_t kFirstTrackPregap = 150;

// Whether the data is whole blocks with a volume descriptor at block 16:
// "CD001" of ISO 9660 or "BEA01" that begins a UDF recognition sequence.
bool holdsAVolume(IReadStream* data) {
    CCheckedImageReader reader(data);
    char identifier[5];
    // Byte 0 of a volume descriptor is its type, so the identifier is read at 16 × 2048 + 1 =
    // 32769. A length that is not whole blocks fails before any read.
    if (reader.length() % kBlockBytes != 0 || !reader.read(16 * kBlockBytes + 1, identifier, sizeof identifier))
        return false;
    return std::memcmp(identifier, "CD001", 5) == 0 || std::memcmp(identifier, "BEA01", 5) == 0;
}

// One data track over data as the answer.
int32_t singleTrackImage(IReadStream* data, ISessionedDiscImage** out) {
    if (!data || !holdsAVolume(data))
        return kResultImageFileDamaged;
    *out = new CImageFileDiscImage({{1, ISessionedDiscImage::kModeData, kFirstTrackPregap, data}});
    return 0;
}

bool hasCueExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A dot inside a folder name does not count: "a.cue/disc" has no ".cue" extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".cue";
}

int32_t readCueBin(CCheckedImageReader& cue, const std::string& cuePath, ISessionedDiscImage** out) {
    // The size cap comes before the buffer is allocated.
    if (cue.length() > static_cast<int64_t>(kMaxCueSheetBytes))
        return kResultImageFileDamaged;
    std::vector<char> text(static_cast<size_t>(cue.length()));
    if (!cue.read(0, text.data(), static_cast<uint32_t>(text.size())))
        return kResultImageFileDamaged;
    const auto sheet = parseCueSheet(text.data(), text.size());
    if (!sheet)
        return kResultImageFileDamaged;
    // parseCueSheet allows no slash in binName, so the bin always resolves inside the cue's own
    // folder.
    const std::string binPath = CReplacingFile::folderOf(cuePath) + "/" + sheet->binName;
    THold<IReadStream> bin(createFileReadStream(binPath.c_str(), nullptr));
    if (!bin)
        return kResultImageFileNotOpened;
    // A MODE1/2352 bin must be whole raw sectors, and a MODE1/2048 bin whole blocks.
    if (bin->GetLength() % sheet->sectorBytes != 0)
        return kResultImageFileDamaged;
    if (sheet->sectorBytes == kBlockBytes)
        return singleTrackImage(bin.get(), out);
    // Raw sectors are read through CRawSectorReadStream, so the volume check and the track see the
    // cooked stream.
    THold<IReadStream> cooked(new CRawSectorReadStream(bin.get()));
    return singleTrackImage(cooked.get(), out);
}

}  // namespace

int32_t readCrvdiscImage(IReadStream* file, ISessionedDiscImage** out) {
    *out = nullptr;
    CCheckedImageReader reader(file);
    const auto tracks = readCrvdiscTracks(reader);
    if (!tracks)
        return kResultImageFileDamaged;
    std::vector<CImageFileDiscImage::STrack> read;
    for (const CrvdiscTrack& track : *tracks) {
        // Each track is a window of length × sectorBytes bytes from where its data chunk body
        // starts.
        IReadStream* data = reader.window(track.dataOffset, track.length * track.sectorBytes);
        if (!data)
            break;
        read.push_back({track.session, track.mode, track.pregap, data});
    }
    // If any window failed, the early break leaves fewer tracks than the table, and no image is
    // made.
    if (read.size() == tracks->size())
        *out = new CImageFileDiscImage(read);
    // The windows' references are released whether or not the image was made.
    for (const auto& track : read)
        track.data->Release();
    return *out ? 0 : kResultImageFileDamaged;
}

int32_t openImageFile(const std::string& path, ISessionedDiscImage** out) {
    *out = nullptr;
    THold<IReadStream> file(createFileReadStream(path.c_str(), nullptr));
    if (!file)
        return kResultImageFileNotOpened;
    CCheckedImageReader reader(file.get());
    // The identifier wins over the extension, so a CRVDISC file named ".cue" is read as CRVDISC.
    if (startsAsCrvdisc(reader))
        return readCrvdiscImage(file.get(), out);
    if (hasCueExtension(path))
        return readCueBin(reader, path, out);
    return singleTrackImage(file.get(), out);
}

}  // namespace vlmx::engine
