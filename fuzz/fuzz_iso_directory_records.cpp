// Reads the directory tree of an untrusted ISO 9660 session: the input is the
// session's bytes, its first record (at byte 0) names the root directory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "isoTreeTestSupport.h"

namespace {

// Directories that share extents multiply without end; the walk keeps to a
// budget as the volume's own walk must.
void walk(CISODirectory* directory, int depth, int& budget)
{
    if (depth > 8 || --budget < 0 || !directory->beginUpdate(3))
        return;
    for (int32_t i = 0; i < directory->getSlotCount(); ++i) {
        CISONode* child = directory->getChildAt(i);
        if (CISODirectory* subdirectory = CISODirectory::fromInterface(child)) {
            walk(subdirectory, depth + 1, budget);
        } else if (CISOFile* file = CISOFile::fromInterface(child)) {
            uint8_t buffer[64];
            isotest::Ref<vlmx::IReadStream> data(file->openReadStream());
            if (data)
                data->Read(buffer, sizeof buffer);
        }
    }
    directory->endUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 34 || data[0] < 34 || data[0] > size)
        return 0;
    std::vector<uint8_t> image(data, data + size);
    isotest::Ref<vlmx::IReadStream> session(
        VLMX_GetMan()->createMemoryStream(image.data(), static_cast<int64_t>(image.size()), nullptr, nullptr));
    if (!session)
        return 0;
    IsoRecordList records;
    readDirectoryRecords(VLMX_GetMan(), session.get(), image.data(), 0, records);
    for (const auto& record : records) {
        const auto* identifier = reinterpret_cast<const char*>(record.data() + isoRecord::kIdentifier);
        const int32_t length = record[isoRecord::kIdentifierLength];
        char part[256];
        getIdentifierBase(identifier, length, part);
        getIdentifierExtension(identifier, length, part);
        getIdentifierVersion(identifier, length, part);
        toEngineTime(record.data() + isoRecord::kRecordingDate);
    }
    isotest::Ref<isotest::CTestVolume> volume(new isotest::CTestVolume);
    isotest::Ref<CISODirectory> root(new CISODirectory(volume.get(), nullptr, session.get(), image.data(), 0));
    int budget = 256;
    walk(root.get(), 0, budget);
    return 0;
}
