// Arbitrary bytes as a cue sheet: read by the cue sheet model with and
// without split indexes and written back when it can be, then read as a
// playlist, saved and read again.

#include "playlist/cuesheet/CCueSheet.h"
#include "playlistFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace playlist;
    if (size > 65536) return 0;
    for (bool splitIndexes : {false, true}) {
        try {
            cuesheet::CCueSheet sheet(fuzz::fuzzFile("sheet.cue", data, size).get(), splitIndexes);
            for (int i = 0; i < sheet.getFileCount(); ++i) {
                peru::P<cuesheet::ICueSheetFile> file = sheet.getFile(i);
                for (int t = 0; t < file->getTrackCount(); ++t) (void)file->getTrack(t)->getStartSeconds();
            }
            (void)sheet.write(fuzz::fuzzFile("written.cue", nullptr, 0).get(), splitIndexes);
        } catch (const peru::CException&) {
        }
    }
    fuzz::loadPlaylistBytes(data, size, ".cue");
    return 0;
}
