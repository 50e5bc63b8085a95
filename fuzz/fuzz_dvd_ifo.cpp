// Feeds untrusted bytes to the DVD-Video check: the first byte picks the
// title set the input is parsed as (0 the video manager), the rest is the IFO.
// A good manager IFO is then checked against fixed VOB sizes.

#include <cstddef>
#include <cstdint>

#include "disc_filesystems/dvdvideo/CDVDVideoFolderLayout.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static vlmx::IManager* manager = VLMX_GetMan();
    vlmx::IReadStream* stream =
        manager->createMemoryStream(data + 1, static_cast<int64_t>(size - 1), nullptr, nullptr);
    if (!stream)
        return 0;
    CDVDVideoFolderLayout layout;
    const int32_t titleSet = data[0] % 3;
    if (titleSet == 0) {
        if (layout.parseIfo(0, stream)) {
            layout.markBackupPresent(0);
            layout.setVobSize(0, 0, 3);
            layout.check();
            layout.getStartSector(CDVDVideoFolderLayout::kBup, 0, 0);
        }
    } else {
        layout.parseIfo(1, stream);
        layout.setVobSize(1, 1, 5);
        layout.markBackupPresent(1);
        layout.check();
    }
    stream->Release();
    return 0;
}
