// Opens untrusted bytes as an ISO 9660 image through the file system and
// walks the tree of the volume it answers, reading a little of every file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CISOFilesystem.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IVolume.h"
#include "vlmx/entryPoints.h"

namespace {

// Directories that share extents multiply without end: the walk keeps to a
// budget.
void walk(CISODirectory* directory, int depth, int& budget) {
    if (depth > 8 || --budget < 0 || !directory->beginUpdate(3))
        return;
    for (int32_t i = 0; i < directory->getSlotCount(); ++i) {
        CISONode* child = directory->getChildAt(i);
        if (CISODirectory* subdirectory = CISODirectory::fromInterface(child)) {
            walk(subdirectory, depth + 1, budget);
        } else if (CISOFile* file = CISOFile::fromInterface(child)) {
            uint8_t buffer[64];
            if (vlmx::IReadStream* data = file->openReadStream()) {
                data->Read(buffer, sizeof buffer);
                data->Release();
            }
        }
    }
    directory->endUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs are the descriptor area onwards: the 16 system sectors in front
    // are zeros the fuzzer need not find.
    std::vector<uint8_t> image(16 * 2048, 0);
    image.insert(image.end(), data, data + size);
    vlmx::IManager* manager = VLMX_GetMan();
    vlmx::IReadStream* stream =
        manager->createMemoryStream(image.data(), static_cast<int64_t>(image.size()), nullptr, nullptr);
    if (!stream)
        return 0;
    for (int32_t flags : {0x01, 0x0A}) {
        auto* fileSystem = new CISOFilesystem(manager, flags);
        if (vlmx::IVolume* volume = fileSystem->openVolumeFromStream(stream, nullptr)) {
            int budget = 256;
            if (CISOVolume* iso = CISOVolume::fromInterface(volume))
                walk(iso->getRoot(), 0, budget);
            volume->Release();
        }
        fileSystem->Release();
    }
    stream->Release();
    return 0;
}
